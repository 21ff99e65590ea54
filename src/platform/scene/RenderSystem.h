#pragma once

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Ref.h"
#include "platform/scene/EngineSystem.h"
#include "platform/scene/LineDrawer.h"
#include "platform/scene/RenderSettings.h"

namespace rc {

class Camera;
class Engine;
class RenderBackend;
class RenderTexture;

// The engine's rendering: it keeps the cameras, the render settings, the active render texture, the
// screen's image and the frame's line segments, and in the render phase of every frame has its backend draw
// each enabled camera on an active object in order of depth (ties in the order the cameras were enabled),
// running OnPostRender on the components of the camera's object after each. Added to an engine on first use.
class RenderSystem final : public EngineSystem {
public:
    explicit RenderSystem(Engine& engine);
    ~RenderSystem() override;

    static RenderSystem& Of(Engine& engine);

    RenderSettings settings;
    LineDrawer lines;
    std::shared_ptr<RenderTexture> activeTexture;  // see RenderTexture::active

    // nullptr restores the headless backend.
    void SetBackend(std::unique_ptr<RenderBackend> backend);
    RenderBackend& backend() { return *backend_; }
    // The headless backend draws: cameras only clear to their background colour.
    bool headless() const { return headless_; }

    // What a runtime that can start a real renderer on demand does when asked: set a backend (or say why it
    // cannot). `who` names the asker, for the runtime's messages.
    std::function<void(std::string_view who)> rendererProvider;
    // Asked by what needs real pictures (a screenshot batch) before it draws. While the headless backend
    // draws, the provider is called, once for the engine's lifetime whatever it did. True when a backend
    // other than the headless one draws from then on.
    bool RequestRenderer(std::string_view who);
    // What cameras without a target texture draw into: an RGB image of the screen's size.
    RenderTexture& screenTexture();

    // Whether the frame's render phase draws. While false the phase still runs (each camera's OnPostRender
    // is called as usual, its lines are dropped) but the backend draws nothing: a runtime that steps many
    // frames between two it shows saves their drawing. A camera rendered on request (Camera::Render, from
    // game code) always draws.
    bool drawsFrames = true;

    std::vector<Camera*> cameras() const;
    // Draws one camera now, then its object's OnPostRender. A camera that asks to render itself again from
    // its own OnPostRender is refused with an error.
    void RenderCamera(Camera& camera);

    void AddCamera(Camera& camera);
    void RemoveCamera(Camera& camera);

    void BeginFrame(Engine&) override;
    void Render(Engine&) override;

private:
    Engine& engine_;
    std::unique_ptr<RenderBackend> backend_;
    bool headless_ = true;
    bool rendererRequested_ = false;
    std::unique_ptr<RenderTexture> screen_;
    std::vector<Ref<Camera>> cameras_;  // enable order
    std::vector<ObjectId> rendering_;   // cameras being drawn, outermost first
    bool framePhase_ = false;           // within Render
};

}  // namespace rc
