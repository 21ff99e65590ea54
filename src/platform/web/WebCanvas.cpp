/*
 * Sets up a WebGL 2 context on a page's canvas element and turns browser events into engine input.
 * Callbacks registered with Emscripten receive the canvas object as user data and call its On...
 * methods, which filter repeats, convert CSS positions to canvas pixels and fill a queue of events
 * and running sums of motion. The game collects these through TakeEvents and TakeMotion, which
 * empty what they return. What is held down is tracked between events, so that losing the focus or
 * being hidden can release it all. The pixel conversion rests on the sizes FollowPageSize last
 * measured.
 */
#include "platform/web/WebCanvas.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>
#include <utility>

// How far the screen is turned from the device's natural orientation, in degrees.
// clang-format off
EM_JS(int, rc_web_screen_angle, (), {
    if (screen.orientation && typeof screen.orientation.angle === "number") return screen.orientation.angle;
    return typeof window.orientation === "number" ? window.orientation : 0;
});
// clang-format on

namespace rc {

namespace {

struct KeyCode {
    std::string_view code, name;
};

// KeyboardEvent.code (the key's place on the keyboard, whatever the layout) to the engine's names.
constexpr KeyCode kKeyCodes[] = {{"Space", "Space"},
                                 {"Enter", "Return"},
                                 {"NumpadEnter", "Return"},
                                 {"Escape", "Escape"},
                                 {"Tab", "Tab"},
                                 {"Backspace", "Backspace"},
                                 {"Delete", "Delete"},
                                 {"ShiftLeft", "LeftShift"},
                                 {"ShiftRight", "RightShift"},
                                 {"ControlLeft", "LeftControl"},
                                 {"ControlRight", "RightControl"},
                                 {"AltLeft", "LeftAlt"},
                                 {"AltRight", "RightAlt"},
                                 {"ArrowUp", "UpArrow"},
                                 {"ArrowDown", "DownArrow"},
                                 {"ArrowLeft", "LeftArrow"},
                                 {"ArrowRight", "RightArrow"}};

// Fingers get small pointer numbers of their own: browsers number touches as they like (Safari with large
// numbers), and a finger's number is free again once it lifts.
std::vector<long>& ActiveTouches() {
    // A finger's index here is its pointer number less kFirstTouch, and -1 marks a free slot. The
    // list is static, so its state belongs to the whole program and not to one canvas.
    static std::vector<long> touches;
    return touches;
}

// Returns the finger's existing number if it has one. Otherwise, with `add`, it takes the lowest
// free slot or a new one at the end; without `add` an unknown finger gives -1.
int TouchPointer(long identifier, bool add) {
    std::vector<long>& touches = ActiveTouches();
    for (std::size_t i = 0; i < touches.size(); ++i)
        if (touches[i] == identifier) return WebCanvas::kFirstTouch + static_cast<int>(i);
    if (!add) return -1;
    for (std::size_t i = 0; i < touches.size(); ++i)
        if (touches[i] < 0) {
            // With two fingers in slots 0 and 1, lifting the first frees slot 0. The next finger
            // then gets kFirstTouch again, while the second keeps kFirstTouch + 1.
            touches[i] = identifier;
            return WebCanvas::kFirstTouch + static_cast<int>(i);
        }
    touches.push_back(identifier);
    return WebCanvas::kFirstTouch + static_cast<int>(touches.size() - 1);
}

void FreeTouch(long identifier) {
    // The slot is marked and not erased, because erasing would shift the later fingers to other
    // pointer numbers in the middle of their touch.
    for (long& t : ActiveTouches())
        if (t == identifier) t = -1;
}

EM_BOOL OnKeyEvent(int type, const EmscriptenKeyboardEvent* e, void* self) {
    const std::string_view code = e->code;
    // Returning false leaves the browser's default action in place, so keys the engine has no name
    // for still work on the page.
    if (WebCanvas::KeyName(code).empty()) return EM_FALSE;
    // The key is passed on even while Ctrl or Meta is held; those only decide whether the browser
    // acts on it too.
    static_cast<WebCanvas*>(self)->OnKey(code, type == EMSCRIPTEN_EVENT_KEYDOWN);
    // The page's own shortcuts (reload, zoom, the browser's menus) keep working.
    return e->ctrlKey || e->metaKey ? EM_FALSE : EM_TRUE;
}

EM_BOOL OnMouseEvent(int type, const EmscriptenMouseEvent* e, void* self) {
    auto* canvas = static_cast<WebCanvas*>(self);
    const auto x = static_cast<float>(e->targetX), y = static_cast<float>(e->targetY);
    if (type == EMSCRIPTEN_EVENT_MOUSEMOVE)
        canvas->OnMouseMove(x, y, static_cast<float>(e->movementX), static_cast<float>(e->movementY));
    else
        canvas->OnMouseButton(e->button, type == EMSCRIPTEN_EVENT_MOUSEDOWN, x, y);
    return EM_TRUE;
}

EM_BOOL OnWheelEvent(int, const EmscriptenWheelEvent* e, void* self) {
    // A notch is about 100 pixels, 3 lines or one page, whatever the browser reports in.
    const double per = e->deltaMode == DOM_DELTA_PIXEL ? 100.0 : e->deltaMode == DOM_DELTA_LINE ? 3.0 : 1.0;
    // Wheel towards the player (positive delta) reads as a negative notch, as on the desktop.
    static_cast<WebCanvas*>(self)->OnWheel(static_cast<float>(-e->deltaY / per));
    return EM_TRUE;
}

EM_BOOL OnTouchEvent(int type, const EmscriptenTouchEvent* e, void* self) {
    auto* canvas = static_cast<WebCanvas*>(self);
    using Kind = WebCanvas::Event::Kind;
    // The handler is registered for four touch events, so what is left after the first three is a
    // cancel.
    const Kind kind = type == EMSCRIPTEN_EVENT_TOUCHSTART  ? Kind::PointerDown
                      : type == EMSCRIPTEN_EVENT_TOUCHMOVE ? Kind::PointerMove
                      : type == EMSCRIPTEN_EVENT_TOUCHEND  ? Kind::PointerUp
                                                           : Kind::PointerCancel;
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        // The event lists the fingers resting on the screen as well as those it is about. Without
        // this check a second finger going down would report another press for the first.
        if (!t.isChanged) continue;
        canvas->OnTouch(kind, t.identifier, static_cast<float>(t.targetX), static_cast<float>(t.targetY));
    }
    return EM_TRUE;  // no scrolling, zooming or emulated mouse events from the fingers
}

EM_BOOL OnOrientationEvent(int, const EmscriptenDeviceOrientationEvent* e, void* self) {
    // Read with each event, since the player may turn the screen at any time.
    const int angle = rc_web_screen_angle();
    static_cast<WebCanvas*>(self)->OnOrientation(e->beta, e->gamma, angle);
    return EM_FALSE;
}

EM_BOOL OnVisibilityEvent(int, const EmscriptenVisibilityChangeEvent* e, void* self) {
    static_cast<WebCanvas*>(self)->OnVisibility(e->hidden != 0);
    return EM_FALSE;
}

EM_BOOL OnBlurEvent(int, const EmscriptenFocusEvent*, void* self) {
    static_cast<WebCanvas*>(self)->OnBlur();
    return EM_FALSE;
}

// Registers the canvas's handlers for the page's events, or with no canvas removes them.
void Listen(const std::string& selector, WebCanvas* canvas) {
    // Emscripten keeps this raw pointer and gives it back to each handler, so the canvas must stay
    // at its address until Listen is called again with nullptr.
    void* self = canvas;
    const bool on = canvas != nullptr;
    const char* target = selector.c_str();
    const char* window = EMSCRIPTEN_EVENT_TARGET_WINDOW;
    // Keys are taken from the window because a canvas element gets key events only while it has
    // the focus itself.
    emscripten_set_keydown_callback(window, self, EM_TRUE, on ? OnKeyEvent : nullptr);
    emscripten_set_keyup_callback(window, self, EM_TRUE, on ? OnKeyEvent : nullptr);
    emscripten_set_mousedown_callback(target, self, EM_TRUE, on ? OnMouseEvent : nullptr);
    // The release is listened for on the window, unlike the press, so that a button let go outside
    // the canvas is still seen and does not stay down.
    emscripten_set_mouseup_callback(window, self, EM_TRUE, on ? OnMouseEvent : nullptr);
    emscripten_set_mousemove_callback(target, self, EM_TRUE, on ? OnMouseEvent : nullptr);
    emscripten_set_wheel_callback(target, self, EM_TRUE, on ? OnWheelEvent : nullptr);
    emscripten_set_touchstart_callback(target, self, EM_TRUE, on ? OnTouchEvent : nullptr);
    emscripten_set_touchmove_callback(target, self, EM_TRUE, on ? OnTouchEvent : nullptr);
    emscripten_set_touchend_callback(target, self, EM_TRUE, on ? OnTouchEvent : nullptr);
    emscripten_set_touchcancel_callback(target, self, EM_TRUE, on ? OnTouchEvent : nullptr);
    emscripten_set_deviceorientation_callback(self, EM_TRUE, on ? OnOrientationEvent : nullptr);
    emscripten_set_visibilitychange_callback(self, EM_TRUE, on ? OnVisibilityEvent : nullptr);
    emscripten_set_blur_callback(window, self, EM_TRUE, on ? OnBlurEvent : nullptr);
}

}  // namespace

