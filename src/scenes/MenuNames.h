#pragma once

#include <string_view>

// The names of the menu's buttons, which its driver and input scripts click.
namespace rc::menu_names {

constexpr std::string_view kMissionButton = "MissionButton";
constexpr std::string_view kMissionDistanceButton = "MissionDistanceButton";
constexpr std::string_view kMission2dButton = "Mission2dButton";
constexpr std::string_view kShopButton = "ShopButton";
constexpr std::string_view kDemoButton = "DemoButton";
constexpr std::string_view kDesignerButton = "DesignerButton";
constexpr std::string_view kScreenshotsButton = "ScreenshotsButton";
constexpr std::string_view kWebsiteButton = "WebsiteButton";

}  // namespace rc::menu_names
