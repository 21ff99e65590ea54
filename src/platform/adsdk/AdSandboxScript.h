#pragma once

#include <deque>
#include <optional>

namespace rc {

// Outcomes for one advert format that the sandbox uses, in order, before it draws any at random; tests use
// them to make a run go exactly one way.
struct AdSandboxScript {
    // The next loads: std::nullopt fills, an error code fails the load with that code.
    std::deque<std::optional<int>> loads;
    // The next shows of a ready advert: true displays it, false fails to display it.
    std::deque<bool> displays;
    // The next rewarded adverts on screen: true the viewer watches to the reward, false closes early.
    std::deque<bool> views;
};

}  // namespace rc