std::string_view WebCanvas::KeyName(std::string_view code) {
    // "KeyW" gives "W". The result is a view into `code`, as it is for the function keys below, so
    // it is valid only as long as the caller's text; OnKey copies it at once.
    if (code.size() == 4 && code.substr(0, 3) == "Key" && code[3] >= 'A' && code[3] <= 'Z')
        return code.substr(3);
    if (code.size() == 6 && code.substr(0, 5) == "Digit" && code[5] >= '0' && code[5] <= '9') {
        static constexpr std::string_view kDigits[] = {"Alpha0", "Alpha1", "Alpha2", "Alpha3", "Alpha4",
                                                       "Alpha5", "Alpha6", "Alpha7", "Alpha8", "Alpha9"};
        return kDigits[code[5] - '0'];
    }
    // Only F1 to F12 are accepted. "F13" fits the length but matches no number, falls through to
    // the table and ends as an empty name.
    if (code.size() >= 2 && code.size() <= 3 && code[0] == 'F') {
        const std::string_view n = code.substr(1);
        if (n == "1" || n == "2" || n == "3" || n == "4" || n == "5" || n == "6" || n == "7" || n == "8" ||
            n == "9" || n == "10" || n == "11" || n == "12")
            return code;
    }
    for (const KeyCode& k : kKeyCodes)
        if (k.code == code) return k.name;
    return {};
}

