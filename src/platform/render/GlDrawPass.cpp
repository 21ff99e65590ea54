/*
 * Draws a camera's gathered meshes in instanced batches, with a separately compiled surface
 * program for each combination of lighting, texture, shadow and fog in use. Prepare must come
 * before Run with the same lists: it uploads one record per draw, opaque ones first, and Run
 * counts through the lists in that order to find each batch's records. Programs are built on first
 * need and remember the Run that last gave them camera uniforms, so switching back to one within a
 * Run uploads nothing again.
 */
#include "platform/render/GlDrawPass.h"

#include <array>
#include <cmath>
#include <cstring>

#include "platform/core/Log.h"
#include "platform/render/Gl.h"
#include "platform/render/GlCameraDraws.h"
#include "platform/render/GlMeshBuffers.h"
#include "platform/render/GlShaders.h"
#include "platform/render/GlShadowPass.h"
#include "platform/scene/RenderSettings.h"

namespace rc {

namespace {

using Draw = GlCameraDraws::Draw;

// The inverse transpose of the upper 3 x 3, column-major, for normals under non-uniform scale.
std::array<float, 9> NormalMatrix(const Matrix4x4& model) {
    const float a = model(0, 0), b = model(0, 1), c = model(0, 2);
    const float d = model(1, 0), e = model(1, 1), f = model(1, 2);
    const float g = model(2, 0), h = model(2, 1), i = model(2, 2);
    const float A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
    const float D = -(b * i - c * h), E = a * i - c * g, F = -(a * h - b * g);
    const float G = b * f - c * e, H = -(a * f - c * d), I = a * e - b * d;
    // Expands along the first row with the cofactors above. A scale of (2, 1, 1) gives A = 1, E =
    // 2, I = 2 and det = 2, so the result has 0.5, 1, 1 on its diagonal.
    const float det = a * A + b * B + c * C;
    // A flattened model, with a scale of 0 on an axis, gets zero normals instead of a division by
    // zero.
    const float s = std::abs(det) > 1e-12f ? 1.0f / det : 0.0f;
    // inverse = adj / det with adj = cofactor matrix transposed; its transpose is the cofactor matrix.
    // Column-major storage of the cofactor matrix [[A B C] [D E F] [G H I]].
    return {A * s, D * s, G * s, B * s, E * s, H * s, C * s, F * s, I * s};
}

}  // namespace

// Build fills this by position, and every field is an int, so a field moved here without its
// lookup there still compiles but sets the wrong uniform.
struct GlDrawPass::Uniforms {
    int viewProjection, texture, ambient, lightCount, directionalCount, lightMask;
    int lightType, lightPosition, lightDirection, lightColor, lightRange, lightCone;
    int cameraPosition, cameraForward, fogColor, fogParams;
    int shadowMatrix, shadowParams, shadowMap;
};

struct GlDrawPass::Program {
    GlProgram program;
    Uniforms u;
    long long run = -1;  // the Run whose camera's uniforms it holds
};

namespace {
// One instance record: model matrix, normal matrix, colour, 29 floats or 116 bytes. Prepare's
// writing order and the offsets in BindInstances must both match it.
constexpr int kInstanceFloats = 16 + 9 + 4;
// Three flag bits, then the fog mode in bits 3 and 4, so forms run from 0 to 31.
constexpr int kLit = 1, kTextured = 2, kShadowed = 4, kFogShift = 3;
}  // namespace

// Shadowed counts only together with lit, so that unlit draws do not split into two forms. Lit and
// textured with fog mode 2 is 1 | 2 | 16 = 19.
int GlDrawPass::Form(bool lit, bool textured, bool shadowed, int fogMode) {
    return (lit ? kLit : 0) | (textured ? kTextured : 0) | (lit && shadowed ? kShadowed : 0) |
           (fogMode & 3) << kFogShift;
}

// Each macro is defined in every form, as 0 when off, so shader code has to test its value and not
// whether it is defined. Form 19 yields LIT 1, TEXTURED 1, SHADOWED 0 and FOG_MODE 2.
std::string GlDrawPass::Preamble(int form) {
    auto flag = [&](const char* name, int bit) {
        return std::string("#define ") + name + ((form & bit) ? " 1\n" : " 0\n");
    };
    return flag("LIT", kLit) + flag("TEXTURED", kTextured) + flag("SHADOWED", kShadowed) +
           "#define FOG_MODE " + std::to_string((form >> kFogShift) & 3) + "\n";
}

GlDrawPass::GlDrawPass(std::string& error) {
    // The plainest lit form stands for them all: sources that do not compile fail here.
    const int form = Form(true, false, false, 0);
    programs_[form] = Build(form, error);
    valid_ = programs_[form] != nullptr;
    if (valid_) glGenBuffers(1, &instanceVbo_);
}

std::unique_ptr<GlDrawPass::Program> GlDrawPass::Build(int form, std::string& error) {
    auto p = std::make_unique<Program>();
    p->program = GlProgram(GlShaders::kSurfaceVertex, GlShaders::kSurfaceFragment, Preamble(form), error);
    if (!p->program.valid()) return nullptr;
    const GlProgram& s = p->program;
    p->u =
        Uniforms{s.Uniform("uViewProjection"), s.Uniform("uTexture"),          s.Uniform("uAmbient"),
                 s.Uniform("uLightCount"),     s.Uniform("uDirectionalCount"), s.Uniform("uLightMask"),
                 s.Uniform("uLightType"),      s.Uniform("uLightPosition"),    s.Uniform("uLightDirection"),
                 s.Uniform("uLightColor"),     s.Uniform("uLightRange"),       s.Uniform("uLightCone"),
                 s.Uniform("uCameraPosition"), s.Uniform("uCameraForward"),    s.Uniform("uFogColor"),
                 s.Uniform("uFogParams"),      s.Uniform("uShadowMatrix"),     s.Uniform("uShadowParams"),
                 s.Uniform("uShadowMap")};
    return p;
}

// Returns nullptr for a form that does not build. The failure is remembered, so later draws of
// that form neither compile it again nor repeat the log line.
GlDrawPass::Program* GlDrawPass::For(int form) {
    std::unique_ptr<Program>& slot = programs_[form];
    if (!slot && !failed_[form]) {
        std::string error;
        slot = Build(form, error);
        failed_[form] = !slot;
        if (!slot)
            Log::Error("renderer: form " + std::to_string(form) + " of the surface program does not build (" +
                       error + "); its draws are left out");
    }
    return slot.get();
}

GlDrawPass::~GlDrawPass() {
    if (instanceVbo_) glDeleteBuffers(1, &instanceVbo_);
}

void GlDrawPass::Prepare(const GlCameraDraws& draws) {
    instances_.clear();
    instances_.reserve((draws.opaque.size() + draws.blended.size()) * kInstanceFloats);
    for (const std::vector<Draw>* list : {&draws.opaque, &draws.blended})
        for (const Draw& d : *list) {
            instances_.insert(instances_.end(), d.model.m.begin(), d.model.m.end());
            const std::array<float, 9> normal = NormalMatrix(d.model);
            instances_.insert(instances_.end(), normal.begin(), normal.end());
            instances_.insert(instances_.end(), {d.color.r, d.color.g, d.color.b, d.color.a});
        }
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    // Replaces the buffer's whole contents, so each camera needs its own Prepare and Run before
    // the next camera's Prepare.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances_.size() * sizeof(float)),
                 instances_.data(), GL_STREAM_DRAW);
}

