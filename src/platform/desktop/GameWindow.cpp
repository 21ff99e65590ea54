/*
 * Turns GLFW's window and input callbacks into state that the game collects when it is ready.
 * Create opens the window and installs static callbacks, which find their GameWindow through the
 * window's user pointer. Poll runs those callbacks: keys and buttons queue up in order, while
 * cursor and wheel movement is summed. TakeEvents and TakeMotion hand over what has gathered and
 * clear it, so Poll comes first in a frame.
 */
#include "platform/desktop/GameWindow.h"

#include <GLFW/glfw3.h>

#include <algorithm>

namespace rc {

namespace {

// The engine's name of a GLFW key, or nullptr.
const char* KeyName(int key) {
    static const char* const letters[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
                                          "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z"};
    static const char* const digits[] = {"Alpha0", "Alpha1", "Alpha2", "Alpha3", "Alpha4",
                                         "Alpha5", "Alpha6", "Alpha7", "Alpha8", "Alpha9"};
    static const char* const functions[] = {"F1", "F2", "F3", "F4",  "F5",  "F6",
                                            "F7", "F8", "F9", "F10", "F11", "F12"};
    // GLFW gives each of these groups consecutive codes, so the offset from the first key is the
    // table index: GLFW_KEY_C is 2 above GLFW_KEY_A and gives "C". The tables must keep that
    // order.
    if (key >= GLFW_KEY_A && key <= GLFW_KEY_Z) return letters[key - GLFW_KEY_A];
    if (key >= GLFW_KEY_0 && key <= GLFW_KEY_9) return digits[key - GLFW_KEY_0];
    if (key >= GLFW_KEY_F1 && key <= GLFW_KEY_F12) return functions[key - GLFW_KEY_F1];
    switch (key) {
        case GLFW_KEY_SPACE:
            return "Space";
        case GLFW_KEY_ENTER:
            return "Return";
        case GLFW_KEY_KP_ENTER:
            return "Return";
        case GLFW_KEY_ESCAPE:
            return "Escape";
        case GLFW_KEY_TAB:
            return "Tab";
        case GLFW_KEY_BACKSPACE:
            return "Backspace";
        case GLFW_KEY_DELETE:
            return "Delete";
        case GLFW_KEY_LEFT_SHIFT:
            return "LeftShift";
        case GLFW_KEY_RIGHT_SHIFT:
            return "RightShift";
        case GLFW_KEY_LEFT_CONTROL:
            return "LeftControl";
        case GLFW_KEY_RIGHT_CONTROL:
            return "RightControl";
        case GLFW_KEY_LEFT_ALT:
            return "LeftAlt";
        case GLFW_KEY_RIGHT_ALT:
            return "RightAlt";
        case GLFW_KEY_UP:
            return "UpArrow";
        case GLFW_KEY_DOWN:
            return "DownArrow";
        case GLFW_KEY_LEFT:
            return "LeftArrow";
        case GLFW_KEY_RIGHT:
            return "RightArrow";
        default:
            return nullptr;
    }
}

GameWindow& Self(GLFWwindow* w) {
    return *static_cast<GameWindow*>(glfwGetWindowUserPointer(w));
}

}  // namespace

std::unique_ptr<GameWindow> GameWindow::Create(int width, int height, const std::string& title,
                                               std::string& error) {
    // Static because GLFW's error callback is a plain function pointer: the lambda cannot capture,
    // yet must leave its text where the failure branches below can read it.
    static std::string lastError;
    glfwSetErrorCallback([](int, const char* text) { lastError = text ? text : "unknown error"; });
    if (!glfwInit()) {
        error = "no display: " + lastError;
        return nullptr;
    }
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
    glfwWindowHint(GLFW_RESIZABLE, GLFW_TRUE);
    GLFWwindow* window = glfwCreateWindow(width, height, title.c_str(), nullptr, nullptr);
    if (!window) {
        error = "no OpenGL 3.3 window: " + lastError;
        // No GameWindow exists yet whose destructor would do this.
        glfwTerminate();
        return nullptr;
    }
    std::unique_ptr<GameWindow> out(new GameWindow());
    out->window_ = window;
    // Must precede the callbacks below, since Self dereferences this pointer. The object is on the
    // heap, so its address holds when the unique_ptr moves to the caller.
    glfwSetWindowUserPointer(window, out.get());
    glfwMakeContextCurrent(window);
    // Acts on the current context, hence after glfwMakeContextCurrent.
    glfwSwapInterval(1);
    glfwSetKeyCallback(window, OnKey);
    glfwSetMouseButtonCallback(window, OnButton);
    glfwSetCursorPosCallback(window, OnCursor);
    glfwSetScrollCallback(window, OnScroll);
    return out;
}

GameWindow::~GameWindow() {
    // GLFW then stops for the whole process, so whatever still uses the window or its context,
    // such as an Inspector, must be destroyed earlier.
    glfwDestroyWindow(window_);
    glfwTerminate();
}

bool GameWindow::shouldClose() const {
    return glfwWindowShouldClose(window_);
}

void GameWindow::Poll() {
    glfwPollEvents();
}

std::vector<GameWindow::Event> GameWindow::TakeEvents() {
    std::vector<Event> out;
    out.swap(events_);
    return out;
}

int GameWindow::width() const {
    int w = 0, h = 0;
    glfwGetFramebufferSize(window_, &w, &h);
    return w;
}

int GameWindow::height() const {
    int w = 0, h = 0;
    glfwGetFramebufferSize(window_, &w, &h);
    return h;
}

void GameWindow::TakeMotion(float& dx, float& dy, float& wheel) {
    dx = motionX_;
    dy = motionY_;
    wheel = wheel_;
    // The pointer position stays, so the next cursor report is still measured from the last one.
    motionX_ = motionY_ = wheel_ = 0;
}

void GameWindow::SwapBuffers() {
    glfwSwapBuffers(window_);
}

void GameWindow::OnKey(GLFWwindow* w, int key, int, int action, int) {
    // A held key gives one KeyDown, not a stream; past this line the action is a press or a
    // release.
    if (action == GLFW_REPEAT) return;
    if (const char* name = KeyName(key))
        Self(w).events_.push_back(
            {action == GLFW_PRESS ? Event::Kind::KeyDown : Event::Kind::KeyUp, name, 0});
}

void GameWindow::OnButton(GLFWwindow* w, int button, int action, int) {
    // GLFW numbers left, right, middle as 0, 1, 2, as the engine does.
    if (button < 0 || button > 2) return;
    Self(w).events_.push_back(
        {action == GLFW_PRESS ? Event::Kind::ButtonDown : Event::Kind::ButtonUp, {}, button});
}

void GameWindow::OnCursor(GLFWwindow* w, double x, double y) {
    GameWindow& self = Self(w);
    // Window coordinates to drawable pixels (they differ on high-density screens).
    int ww = 1, wh = 1, fw = 1, fh = 1;
    glfwGetWindowSize(w, &ww, &wh);
    glfwGetFramebufferSize(w, &fw, &fh);
    // In a window 800 wide with 1600 drawable pixels, x = 100 becomes 200. The max avoids dividing
    // by a window size of zero.
    const float px = static_cast<float>(x) * fw / std::max(ww, 1),
                py = static_cast<float>(y) * fh / std::max(wh, 1);
    // The first report only sets the position; otherwise its distance from (0, 0) would count as
    // motion.
    if (self.havePointer_) {
        self.motionX_ += px - self.pointerX_;
        self.motionY_ += py - self.pointerY_;
    }
    self.pointerX_ = px;
    self.pointerY_ = py;
    self.havePointer_ = true;
}

void GameWindow::OnScroll(GLFWwindow* w, double, double dy) {
    // Summed as a float because touchpads report fractions of a notch; horizontal scrolling is
    // ignored.
    Self(w).wheel_ += static_cast<float>(dy);
}

}  // namespace rc