std::unique_ptr<WebCanvas> WebCanvas::Create(const std::string& selector, std::string& error) {
    EmscriptenWebGLContextAttributes attributes;
    // Fills in the defaults first, so that attributes not set below hold defined values.
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_TRUE;
    attributes.stencil = EM_FALSE;
    attributes.antialias = EM_FALSE;
    attributes.premultipliedAlpha = EM_FALSE;
    // The browser may discard the picture once it has been shown, so a frame cannot build on the
    // pixels of the one before.
    attributes.preserveDrawingBuffer = EM_FALSE;
    attributes.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context =
        emscripten_webgl_create_context(selector.c_str(), &attributes);
    // Emscripten reports failure as zero or a negative result code, which goes into the message.
    if (context <= 0) {
        error = "this browser gives the page no WebGL 2 context (error " + std::to_string(context) + ")";
        return nullptr;
    }
    // No WebCanvas owns the context yet, so it has to be destroyed by hand on this path.
    if (emscripten_webgl_make_context_current(context) != EMSCRIPTEN_RESULT_SUCCESS) {
        emscripten_webgl_destroy_context(context);
        error = "the WebGL 2 context cannot be made current";
        return nullptr;
    }
    std::unique_ptr<WebCanvas> canvas(new WebCanvas());
    canvas->selector_ = selector;
    canvas->context_ = static_cast<int>(context);
    // Needs the context to be current. glGetString may return null, which must not reach the
    // std::string.
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    canvas->rendererName_ = renderer ? renderer : "WebGL 2";
    // Measured before the handlers are registered, so that the first event is already converted
    // with real sizes.
    canvas->FollowPageSize();

    Listen(canvas->selector_, canvas.get());
    // The visibility callback reports changes only, so a page that starts out hidden has to be
    // asked once.
    EmscriptenVisibilityChangeEvent visibility;
    if (emscripten_get_visibility_status(&visibility) == EMSCRIPTEN_RESULT_SUCCESS)
        canvas->hidden_ = visibility.hidden != 0;
    return canvas;
}

