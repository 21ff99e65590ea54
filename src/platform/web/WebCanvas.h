#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace rc {

// The page's canvas as the game's screen: a WebGL 2 context on it, a drawing size that follows the page
// (CSS pixels times the device's pixel ratio, capped), and what the player does on it as events: keys (by
// the engine's names), the mouse and every finger as pointers, wheel notches, the device's tilt, and
// whether the page is hidden.
class WebCanvas {
public:
    struct Event {
        enum class Kind { KeyDown, KeyUp, PointerDown, PointerMove, PointerUp, PointerCancel } kind;
        std::string key;     // key events: the engine's name ("W", "LeftShift", "Alpha1")
        int pointer = 0;     // kMouse, or a finger (kFirstTouch and up)
        int button = 0;      // the mouse's button (0 left, 1 right, 2 middle); 0 for fingers
        float x = 0, y = 0;  // drawing pixels, origin top-left
    };
    static constexpr int kMouse = 0;
    static constexpr int kFirstTouch = 1;
    // Pixels per CSS pixel at most: sharper than that costs fill rate a phone does not have.
    static constexpr double kMaxPixelRatio = 2.0;

    // nullptr, with the reason, when the element has no WebGL 2.
    static std::unique_ptr<WebCanvas> Create(const std::string& selector, std::string& error);
    ~WebCanvas();
    WebCanvas(const WebCanvas&) = delete;
    WebCanvas& operator=(const WebCanvas&) = delete;

    // Sizes the drawing buffer to the element's size on the page; true when it changed.
    bool FollowPageSize();
    int width() const { return width_; }
    int height() const { return height_; }
    // The engine's name for a KeyboardEvent.code, or empty for keys the engine does not know.
    static std::string_view KeyName(std::string_view code);

    std::vector<Event> TakeEvents();
    // Mouse motion (drawing pixels, y down) and wheel notches since the last call.
    void TakeMotion(float& dx, float& dy, float& wheel);
    // The device's tilt to the player's right, -1..1 (kFullTiltDegrees is 1), for the screen's current
    // orientation; 0 where the device reports none.
    static constexpr float kFullTiltDegrees = 30;
    float tilt() const { return tilt_; }
    bool hasTilt() const { return hasTilt_; }
    // Drawing pixels per CSS pixel.
    double pixelRatio() const { return width_ / cssWidth_; }
    bool hidden() const { return hidden_; }
    const std::string& rendererName() const { return rendererName_; }

    // Raw inputs from the browser (the HTML5 callbacks call these; public so tests can too).
    void OnKey(std::string_view code, bool down);
    void OnMouseButton(int button, bool down, float cssX, float cssY);
    void OnMouseMove(float cssX, float cssY, float movementX, float movementY);
    void OnWheel(float notches);
    void OnTouch(Event::Kind kind, long identifier, float cssX, float cssY);
    void OnOrientation(double beta, double gamma, int screenAngle);
    void OnVisibility(bool hidden);
    void OnBlur();

private:
    WebCanvas() = default;
    float ToPixelsX(float cssX) const;
    float ToPixelsY(float cssY) const;

    std::string selector_;
    int context_ = 0;
    std::string rendererName_;
    int width_ = 1, height_ = 1;
    double cssWidth_ = 1, cssHeight_ = 1;
    std::vector<Event> events_;
    std::vector<std::string> keysDown_;
    int buttonsDown_ = 0;
    float motionX_ = 0, motionY_ = 0, wheel_ = 0;
    float tilt_ = 0;
    bool hasTilt_ = false;
    bool hidden_ = false;
};

}  // namespace rc
