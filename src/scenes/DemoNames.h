#pragma once

#include <string_view>

// The names of the metro station's fixtures that its driver looks up.
namespace rc::demo_names {

constexpr std::string_view kTicketMachine = "TicketMachine";
constexpr std::string_view kSodaMachine = "SodaMachine";
// The soda machine's template; the cans it drops into its tray are copies of it.
constexpr std::string_view kSodaCan = "SodaCan";
constexpr std::string_view kServiceDoor = "ServiceDoor";
constexpr std::string_view kRailcarZone = "RailcarZone";

}  // namespace rc::demo_names