WebCanvas::~WebCanvas() {
    // The handlers go first, since they hold a pointer to this object and must not be called once
    // it is gone.
    Listen(selector_, nullptr);
    if (context_ > 0) emscripten_webgl_destroy_context(context_);
}

// Matches the drawing buffer to the element's size on the page and returns true only when the
// pixel size changed. The CSS size is stored either way, because the position conversion divides
// by it.
bool WebCanvas::FollowPageSize() {
    double cssW = 0, cssH = 0;
    emscripten_get_element_css_size(selector_.c_str(), &cssW, &cssH);
    // A page zoomed out can report a ratio below 1; it still gets one pixel per CSS pixel. The
    // upper bound limits how many pixels are drawn.
    const double ratio = std::clamp(emscripten_get_device_pixel_ratio(), 1.0, kMaxPixelRatio);
    // An element without a layout size measures 0; the floor of 1 keeps the divisions in ToPixelsX
    // and ToPixelsY defined.
    cssWidth_ = std::max(cssW, 1.0);
    cssHeight_ = std::max(cssH, 1.0);
    const int w = std::max(1, static_cast<int>(std::lround(cssWidth_ * ratio)));
    const int h = std::max(1, static_cast<int>(std::lround(cssHeight_ * ratio)));
    // Setting a canvas's size clears it and reallocates its buffer, even to the same values, so an
    // unchanged size stops here.
    if (w == width_ && h == height_) return false;
    width_ = w;
    height_ = h;
    emscripten_set_canvas_element_size(selector_.c_str(), w, h);
    return true;
}

// Scales by the rounded sizes and not by the pixel ratio, so the element's edge lands on the
// buffer's edge. At a ratio of 1.5, 333 CSS pixels become 500, and position 333 maps to exactly
// 500.
float WebCanvas::ToPixelsX(float cssX) const {
    return static_cast<float>(cssX * width_ / cssWidth_);
}

float WebCanvas::ToPixelsY(float cssY) const {
    return static_cast<float>(cssY * height_ / cssHeight_);
}

std::vector<WebCanvas::Event> WebCanvas::TakeEvents() {
    return std::exchange(events_, {});
}

// Gives the motion summed since the last call and starts again from zero, so a second caller in
// the same frame would read nothing.
void WebCanvas::TakeMotion(float& dx, float& dy, float& wheel) {
    dx = std::exchange(motionX_, 0.0f);
    dy = std::exchange(motionY_, 0.0f);
    wheel = std::exchange(wheel_, 0.0f);
}

void WebCanvas::OnKey(std::string_view code, bool down) {
    const std::string name(KeyName(code));
    if (name.empty()) return;
    // Keys are tracked by engine name, so two codes that share one count as a single key: with
    // Enter held, pressing NumpadEnter adds no event.
    const auto held = std::find(keysDown_.begin(), keysDown_.end(), name);
    if (down == (held != keysDown_.end())) return;  // auto-repeat, or a release without its press
    if (down)
        keysDown_.push_back(name);
    else
        keysDown_.erase(held);
    events_.push_back({down ? Event::Kind::KeyDown : Event::Kind::KeyUp, name});
}