// Points the attributes at record `first`, because GL 3.3 core and ES 3.0 have no base instance
// for draws. The pointers go into the bound vertex array, so the mesh's must be bound before the
// call. Record 2 starts at byte 232, its normal matrix at 296 and its colour at 332.
void GlDrawPass::BindInstances(std::size_t first) const {
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    const GLsizei stride = kInstanceFloats * sizeof(float);
    const std::size_t base = first * kInstanceFloats * sizeof(float);
    // A matrix attribute takes one location per column: 4 to 7 for the model, 8 to 10 for the
    // normal matrix.
    for (GLuint k = 0; k < 4; ++k)
        glVertexAttribPointer(4 + k, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(base + k * 4 * sizeof(float)));
    for (GLuint k = 0; k < 3; ++k)
        glVertexAttribPointer(8 + k, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(base + (16 + k * 3) * sizeof(float)));
    glVertexAttribPointer(11, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(base + 25 * sizeof(float)));
}

void GlDrawPass::Run(const GlCameraDraws& draws, const Matrix4x4& viewProjection, Vector3 eye,
                     Vector3 forward, const RenderSettings& settings, const GlShadowPass* shadow,
                     long long& drawCalls, long long& triangles, const std::function<void()>& afterOpaque) {
    ++runs_;
    // The camera's lights, as the programs take them.
    constexpr int kMax = GlCameraDraws::kMaxLights;
    int types[kMax] = {};
    float positions[kMax * 3] = {}, directions[kMax * 3] = {}, colors[kMax * 3] = {};
    float ranges[kMax] = {}, cones[kMax * 2] = {};
    // The arrays hold kMaxLights entries, so the list must not be longer than that.
    for (std::size_t i = 0; i < draws.lights.size(); ++i) {
        const GlCameraDraws::Light& l = draws.lights[i];
        types[i] = l.type;
        // Relies on Vector3 being laid out as three consecutive floats.
        std::memcpy(positions + i * 3, &l.position, sizeof(float) * 3);
        const Vector3 dir = l.direction.Normalized();
        std::memcpy(directions + i * 3, &dir, sizeof(float) * 3);
        std::memcpy(colors + i * 3, &l.color, sizeof(float) * 3);
        ranges[i] = l.range;
        cones[i * 2] = l.cone[0];
        cones[i * 2 + 1] = l.cone[1];
    }
    const GLsizei lightCount = static_cast<GLsizei>(draws.lights.size());
    // Mode 0 stands for no fog, whatever mode the settings name while fog is off.
    const int fogMode = settings.fog ? static_cast<int>(settings.fogMode) : 0;

    // Makes the form's program current, with the camera's uniforms when it has not had them in this Run.
    Program* current = nullptr;
    auto use = [&](int form) -> Program* {
        Program* p = For(form);
        // A form that failed leaves `current` alone, so it still names the program that is bound.
        if (!p || p == current) return p;
        current = p;
        p->program.Use();
        // Uniform values stay with their program while others are in use, so one upload per Run is
        // enough.
        if (p->run == runs_) return p;
        p->run = runs_;
        const Uniforms& u = p->u;
        glUniformMatrix4fv(u.viewProjection, 1, GL_FALSE, viewProjection.m.data());
        glUniform1i(u.texture, 0);
        // The shadow sampler keeps a unit of its own: a unit may not serve two kinds of sampler.
        glUniform1i(u.shadowMap, 1);
        glUniform3f(u.cameraPosition, eye.x, eye.y, eye.z);
        glUniform3f(u.cameraForward, forward.x, forward.y, forward.z);
        if (form & kLit) {
            const Color ambient = settings.ambientLight;
            glUniform3f(u.ambient, ambient.r, ambient.g, ambient.b);
            glUniform1i(u.lightCount, lightCount);
            glUniform1i(u.directionalCount, draws.directionalCount);
            glUniform1iv(u.lightType, lightCount, types);
            glUniform3fv(u.lightPosition, lightCount, positions);
            glUniform3fv(u.lightDirection, lightCount, directions);
            glUniform3fv(u.lightColor, lightCount, colors);
            glUniform1fv(u.lightRange, lightCount, ranges);
            glUniform2fv(u.lightCone, lightCount, cones);
        }
        if (fogMode != 0) {
            glUniform3f(u.fogColor, settings.fogColor.r, settings.fogColor.g, settings.fogColor.b);
            glUniform3f(u.fogParams, settings.fogDensity, settings.fogStartDistance, settings.fogEndDistance);
        }
        if (shadow && (form & kShadowed)) {
            glUniformMatrix4fv(u.shadowMatrix, 1, GL_FALSE, shadow->shadowMatrix().m.data());
            glUniform3f(u.shadowParams, shadow->normalOffset(), GlShadowPass::kDistance,
                        1 / GlShadowPass::kFade);
        }
        return p;
    };

    if (shadow) {
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, shadow->texture());
    }
    // Left active from here on, as the draws below bind their textures without choosing a unit.
    glActiveTexture(GL_TEXTURE0);
    glDisable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);

    // Runs of draws that share everything but their matrices and colour become one instanced draw.
    auto sameLook = [](const Draw& a, const Draw& b) {
        // Only neighbours in the list are merged, and instances are drawn in record order, so the
        // sorted order survives batching.
        return a.buffers == b.buffers && a.first == b.first && a.count == b.count && a.texture == b.texture &&
               a.lit == b.lit && a.lightMask == b.lightMask;
    };
    // Runs on through both lists, because Prepare stored the blended records right after the
    // opaque ones.
    std::size_t instance = 0;
    unsigned boundTexture = ~0u;
    auto issue = [&](const std::vector<Draw>& list) {
        for (std::size_t i = 0; i < list.size();) {
            std::size_t end = i + 1;
            while (end < list.size() && sameLook(list[i], list[end])) ++end;
            const Draw& d = list[i];
            const std::size_t first = instance;
            // Advanced before a draw can be skipped for want of a program, or the later batches
            // would read the wrong records.
            instance += end - i;
            bool reached = false;
            // One instance that the shadow reaches puts its whole batch on the shadowed form.
            if (shadow && d.lit)
                for (std::size_t k = i; k < end && !reached; ++k) reached = shadow->Reaches(list[k]);
            const std::size_t from = i;
            // Also moved on before the `continue` below, which would otherwise repeat the same
            // batch forever.
            i = end;
            Program* p = use(Form(d.lit, d.texture != 0, reached, fogMode));
            if (!p) continue;
            if (d.texture != 0 && d.texture != boundTexture) {
                glBindTexture(GL_TEXTURE_2D, d.texture);
                boundTexture = d.texture;
            }
            // Set for every lit batch, as it differs between draws of one program. With the
            // built-in sun the mask is 1, which picks lights[0] whatever the draw's own mask says.
            if (d.lit) glUniform1i(p->u.lightMask, draws.defaultSun ? 1 : d.lightMask);
            glBindVertexArray(d.buffers->vao);
            BindInstances(first);
            const auto count = static_cast<GLsizei>(end - from);
            // The offset is in bytes: a range starting at index 36 begins at byte 144.
            glDrawElementsInstanced(GL_TRIANGLES, d.count, GL_UNSIGNED_INT,
                                    reinterpret_cast<void*>(static_cast<std::size_t>(d.first) * sizeof(int)),
                                    count);
            ++drawCalls;
            // 36 indices drawn for 10 instances add 120 triangles.
            triangles += static_cast<long long>(d.count / 3) * count;
        }
    };
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    issue(draws.opaque);
    if (afterOpaque) {
        afterOpaque();
        // It used programs, textures and depth state of its own.
        current = nullptr;
        boundTexture = ~0u;
        glActiveTexture(GL_TEXTURE0);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
    }
    glEnable(GL_BLEND);
    // Alpha has factors of its own so that coverage builds up: 0.5 drawn over 0.5 leaves 0.75,
    // where the colour factors would leave 0.5.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Blended surfaces are still hidden by opaque ones but write no depth, so they do not cut each
    // other out.
    glDepthMask(GL_FALSE);
    issue(draws.blended);
    // Turned back on because clearing the depth buffer obeys this mask too.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    // Keeps later index buffer bindings from changing the last mesh's vertex array.
    glBindVertexArray(0);
}

}  // namespace rc
