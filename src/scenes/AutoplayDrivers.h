#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "scenes/AutoplayDriver.h"

namespace rc {

// The autoplay drivers by scene name: each scene that --autoplay can play has a factory of its driver.
class AutoplayDrivers {
public:
    using Factory = std::function<std::unique_ptr<AutoplayDriver>()>;

    // The factory of a driver of class D.
    template <class D>
    static Factory Of() {
        return [] { return std::make_unique<D>(); };
    }

    // False (and nothing added) when the scene has a driver already.
    bool Add(std::string sceneName, Factory factory);
    // A fresh driver for the scene; nullptr when it has none.
    std::unique_ptr<AutoplayDriver> Make(std::string_view sceneName) const;
    bool Has(std::string_view sceneName) const;
    std::vector<std::string> Scenes() const;  // sorted

private:
    std::map<std::string, Factory, std::less<>> factories_;
};

}  // namespace rc
