#include "platform/render/GlDrawPass.h"

#include <array>
#include <cmath>
#include <cstring>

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
    const float det = a * A + b * B + c * C;
    const float s = std::abs(det) > 1e-12f ? 1.0f / det : 0.0f;
    // inverse = adj / det with adj = cofactor matrix transposed; its transpose is the cofactor matrix.
    // Column-major storage of the cofactor matrix [[A B C] [D E F] [G H I]].
    return {A * s, D * s, G * s, B * s, E * s, H * s, C * s, F * s, I * s};
}

}  // namespace

struct GlDrawPass::Uniforms {
    int viewProjection, textured, texture, lit, ambient, lightCount, directionalCount, lightMask;
    int lightType, lightPosition, lightDirection, lightColor, lightRange, lightCone;
    int cameraPosition, cameraForward, fogMode, fogColor, fogParams;
    int shadowed, shadowMatrix, shadowParams, shadowMap;
};

namespace {
constexpr int kInstanceFloats = 16 + 9 + 4;
}

GlDrawPass::GlDrawPass(std::string& error)
    : surface_(GlShaders::kSurfaceVertex, GlShaders::kSurfaceFragment, error) {
    if (!surface_.valid()) return;
    const GlProgram& s = surface_;
    u_ = std::make_unique<Uniforms>(Uniforms{s.Uniform("uViewProjection"),   s.Uniform("uTextured"),
                                             s.Uniform("uTexture"),          s.Uniform("uLit"),
                                             s.Uniform("uAmbient"),          s.Uniform("uLightCount"),
                                             s.Uniform("uDirectionalCount"), s.Uniform("uLightMask"),
                                             s.Uniform("uLightType"),        s.Uniform("uLightPosition"),
                                             s.Uniform("uLightDirection"),   s.Uniform("uLightColor"),
                                             s.Uniform("uLightRange"),       s.Uniform("uLightCone"),
                                             s.Uniform("uCameraPosition"),   s.Uniform("uCameraForward"),
                                             s.Uniform("uFogMode"),          s.Uniform("uFogColor"),
                                             s.Uniform("uFogParams"),        s.Uniform("uShadowed"),
                                             s.Uniform("uShadowMatrix"),     s.Uniform("uShadowParams"),
                                             s.Uniform("uShadowMap")});
    glGenBuffers(1, &instanceVbo_);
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
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances_.size() * sizeof(float)),
                 instances_.data(), GL_STREAM_DRAW);
}

void GlDrawPass::BindInstances(std::size_t first) const {
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    const GLsizei stride = kInstanceFloats * sizeof(float);
    const std::size_t base = first * kInstanceFloats * sizeof(float);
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
                     long long& drawCalls, long long& triangles) {
    surface_.Use();
    const Uniforms& u = *u_;
    glUniformMatrix4fv(u.viewProjection, 1, GL_FALSE, viewProjection.m.data());
    const Color ambient = settings.ambientLight;
    glUniform3f(u.ambient, ambient.r, ambient.g, ambient.b);
    glUniform3f(u.cameraPosition, eye.x, eye.y, eye.z);
    glUniform3f(u.cameraForward, forward.x, forward.y, forward.z);
    glUniform1i(u.fogMode, settings.fog ? static_cast<int>(settings.fogMode) : 0);
    glUniform3f(u.fogColor, settings.fogColor.r, settings.fogColor.g, settings.fogColor.b);
    glUniform3f(u.fogParams, settings.fogDensity, settings.fogStartDistance, settings.fogEndDistance);
    {
        constexpr int kMax = GlCameraDraws::kMaxLights;
        int types[kMax] = {};
        float positions[kMax * 3] = {}, directions[kMax * 3] = {}, colors[kMax * 3] = {};
        float ranges[kMax] = {}, cones[kMax * 2] = {};
        for (std::size_t i = 0; i < draws.lights.size(); ++i) {
            const GlCameraDraws::Light& l = draws.lights[i];
            types[i] = l.type;
            std::memcpy(positions + i * 3, &l.position, sizeof(float) * 3);
            const Vector3 dir = l.direction.Normalized();
            std::memcpy(directions + i * 3, &dir, sizeof(float) * 3);
            std::memcpy(colors + i * 3, &l.color, sizeof(float) * 3);
            ranges[i] = l.range;
            cones[i * 2] = l.cone[0];
            cones[i * 2 + 1] = l.cone[1];
        }
        const GLsizei n = static_cast<GLsizei>(draws.lights.size());
        glUniform1i(u.lightCount, n);
        glUniform1i(u.directionalCount, draws.directionalCount);
        glUniform1iv(u.lightType, n, types);
        glUniform3fv(u.lightPosition, n, positions);
        glUniform3fv(u.lightDirection, n, directions);
        glUniform3fv(u.lightColor, n, colors);
        glUniform1fv(u.lightRange, n, ranges);
        glUniform2fv(u.lightCone, n, cones);
    }
    glUniform1i(u.texture, 0);
    // The shadow sampler keeps a unit of its own: a unit may not serve two kinds of sampler.
    glUniform1i(u.shadowMap, 1);
    if (shadow) {
        glUniformMatrix4fv(u.shadowMatrix, 1, GL_FALSE, shadow->shadowMatrix().m.data());
        glUniform3f(u.shadowParams, shadow->normalOffset(), GlShadowPass::kDistance, 1 / GlShadowPass::kFade);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, shadow->texture());
    }
    glActiveTexture(GL_TEXTURE0);
    glDisable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);

    // Runs of draws that share everything but their matrices and colour become one instanced draw.
    auto sameLook = [](const Draw& a, const Draw& b) {
        return a.buffers == b.buffers && a.first == b.first && a.count == b.count && a.texture == b.texture &&
               a.lit == b.lit && a.lightMask == b.lightMask;
    };
    std::size_t instance = 0;
    bool shadowedNow = false;
    glUniform1i(u.shadowed, 0);
    auto issue = [&](const std::vector<Draw>& list) {
        for (std::size_t i = 0; i < list.size();) {
            std::size_t end = i + 1;
            while (end < list.size() && sameLook(list[i], list[end])) ++end;
            const Draw& d = list[i];
            glUniform1i(u.textured, d.texture != 0);
            glBindTexture(GL_TEXTURE_2D, d.texture);
            glUniform1i(u.lit, d.lit);
            glUniform1i(u.lightMask, draws.defaultSun ? 1 : d.lightMask);
            bool reached = false;
            if (shadow && d.lit)
                for (std::size_t k = i; k < end && !reached; ++k) reached = shadow->Reaches(list[k]);
            if (reached != shadowedNow) {
                glUniform1i(u.shadowed, reached);
                shadowedNow = reached;
            }
            glBindVertexArray(d.buffers->vao);
            BindInstances(instance);
            const auto count = static_cast<GLsizei>(end - i);
            glDrawElementsInstanced(GL_TRIANGLES, d.count, GL_UNSIGNED_INT,
                                    reinterpret_cast<void*>(static_cast<std::size_t>(d.first) * sizeof(int)),
                                    count);
            ++drawCalls;
            triangles += static_cast<long long>(d.count / 3) * count;
            instance += end - i;
            i = end;
        }
    };
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    issue(draws.opaque);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    issue(draws.blended);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

}  // namespace rc
