/*
 * Runs the render phase: Render takes the enabled cameras in depth order and passes each to
 * RenderCamera, which has the backend draw it, runs the OnPostRender hooks and then draws the
 * lines they added. Hooks are game code that may destroy objects or render another camera, so
 * cameras and components are held as Refs and checked again before use. The line segments gather
 * in one list that BeginFrame empties.
 */
#include "platform/scene/RenderSystem.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Engine.h"
#include "platform/scene/HeadlessRenderBackend.h"
#include "platform/scene/RenderTexture.h"

namespace rc {

RenderSystem::RenderSystem(Engine& engine)
    : engine_(engine), backend_(std::make_unique<HeadlessRenderBackend>()) {}

// Defined here because the header only declares the backend and texture types, and deleting them
// needs their full definitions.
RenderSystem::~RenderSystem() = default;

RenderSystem& RenderSystem::Of(Engine& engine) {
    if (auto* system = engine.GetSystem<RenderSystem>()) return *system;
    return engine.AddSystem<RenderSystem>(engine);
}

void RenderSystem::SetBackend(std::unique_ptr<RenderBackend> backend) {
    // Must be worked out before the next line moves the backend away.
    headless_ = !backend || dynamic_cast<HeadlessRenderBackend*>(backend.get()) != nullptr;
    backend_ = backend ? std::move(backend) : std::make_unique<HeadlessRenderBackend>();
}

bool RenderSystem::RequestRenderer(std::string_view who) {
    if (headless_ && !rendererRequested_ && rendererProvider) {
        // Set before the call, so a provider that asks again from inside does not start itself
        // twice.
        rendererRequested_ = true;
        rendererProvider(who);
    }
    return !headless_;
}

RenderTexture& RenderSystem::screenTexture() {
    const int w = std::max(engine_.screen.width, 1), h = std::max(engine_.screen.height, 1);
    // A change of screen size replaces the image, so a reference returned earlier does not outlive
    // it.
    if (!screen_ || screen_->width() != w || screen_->height() != h) {
        screen_ = std::make_unique<RenderTexture>(w, h, 24, RenderTextureFormat::RGB24);
        screen_->name = "Screen";
    }
    return *screen_;
}

std::vector<Camera*> RenderSystem::cameras() const {
    std::vector<Camera*> out;
    for (const Ref<Camera>& r : cameras_)
        if (Camera* c = r.Get(); c && c->isActiveAndEnabled()) out.push_back(c);
    // Stable, so cameras A, B, C enabled in that order with depths 1, 0, 1 draw as B, A, C.
    std::stable_sort(out.begin(), out.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    return out;
}

void RenderSystem::AddCamera(Camera& camera) {
    // Removing first keeps a camera listed once and moves it to the end of the enable order; it
    // also drops Refs whose camera is gone.
    RemoveCamera(camera);
    cameras_.emplace_back(camera);
}

void RenderSystem::RemoveCamera(Camera& camera) {
    std::erase_if(cameras_, [&](const Ref<Camera>& r) { return !r || r.Get() == &camera; });
}

void RenderSystem::RenderCamera(Camera& camera) {
    if (std::find(rendering_.begin(), rendering_.end(), camera.Id()) != rendering_.end()) {
        Log::Error("Camera on \"" + camera.sceneObject().name + "\" cannot render itself while it renders");
        return;
    }
    const Ref<Camera> self(camera);
    // Held for the whole render: OnPostRender may clear the camera's target.
    const std::shared_ptr<RenderTexture> texture = camera.targetTexture;
    RenderTexture& target = texture ? *texture : screenTexture();
    // Only the phase's own renders are left out: one asked for from OnPostRender draws.
    const bool draw = drawsFrames || !framePhase_ || !rendering_.empty();
    rendering_.push_back(camera.Id());
    if (draw) backend_->RenderCamera(camera, target, settings);

    const Ref<Camera> outerCamera = lines.camera_;
    const std::size_t firstLine = lines.segments_.size();
    lines.camera_ = self;
    std::vector<Ref<Component>> components;
    for (const auto& c : camera.sceneObject().Components()) components.emplace_back(c.get());
    for (const Ref<Component>& r : components) {
        Component* c = r.Get();
        if (!c || !c->isActiveAndEnabled()) continue;
        engine_.CallHook(*c, "OnPostRender", [c] { c->OnPostRender(); });
    }
    lines.camera_ = outerCamera;
    // The camera may have been destroyed by a hook, hence the check of self before it is used. If
    // 10 segments existed before the hooks and 13 after, the span starts at index 10 and holds 3.
    if (draw && self && lines.segments_.size() > firstLine)
        backend_->DrawLines(camera, target, std::span<const LineSegment>(lines.segments_).subspan(firstLine));
    rendering_.pop_back();
}

void RenderSystem::BeginFrame(Engine&) {
    lines.Clear();
}

void RenderSystem::Render(Engine&) {
    std::vector<Ref<Camera>> order;
    for (Camera* c : cameras()) order.emplace_back(c);
    framePhase_ = true;
    // Resets the flag on every way out of the function, an exception included.
    struct Phase {
        bool& on;
        ~Phase() { on = false; }
    } phase{framePhase_};
    for (const Ref<Camera>& r : order)
        if (Camera* c = r.Get(); c && c->isActiveAndEnabled()) RenderCamera(*c);
    backend_->EndFrame();
}

}  // namespace rc
