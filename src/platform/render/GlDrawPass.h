#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Matrix4x4.h"
#include "platform/core/Vector3.h"
#include "platform/render/GlProgram.h"

namespace rc {

class GlShadowPass;
struct GlCameraDraws;
struct RenderSettings;

// The last pass of a camera's picture: issues the sorted draws into the bound frame buffer with the surface
// program (Lambert or unlit, the lights, ambient light and fog of the render settings), opaque first, then
// blended without depth writes. Runs of draws that share everything but their matrices and colour become one
// instanced draw. Needs the renderer's context current.
class GlDrawPass {
public:
    // Compiles the surface program; on failure valid() is false and `error` holds the compiler's words.
    explicit GlDrawPass(std::string& error);
    ~GlDrawPass();
    GlDrawPass(const GlDrawPass&) = delete;
    GlDrawPass& operator=(const GlDrawPass&) = delete;

    bool valid() const { return surface_.valid(); }

    // Uploads the per-instance data of every draw (opaque ones first, then blended), for Run and the
    // shadow pass.
    void Prepare(const GlCameraDraws& draws);
    // Points the bound vertex array's per-instance attributes at the instances from `first` on.
    void BindInstances(std::size_t first) const;

    // After Prepare: `eye` and `forward` are the camera's position and view direction; `shadow`, when not
    // null, holds the first light's shadow map. Adds the draw calls issued and the triangles drawn to the
    // counters.
    void Run(const GlCameraDraws& draws, const Matrix4x4& viewProjection, Vector3 eye, Vector3 forward,
             const RenderSettings& settings, const GlShadowPass* shadow, long long& drawCalls,
             long long& triangles);

private:
    struct Uniforms;

    GlProgram surface_;
    std::unique_ptr<Uniforms> u_;
    unsigned instanceVbo_ = 0;
    std::vector<float> instances_;  // the camera's per-instance data, reused
};

}  // namespace rc
