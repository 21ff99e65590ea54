#pragma once

#include "platform/scene/RenderBackend.h"

namespace rc {

// The backend of a run without a graphics device. A camera clears its part of the target to its background
// colour (for the sky and solid-colour clear modes) and draws no geometry: that is the image a camera gives
// when nothing draws the scene, not an imitation of the scene. Line segments stay with the LineDrawer, where
// they can be read for the rest of the frame.
class HeadlessRenderBackend final : public RenderBackend {
public:
    void RenderCamera(const Camera& camera, RenderTexture& target, const RenderSettings& settings) override;
    void DrawLines(const Camera&, RenderTexture&, std::span<const LineSegment>) override {}
};

}  // namespace rc
