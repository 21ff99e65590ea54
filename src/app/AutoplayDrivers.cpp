/*
 * Keeps one table from scene name to driver factory, which RegisterAll and Add fill and Make and
 * Scenes read, so both readers find nothing until something has been registered.
 */
#include <algorithm>
#include <map>

#include "app/AutoplayDriver.h"
#include "app/MenuAutoplay.h"
#include "app/MissionAutoplay.h"
#include "app/DesignerAutoplay.h"
#include "app/DemoAutoplay.h"
#include "app/SampleAutoplay.h"
#include "app/ScreenshotsAutoplay.h"
#include "app/ShopAutoplay.h"

namespace rc {

namespace {
// Built on first use, so Add works however early it is called; std::less<> lets Make look up a
// string_view without building a string.
std::map<std::string, AutoplayDrivers::Factory, std::less<>>& Table() {
    static std::map<std::string, AutoplayDrivers::Factory, std::less<>> table;
    return table;
}
}  // namespace

void AutoplayDrivers::Add(std::string sceneName, Factory factory) {
    // A second Add for the same name replaces the earlier factory.
    Table()[std::move(sceneName)] = std::move(factory);
}

std::unique_ptr<AutoplayDriver> AutoplayDrivers::Make(std::string_view sceneName) {
    // An unknown scene gives nullptr; a known one runs its factory on each call.
    auto it = Table().find(sceneName);
    return it == Table().end() ? nullptr : it->second();
}

std::vector<std::string> AutoplayDrivers::Scenes() {
    std::vector<std::string> out;
    for (const auto& [name, f] : Table()) out.push_back(name);
    return out;
}

void AutoplayDrivers::RegisterAll() {
    // The initialiser of a function-local static runs a single time, so later calls register
    // nothing.
    static const bool once = [] {
        Add("demo", [] { return std::make_unique<DemoAutoplay>(); });
        Add("sample", [] { return std::make_unique<SampleAutoplay>(); });
        Add("boot", [] { return std::make_unique<MenuAutoplay>(); });
        Add("menu", [] { return std::make_unique<MenuAutoplay>(); });
        Add("screenshots", [] { return std::make_unique<ScreenshotsAutoplay>(); });
        Add("shop", [] { return std::make_unique<ShopAutoplay>(); });
        for (const char* mission : {"mission", "mission-distance", "mission-2d"})
            Add(mission, [] { return std::make_unique<MissionAutoplay>(); });
        Add("designer", [] { return std::make_unique<DesignerAutoplay>(); });
        return true;
    }();
    (void)once;
}

}  // namespace rc
