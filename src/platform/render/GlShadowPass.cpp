#include "platform/render/GlShadowPass.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Mathf.h"
#include "platform/render/Gl.h"
#include "platform/render/GlCameraDraws.h"
#include "platform/render/GlDrawPass.h"
#include "platform/render/GlMeshBuffers.h"
#include "platform/render/GlShaders.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Transform.h"

namespace rc {

GlShadowPass::GlShadowPass(std::string& error)
    : program_(GlShaders::kShadowVertex, GlShaders::kShadowFragment, error) {
    if (!program_.valid()) return;
    lightViewProjection_ = program_.Uniform("uLightViewProjection");
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    // 24-bit depth as unsigned ints: a depth texture both OpenGL 3.3 and OpenGL ES 3.0 take.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kMapSize, kMapSize, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture_, 0);
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        error = "the GL cannot draw into a depth texture for shadows";
        glDeleteFramebuffers(1, &fbo_);
        fbo_ = 0;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

GlShadowPass::~GlShadowPass() {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (texture_) glDeleteTextures(1, &texture_);
}

Matrix4x4 GlShadowPass::LightViewProjection(Vector3 direction, Vector3 centre, float radius) {
    const Vector3 f = direction.Normalized();
    const Vector3 helper = std::abs(f.y) < 0.99f ? Vector3::Up() : Vector3::Right();
    const Vector3 r = Vector3::Cross(helper, f).Normalized();
    const Vector3 u = Vector3::Cross(f, r);
    // Whole texels across the light's view, so that the map's samples stay where they were in the world.
    const float texel = 2 * radius / kMapSize;
    const float cr = Vector3::Dot(r, centre), cu = Vector3::Dot(u, centre);
    centre = centre + r * (std::floor(cr / texel) * texel - cr) + u * (std::floor(cu / texel) * texel - cu);
    const float zNear = -2 * radius, zFar = radius;  // relative to the centre, along the light
    const float k = 2 / (zFar - zNear);
    Matrix4x4 m = Matrix4x4::Identity();
    const Vector3 axes[3] = {r / radius, u / radius, f * k};
    const float offsets[3] = {0, 0, -zNear * k - 1};
    for (int row = 0; row < 3; ++row) {
        m(row, 0) = axes[row].x;
        m(row, 1) = axes[row].y;
        m(row, 2) = axes[row].z;
        m(row, 3) = -Vector3::Dot(axes[row], centre) + offsets[row];
    }
    return m;
}

bool GlShadowPass::Run(const GlCameraDraws& draws, const Camera& camera, GlDrawPass& drawPass) {
    if (!valid() || draws.directionalCount == 0) return false;
    auto casts = [&](const GlCameraDraws::Draw& d) {
        return d.castsShadow && (draws.defaultSun || (d.lightMask & 1));
    };
    if (std::none_of(draws.opaque.begin(), draws.opaque.end(), casts)) return false;

    // The slice of the view frustum that gets shadows, and a sphere around it.
    const Transform& t = camera.transform();
    const Vector3 eye = t.position(), forward = t.forward(), up = t.up(), right = t.right();
    const float nearD = camera.nearClipPlane, farD = std::min(camera.farClipPlane, kDistance);
    const float aspect = camera.aspect();
    Vector3 corners[8];
    for (int i = 0; i < 8; ++i) {
        const float d = i < 4 ? nearD : farD;
        const float h = camera.orthographic ? camera.orthographicSize
                                            : d * std::tan(camera.fieldOfView * 0.5f * Mathf::kDeg2Rad);
        corners[i] = eye + forward * d + up * (i & 1 ? h : -h) + right * (i & 2 ? h * aspect : -h * aspect);
    }
    Vector3 centre;
    for (const Vector3& c : corners) centre = centre + c / 8;
    float radius = 0;
    for (const Vector3& c : corners) radius = std::max(radius, Vector3::Distance(c, centre));
    radius = std::ceil(radius * 4) / 4;  // steady while the camera's lens is
    if (radius <= 0) return false;

    const Matrix4x4 lightViewProjection = LightViewProjection(draws.lights[0].direction, centre, radius);
    Matrix4x4 toMap = Matrix4x4::Identity();
    for (int row = 0; row < 3; ++row) {
        toMap(row, row) = 0.5f;
        toMap(row, 3) = 0.5f;
    }
    shadowMatrix_ = toMap * lightViewProjection;
    normalOffset_ = 1.5f * 2 * radius / kMapSize;

    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, kMapSize, kMapSize);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    // Depth pushed away from the light by the faces' slope, against acne on surfaces lit at a grazing angle.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 2);
    program_.Use();
    glUniformMatrix4fv(lightViewProjection_, 1, GL_FALSE, lightViewProjection.m.data());
    const std::vector<GlCameraDraws::Draw>& list = draws.opaque;
    for (std::size_t i = 0; i < list.size();) {
        std::size_t end = i + 1;
        const GlCameraDraws::Draw& d = list[i];
        while (end < list.size() && list[end].buffers == d.buffers && list[end].first == d.first &&
               list[end].count == d.count && casts(list[end]) == casts(d))
            ++end;
        if (casts(d)) {
            glBindVertexArray(d.buffers->vao);
            drawPass.BindInstances(i);
            glDrawElementsInstanced(GL_TRIANGLES, d.count, GL_UNSIGNED_INT,
                                    reinterpret_cast<void*>(static_cast<std::size_t>(d.first) * sizeof(int)),
                                    static_cast<GLsizei>(end - i));
        }
        i = end;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindVertexArray(0);
    return true;
}

}  // namespace rc
