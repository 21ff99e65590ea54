#pragma once

#include <string_view>

// The names of the objects that the pieces the scenes share (scenes/FlowScenes.h) make and drivers look up.
namespace rc::flow_names {

constexpr std::string_view kBackButton = "BackButton";

}  // namespace rc::flow_names
