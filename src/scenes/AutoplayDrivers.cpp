/*
 * Maps scene names to driver factories: Add keeps the first factory given for a name, and Make
 * runs the stored one at each call.
 */
#include "scenes/AutoplayDrivers.h"

namespace rc {

bool AutoplayDrivers::Add(std::string sceneName, Factory factory) {
    return factories_.emplace(std::move(sceneName), std::move(factory)).second;
}

std::unique_ptr<AutoplayDriver> AutoplayDrivers::Make(std::string_view sceneName) const {
    // The map's transparent comparator lets a string_view be looked up directly.
    auto it = factories_.find(sceneName);
    return it == factories_.end() ? nullptr : it->second();
}

bool AutoplayDrivers::Has(std::string_view sceneName) const {
    return factories_.find(sceneName) != factories_.end();
}

std::vector<std::string> AutoplayDrivers::Scenes() const {
    std::vector<std::string> out;
    for (const auto& [name, factory] : factories_) out.push_back(name);
    return out;
}

}  // namespace rc
