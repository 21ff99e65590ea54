#pragma once

#include <span>

namespace rc {

class Camera;
class RenderTexture;
struct LineSegment;
struct RenderSettings;

// What draws the scene. The RenderSystem hands it each camera in render order with the image it draws into
// (the camera's target texture, or the screen's image), and then the line segments that the camera's
// OnPostRender drew. Set on the RenderSystem; the headless backend is the default.
class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    virtual void RenderCamera(const Camera& camera, RenderTexture& target,
                              const RenderSettings& settings) = 0;
    virtual void DrawLines(const Camera& camera, RenderTexture& target,
                           std::span<const LineSegment> segments) = 0;
    // Called once the frame's cameras have all rendered; a backend that queues its work can bound how many
    // frames it lets run ahead here.
    virtual void EndFrame() {}
};

}  // namespace rc
