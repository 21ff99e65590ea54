#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Vector2.h"

namespace rc {

enum class InputEventKind { KeyDown, KeyUp, MouseDown, MouseUp };

// One key or mouse button change as applied at the start of a frame.
struct InputEvent {
    InputEventKind kind;
    std::string key;  // empty for mouse events
    int button = 0;   // 0 for key events
    Vector2 pointer;  // where the pointer was when the change happened
};

// Keyboard, mouse and axis state for one frame. The platform layer feeds it between frames; the changes are
// queued and applied together by BeginFrame, so game code reads one consistent picture for the whole frame.
class InputState {
public:
    static constexpr int kButtonCount = 3;  // 0 left, 1 right, 2 middle

    static bool IsKnownKey(std::string_view name);
    static bool IsKnownAxis(std::string_view name);

    // Feeding. Unknown names, buttons outside 0..2 and non-finite values are rejected with a warning
    // (false) and leave the state untouched.
    bool PressKey(std::string_view name);
    bool ReleaseKey(std::string_view name);
    bool PressButton(int button);
    bool ReleaseButton(int button);
    bool SetPointer(Vector2 position);  // pixels, y up from the bottom-left
    // Holds until changed. Horizontal, Vertical and Tilt (the device's tilt) are clamped to -1..1; the mouse
    // axes are not.
    bool SetAxis(std::string_view name, float value);

    // Applies the queued changes in order. A key or button changes at most once per frame: its second
    // change, and everything queued after it, waits for the next frame, so a press shorter than a frame is
    // still seen as held for one frame and the order of the events is kept.
    void BeginFrame();

    // Reading; unknown keys and buttons read as up.
    bool GetKey(std::string_view name) const;
    bool GetKeyDown(std::string_view name) const;
    bool GetKeyUp(std::string_view name) const;
    bool GetMouseButton(int button) const;
    bool GetMouseButtonDown(int button) const;
    bool GetMouseButtonUp(int button) const;
    // Keys and mouse buttons alike.
    bool AnyKey() const;
    bool AnyKeyDown() const;
    float GetAxis(std::string_view name) const;  // 0 for an unknown axis
    Vector2 MousePosition() const { return pointer_; }
    // The key and button changes applied this frame, in order.
    const std::vector<InputEvent>& FrameEvents() const { return frameEvents_; }

    // Every key and button up, axes 0, the queue and this frame's edges dropped (no up events are made).
    // The pointer keeps its position.
    void Reset();

private:
    static constexpr std::size_t kKeyCount = 64;
    static constexpr std::size_t kAxisCount = 6;
    // Keys first, then the buttons, so both share one set of state arrays.
    static constexpr std::size_t kSwitchCount = kKeyCount + kButtonCount;

    enum class ChangeKind { Switch, Pointer, Axis };
    struct Change {
        ChangeKind kind;
        std::size_t index = 0;  // switch or axis
        bool down = false;
        float value = 0;
        Vector2 pointer;
    };

    static std::optional<std::size_t> KeyIndex(std::string_view name);
    static std::optional<std::size_t> AxisIndex(std::string_view name);
    bool QueueKey(std::string_view name, bool down);
    bool QueueButton(int button, bool down);
    bool Held(std::optional<std::size_t> index) const { return index && held_[*index]; }
    bool WentDown(std::optional<std::size_t> index) const { return index && wentDown_[*index]; }
    bool WentUp(std::optional<std::size_t> index) const { return index && wentUp_[*index]; }
    static std::optional<std::size_t> ButtonIndex(int button);

    std::array<bool, kSwitchCount> held_{};
    std::array<bool, kSwitchCount> wentDown_{};
    std::array<bool, kSwitchCount> wentUp_{};
    std::array<float, kAxisCount> axes_{};
    Vector2 pointer_;
    std::vector<Change> queue_;
    std::vector<InputEvent> frameEvents_;
};

}  // namespace rc
