#pragma once

#include <map>
#include <string>

#include "platform/core/Ref.h"
#include "platform/scene/SceneObject.h"

struct GLFWwindow;

namespace rc {

class Engine;
class GlRenderBackend;
class LogTail;

// The developer's inspector of the play window, on Dear ImGui: the scene's hierarchy, the selected object's
// components with every registered setting (edited live through the same settings registry as --set), the
// log, and the frame time and time scale. While it is closed it draws nothing and takes no input, so the
// game runs exactly as without it.
class Inspector {
public:
    Inspector(GLFWwindow* window, Engine& engine, GlRenderBackend& renderer, const LogTail& log);
    ~Inspector();
    Inspector(const Inspector&) = delete;
    Inspector& operator=(const Inspector&) = delete;

    bool open() const { return open_; }
    void Toggle() { open_ = !open_; }
    // Whether the inspector, while open, uses the pointer or the keyboard (then the game does not get them).
    bool wantsPointer() const;
    bool wantsKeyboard() const;
    // Draws the open inspector over the window's frame; `frameSeconds` is the last frame's real time.
    void Draw(double frameSeconds);

private:
    void DrawHierarchy();
    void DrawNode(SceneObject& object);
    void DrawSelection();
    void DrawLog();
    void DrawStats();

    Engine& engine_;
    GlRenderBackend& renderer_;
    const LogTail& log_;
    bool open_ = false;
    Ref<SceneObject> selected_;
    // Why the last edit of a setting was refused, by "component index/setting".
    std::map<std::string, std::string> refused_;
    double averageFrame_ = 0;
};

}  // namespace rc