void WebCanvas::OnMouseButton(int button, bool down, float cssX, float cssY) {
    // Only the left, middle and right buttons (0, 1, 2) are tracked; OnBlur releases the same
    // three.
    if (button < 0 || button > 2) return;
    const int bit = 1 << button;
    // A press of a button already down, or a release of one already up, is dropped. That covers a
    // release arriving after OnBlur has let the button go.
    if (down == ((buttonsDown_ & bit) != 0)) return;
    // Toggling is enough, as the check above has shown that the state differs. For button 2 the
    // bit is 4.
    buttonsDown_ ^= bit;
    events_.push_back({down ? Event::Kind::PointerDown : Event::Kind::PointerUp,
                       {},
                       kMouse,
                       button,
                       ToPixelsX(cssX),
                       ToPixelsY(cssY)});
}

void WebCanvas::OnMouseMove(float cssX, float cssY, float movementX, float movementY) {
    // Movement is summed apart from the position, so several moves within a frame add up.
    motionX_ += ToPixelsX(movementX);
    motionY_ += ToPixelsY(movementY);
    events_.push_back({Event::Kind::PointerMove, {}, kMouse, 0, ToPixelsX(cssX), ToPixelsY(cssY)});
}

void WebCanvas::OnWheel(float notches) {
    // One NaN or infinity would spoil the sum until the next TakeMotion.
    if (std::isfinite(notches)) wheel_ += notches;
}

void WebCanvas::OnTouch(Event::Kind kind, long identifier, float cssX, float cssY) {
    const bool starts = kind == Event::Kind::PointerDown;
    const int pointer = TouchPointer(identifier, starts);
    if (pointer < 0) return;  // a finger that went down before the game listened
    // Freed only after the number was looked up, so the closing event still carries the finger's
    // own pointer number.
    if (kind == Event::Kind::PointerUp || kind == Event::Kind::PointerCancel) FreeTouch(identifier);
    events_.push_back({kind, {}, pointer, 0, ToPixelsX(cssX), ToPixelsY(cssY)});
}

void WebCanvas::OnOrientation(double beta, double gamma, int screenAngle) {
    // beta tilts the device towards or away from the player, gamma to its sides; which of them steers
    // depends on how the screen is turned.
    double degrees = gamma;
    // A quarter turn swaps the two axes, and turning the other way flips the sign. That turn is
    // reported as -90 or 270, depending on which browser property supplied the angle.
    if (screenAngle == 90)
        degrees = beta;
    else if (screenAngle == -90 || screenAngle == 270)
        degrees = -beta;
    else if (screenAngle == 180)
        degrees = -gamma;
    // An unusable reading keeps the last tilt and does not count as having a sensor.
    if (!std::isfinite(degrees)) return;
    tilt_ = static_cast<float>(std::clamp(degrees / kFullTiltDegrees, -1.0, 1.0));
    hasTilt_ = true;
}

void WebCanvas::OnVisibility(bool hidden) {
    hidden_ = hidden;
    // A page being hidden may also lose the focus. The second OnBlur then finds nothing held and
    // adds no events.
    if (hidden) OnBlur();
}

void WebCanvas::OnBlur() {
    // Whatever is held is let go: the releases would go to another window.
    for (const std::string& key : keysDown_) events_.push_back({Event::Kind::KeyUp, key});
    // A release that still arrives for one of these keys finds no entry in OnKey and is ignored,
    // so none is reported twice.
    keysDown_.clear();
    for (int b = 0; b < 3; ++b)
        if (buttonsDown_ & (1 << b)) events_.push_back({Event::Kind::PointerUp, {}, kMouse, b, -1, -1});
    buttonsDown_ = 0;
    // Afterwards the list is empty and numbering starts again at kFirstTouch. A finger still on
    // the screen is unknown from here on, and its moves and its lift are dropped until it touches
    // anew.
    std::vector<long>& touches = ActiveTouches();
    for (std::size_t i = 0; i < touches.size(); ++i)
        if (touches[i] >= 0)
            events_.push_back({Event::Kind::PointerCancel, {}, kFirstTouch + static_cast<int>(i), 0, -1, -1});
    touches.clear();
}

}  // namespace rc
