#pragma once

namespace rc {

// A component the player can click by name (interface buttons); input scripts and autoplay drivers use it.
class Clickable {
public:
    virtual ~Clickable() = default;
    // False when the control is not interactable and the click was ignored.
    virtual bool Click() = 0;
};

}  // namespace rc
