#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Ref.h"
#include "platform/core/Vector3.h"

namespace rc {

class Camera;
class Engine;
class Material;

// One world-space line segment drawn this frame.
struct LineSegment {
    Vector3 from;
    Vector3 to;
    Color color;
    std::shared_ptr<const Material> material;  // none: the renderer's plain line look
    int pass = 0;                              // the material's pass
    Ref<Camera> camera;                        // the camera whose OnPostRender drew it; empty outside one
};

// Immediate world-space line drawing, as overlays use from OnPostRender: a batch opens with a material,
// takes vertices in pairs (each pair one segment) in the current colour, and closes. The segments of a frame
// are kept until the next frame starts, so the renderer (and tests) can read what was drawn and with what.
// One per engine, kept by its RenderSystem.
class LineDrawer {
public:
    static LineDrawer& Of(Engine& engine);

    // Opens a batch; an open batch is closed first, with a warning. The colour starts white.
    void Begin(std::shared_ptr<const Material> material, int pass = 0);
    void SetColor(Color color);
    // Outside a batch the vertex is refused with an error.
    void Vertex(Vector3 position);
    // A vertex left without its partner is dropped with a warning.
    void End();
    // One segment of its own; an open batch is not affected.
    void DrawLine(Vector3 from, Vector3 to, Color color, std::shared_ptr<const Material> material);

    const std::vector<LineSegment>& segments() const { return segments_; }
    bool inBatch() const { return open_; }
    // Forgets the frame's segments and any open batch (at the start of every frame).
    void Clear();

private:
    friend class RenderSystem;

    std::vector<LineSegment> segments_;
    bool open_ = false;
    std::shared_ptr<const Material> material_;
    int pass_ = 0;
    Color color_ = Color::White();
    std::optional<Vector3> pending_;
    Ref<Camera> camera_;  // set by the RenderSystem around a camera's OnPostRender
};

}  // namespace rc
