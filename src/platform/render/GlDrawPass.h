#pragma once

#include <functional>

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
// instanced draw. Each draw takes the form of the program that does only what it needs (lit or not,
// textured or not, shadowed or not, the scene's fog mode), compiled when first wanted. Needs the renderer's
// context current.
class GlDrawPass {
public:
    // Compiles the surface program; on failure valid() is false and `error` holds the compiler's words.
    explicit GlDrawPass(std::string& error);
    ~GlDrawPass();
    GlDrawPass(const GlDrawPass&) = delete;
    GlDrawPass& operator=(const GlDrawPass&) = delete;

    bool valid() const { return valid_; }

    // The forms of the surface program: lit, textured and shadowed as bits, then the fog mode (0..3).
    static constexpr int kForms = 32;
    static int Form(bool lit, bool textured, bool shadowed, int fogMode);
    // The switches ahead of the surface program's sources that make a form of it.
    static std::string Preamble(int form);

    // Uploads the per-instance data of every draw (opaque ones first, then blended), for Run and the
    // shadow pass.
    void Prepare(const GlCameraDraws& draws);
    // Points the bound vertex array's per-instance attributes at the instances from `first` on.
    void BindInstances(std::size_t first) const;

    // After Prepare: `eye` and `forward` are the camera's position and view direction; `shadow`, when not
    // null, holds the first light's shadow map. Adds the draw calls issued and the triangles drawn to the
    // counters. `afterOpaque`, when set, draws between the opaque and the blended draws (the sky, so that
    // it fills only the pixels nothing opaque covers, and what is see-through still shows it).
    void Run(const GlCameraDraws& draws, const Matrix4x4& viewProjection, Vector3 eye, Vector3 forward,
             const RenderSettings& settings, const GlShadowPass* shadow, long long& drawCalls,
             long long& triangles, const std::function<void()>& afterOpaque = {});

private:
    struct Uniforms;
    struct Program;

    static std::unique_ptr<Program> Build(int form, std::string& error);
    // The form's program, compiled on first use; null when it does not compile (said once in the log).
    Program* For(int form);

    std::unique_ptr<Program> programs_[kForms];
    bool failed_[kForms] = {};
    bool valid_ = false;
    long long runs_ = 0;
    unsigned instanceVbo_ = 0;
    std::vector<float> instances_;  // the camera's per-instance data, reused
};

}  // namespace rc
