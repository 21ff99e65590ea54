#pragma once

#include "platform/core/Matrix4x4.h"

namespace rc {

class Camera;
class Engine;
class GlMeshCache;
class GlTextureCache;
struct GlCameraDraws;

// The first pass of a camera's picture: from the engine's RenderList, the lights (at most eight enabled
// lights on active objects, in scene order, or the built-in sun when the scene has none) and the draws of
// the enabled drawables on active objects in the camera's culling mask that its frustum may see, with their
// matrices, colours, textures and light masks. Meshes and textures are made current on the GPU on the way.
class GlGatherPass {
public:
    GlGatherPass(Engine& engine, GlMeshCache& meshes, GlTextureCache& textures)
        : engine_(engine), meshes_(meshes), textures_(textures) {}

    // Fills `out` (cleared first) in scene order: opaque and blended draws apart, unsorted.
    void Run(const Camera& camera, const Matrix4x4& viewProjection, GlCameraDraws& out);

private:
    void GatherLights(GlCameraDraws& out);

    Engine& engine_;
    GlMeshCache& meshes_;
    GlTextureCache& textures_;
};

}  // namespace rc
