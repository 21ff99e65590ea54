#pragma once

#include <string>

namespace rc {

// A widget that can say what the player sees of it, for the runtime's dump-ui.
class UiDescribable {
public:
    virtual ~UiDescribable() = default;
    virtual std::string UiKind() const = 0;
    // The text or value shown.
    virtual std::string UiContent() const = 0;
    virtual bool UiEnabled() const { return true; }
};

}  // namespace rc
