/*
 * Turns the presses, axis values and pointer moves fed in between frames into a state that stays
 * fixed for the whole frame. The feeding methods check their input, resolve it to an array slot
 * and append a change to queue_; BeginFrame then drains that queue into the arrays the getters
 * read. Keys and mouse buttons share one slot range, so one path handles both. BeginFrame must run
 * once per frame, since the down and up edges stay set until its next call.
 */
#include "platform/services/InputState.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "platform/core/Log.h"

namespace rc {

namespace {

// A key's slot in the state arrays is its place in this list.
constexpr std::string_view kKeyNames[] = {
    // letters
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S", "T", "U",
    "V", "W", "X", "Y", "Z",
    // the digit row
    "Alpha0", "Alpha1", "Alpha2", "Alpha3", "Alpha4", "Alpha5", "Alpha6", "Alpha7", "Alpha8", "Alpha9",
    // editing, modifiers, arrows
    "Space", "Return", "Escape", "Tab", "Backspace", "Delete", "LeftShift", "RightShift", "LeftControl",
    "RightControl", "LeftAlt", "RightAlt", "UpArrow", "DownArrow", "LeftArrow", "RightArrow",
    // function keys
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12"};

// "Tilt" is the device's tilt as the platform layer reads its accelerometer, -1..1 (positive tilted right).
constexpr auto kAxisNames = std::to_array<std::string_view>(
    {"Horizontal", "Vertical", "Tilt", "Mouse X", "Mouse Y", "Mouse ScrollWheel"});
constexpr std::size_t kClampedAxisCount = 3;  // Horizontal, Vertical and Tilt come first

// The key names sorted, each with its slot, so a lookup is a binary search without allocation.
using KeySlot = std::pair<std::string_view, std::size_t>;
// Pairs compare by name first and the slot travels along: "B" ends up at position 11, after "A"
// and the ten "Alpha" names, yet still carries slot 1.
constexpr auto kSortedKeys = [] {
    std::array<KeySlot, std::size(kKeyNames)> slots{};
    for (std::size_t i = 0; i < std::size(kKeyNames); ++i) slots[i] = {kKeyNames[i], i};
    std::sort(slots.begin(), slots.end());
    return slots;
}();

}  // namespace

std::optional<std::size_t> InputState::KeyIndex(std::string_view name) {
    // kKeyNames takes its length from its list, so adding or dropping a name without changing
    // kKeyCount stops the build here.
    static_assert(std::size(kKeyNames) == kKeyCount);
    auto it = std::lower_bound(kSortedKeys.begin(), kSortedKeys.end(), name,
                               [](const KeySlot& slot, std::string_view n) { return slot.first < n; });
    // lower_bound gives the first name not less than the one asked for, which may be another name:
    // "AA" lands on "Alpha0". The equality test tells the two apart, once end() is ruled out.
    if (it == kSortedKeys.end() || it->first != name) return std::nullopt;
    return it->second;
}

std::optional<std::size_t> InputState::AxisIndex(std::string_view name) {
    static_assert(kAxisNames.size() == kAxisCount);
    for (std::size_t i = 0; i < kAxisNames.size(); ++i)
        if (kAxisNames[i] == name) return i;
    return std::nullopt;
}

std::optional<std::size_t> InputState::ButtonIndex(int button) {
    if (button < 0 || button >= kButtonCount) return std::nullopt;
    // Buttons follow the 64 keys: button 0 is slot 64 and button 2 is slot 66, the last of the 67.
    return kKeyCount + static_cast<std::size_t>(button);
}

bool InputState::IsKnownKey(std::string_view name) {
    return KeyIndex(name).has_value();
}
bool InputState::IsKnownAxis(std::string_view name) {
    return AxisIndex(name).has_value();
}

bool InputState::QueueKey(std::string_view name, bool down) {
    auto index = KeyIndex(name);
    if (!index) {
        Log::Warning("Input: unknown key '" + std::string(name) + "'");
        return false;
    }
    queue_.push_back({ChangeKind::Switch, *index, down, 0, {}});
    return true;
}

bool InputState::QueueButton(int button, bool down) {
    auto index = ButtonIndex(button);
    if (!index) {
        Log::Warning("Input: unknown mouse button " + std::to_string(button));
        return false;
    }
    queue_.push_back({ChangeKind::Switch, *index, down, 0, {}});
    return true;
}

bool InputState::PressKey(std::string_view name) {
    return QueueKey(name, true);
}
bool InputState::ReleaseKey(std::string_view name) {
    return QueueKey(name, false);
}
bool InputState::PressButton(int button) {
    return QueueButton(button, true);
}
bool InputState::ReleaseButton(int button) {
    return QueueButton(button, false);
}

bool InputState::SetPointer(Vector2 position) {
    if (!std::isfinite(position.x) || !std::isfinite(position.y)) {
        Log::Warning("Input: ignored a non-finite pointer position");
        return false;
    }
    queue_.push_back({ChangeKind::Pointer, 0, false, 0, position});
    return true;
}

bool InputState::SetAxis(std::string_view name, float value) {
    auto index = AxisIndex(name);
    if (!index) {
        Log::Warning("Input: unknown axis '" + std::string(name) + "'");
        return false;
    }
    // This has to come before the clamp, because std::clamp hands a NaN back unchanged and the
    // mouse axes are not clamped at all.
    if (!std::isfinite(value)) {
        Log::Warning("Input: ignored a non-finite value for axis '" + std::string(name) + "'");
        return false;
    }
    if (*index < kClampedAxisCount) value = std::clamp(value, -1.0f, 1.0f);
    queue_.push_back({ChangeKind::Axis, *index, false, value, {}});
    return true;
}

// With press A, release A, press B queued, this frame applies the first press and stops at the
// release; the next frame applies the release and the press of B. Edges and events describe one
// frame and are cleared first, while held_, axes_ and pointer_ carry over.
void InputState::BeginFrame() {
    wentDown_.fill(false);
    wentUp_.fill(false);
    frameEvents_.clear();

    std::size_t applied = 0;
    for (; applied < queue_.size(); ++applied) {
        const Change& change = queue_[applied];
        // Pointer and axis changes have no once-per-frame limit: the last one before the stopping
        // point wins.
        if (change.kind == ChangeKind::Pointer) {
            pointer_ = change.pointer;
            continue;
        }
        if (change.kind == ChangeKind::Axis) {
            axes_[change.index] = change.value;
            continue;
        }
        const std::size_t i = change.index;
        // Tested before the limit below, so a repeated press of a held key is dropped without
        // ending the frame's changes.
        if (held_[i] == change.down) continue;  // already in that state: nothing changes
        if (wentDown_[i] || wentUp_[i]) break;  // second change of this switch: next frame
        held_[i] = change.down;
        (change.down ? wentDown_ : wentUp_)[i] = true;
        InputEvent event{};
        if (i < kKeyCount) {
            event.kind = change.down ? InputEventKind::KeyDown : InputEventKind::KeyUp;
            event.key = std::string(kKeyNames[i]);
        } else {
            event.kind = change.down ? InputEventKind::MouseDown : InputEventKind::MouseUp;
            event.button = static_cast<int>(i - kKeyCount);
        }
        // Pointer moves queued before this switch are already in pointer_ and later ones are not,
        // which gives the position at the time of the change.
        event.pointer = pointer_;
        frameEvents_.push_back(std::move(event));
    }
    // The change that stopped the loop is not counted in applied, so it stays at the front and
    // comes first in the next frame.
    queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(applied));
}

bool InputState::GetKey(std::string_view name) const {
    return Held(KeyIndex(name));
}
bool InputState::GetKeyDown(std::string_view name) const {
    return WentDown(KeyIndex(name));
}
bool InputState::GetKeyUp(std::string_view name) const {
    return WentUp(KeyIndex(name));
}
bool InputState::GetMouseButton(int button) const {
    return Held(ButtonIndex(button));
}
bool InputState::GetMouseButtonDown(int button) const {
    return WentDown(ButtonIndex(button));
}
bool InputState::GetMouseButtonUp(int button) const {
    return WentUp(ButtonIndex(button));
}

bool InputState::AnyKey() const {
    return std::find(held_.begin(), held_.end(), true) != held_.end();
}
bool InputState::AnyKeyDown() const {
    return std::find(wentDown_.begin(), wentDown_.end(), true) != wentDown_.end();
}

float InputState::GetAxis(std::string_view name) const {
    auto index = AxisIndex(name);
    return index ? axes_[*index] : 0.0f;
}

// A release arriving later for a key that was down before the reset finds held_ already false, so
// BeginFrame drops it without a KeyUp.
void InputState::Reset() {
    held_.fill(false);
    wentDown_.fill(false);
    wentUp_.fill(false);
    axes_.fill(0.0f);
    queue_.clear();
    frameEvents_.clear();
}

}  // namespace rc
