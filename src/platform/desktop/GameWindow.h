#pragma once

#include <memory>
#include <string>
#include <vector>

struct GLFWwindow;

namespace rc {

class InputState;

// The play window: a resizable GLFW window with an OpenGL 3.3 core context, and what the player does in it
// as events for the engine's input. Key names are the engine's ("W", "LeftShift", "F1", "Alpha1"); keys the
// engine does not know are dropped.
class GameWindow {
public:
    struct Event {
        enum class Kind { KeyDown, KeyUp, ButtonDown, ButtonUp } kind;
        std::string key;  // key events
        int button = 0;   // 0 left, 1 right, 2 middle
    };

    // nullptr, with the reason, when there is no display or no 3.3 core context.
    static std::unique_ptr<GameWindow> Create(int width, int height, const std::string& title,
                                              std::string& error);
    ~GameWindow();
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    GLFWwindow* handle() const { return window_; }
    bool shouldClose() const;
    // Processes the window system's events; the ones for the game queue up until TakeEvents.
    void Poll();
    std::vector<Event> TakeEvents();
    // The drawable size in pixels (it follows resizing).
    int width() const;
    int height() const;
    // The pointer in drawable pixels, origin top-left.
    float pointerX() const { return pointerX_; }
    float pointerY() const { return pointerY_; }
    // Pointer motion (pixels, y down) and wheel notches since the last call.
    void TakeMotion(float& dx, float& dy, float& wheel);
    void SwapBuffers();

private:
    GameWindow() = default;
    static void OnKey(GLFWwindow* w, int key, int scancode, int action, int mods);
    static void OnButton(GLFWwindow* w, int button, int action, int mods);
    static void OnCursor(GLFWwindow* w, double x, double y);
    static void OnScroll(GLFWwindow* w, double dx, double dy);

    GLFWwindow* window_ = nullptr;
    std::vector<Event> events_;
    float pointerX_ = 0, pointerY_ = 0;
    float motionX_ = 0, motionY_ = 0, wheel_ = 0;
    bool havePointer_ = false;
};

}  // namespace rc
