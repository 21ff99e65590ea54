/*
 * Collects the line segments of a frame in one list, either from vertex pairs between Begin and
 * End or singly through DrawLine. Each segment stores its own colour, material, pass and current
 * camera, so later state changes do not affect it.
 */
#include "platform/scene/LineDrawer.h"

#include "platform/core/Log.h"
#include "platform/scene/Camera.h"
#include "platform/scene/RenderSystem.h"

namespace rc {

LineDrawer& LineDrawer::Of(Engine& engine) {
    return RenderSystem::Of(engine).lines;
}

void LineDrawer::Begin(std::shared_ptr<const Material> material, int pass) {
    if (open_) {
        Log::Warning("LineDrawer: Begin while a batch is open; closing it");
        End();
    }
    open_ = true;
    material_ = std::move(material);
    pass_ = pass;
    color_ = Color::White();
}

void LineDrawer::SetColor(Color color) {
    color_ = color;
}

void LineDrawer::Vertex(Vector3 position) {
    if (!open_) {
        Log::Error("LineDrawer: a vertex outside Begin/End is ignored");
        return;
    }
    if (!pending_) {
        pending_ = position;
        return;
    }
    // Takes the colour current at the second vertex. Vertices a, b, c, d give segments ab and cd,
    // not a connected strip.
    segments_.push_back({*pending_, position, color_, material_, pass_, camera_});
    pending_.reset();
}

void LineDrawer::End() {
    if (!open_) {
        Log::Warning("LineDrawer: End without Begin");
        return;
    }
    if (pending_) Log::Warning("LineDrawer: a batch ended with an odd vertex; it is dropped");
    // Closes the batch but keeps its segments, which stay readable until Clear.
    open_ = false;
    pending_.reset();
    material_.reset();
}

void LineDrawer::DrawLine(Vector3 from, Vector3 to, Color color, std::shared_ptr<const Material> material) {
    segments_.push_back({from, to, color, std::move(material), 0, camera_});
}

void LineDrawer::Clear() {
    // Colour and pass need no reset here, as Begin sets both.
    segments_.clear();
    open_ = false;
    pending_.reset();
    material_.reset();
}

}  // namespace rc
