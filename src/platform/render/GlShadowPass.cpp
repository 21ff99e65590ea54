/*
 * Draws the depth of the opaque casters, as the first light sees them, into one of a ring of depth
 * textures, and works out the matrix and offset with which lit surfaces look it up. Run fits a box
 * in the light's axes around the casters near the camera, turns it into a projection, and draws
 * only when that projection or the casters differ from the last drawing. It relies on the opaque
 * draws still being in the order in which their instances were uploaded. The box it stores is what
 * Reaches tests against afterwards.
 */
#include "platform/render/GlShadowPass.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/core/Mathf.h"
#include "platform/render/Gl.h"
#include "platform/render/GlCameraDraws.h"
#include "platform/render/GlDrawPass.h"
#include "platform/render/GlMeshBuffers.h"
#include "platform/render/GlShaders.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Transform.h"

namespace rc {

namespace {
Vector3 Abs(Vector3 v) {
    return {std::abs(v.x), std::abs(v.y), std::abs(v.z)};
}
}  // namespace

GlShadowPass::GlShadowPass(std::string& error)
    : program_(GlShaders::kShadowVertex, GlShaders::kShadowFragment, error) {
    // Leaving here keeps all the texture and frame buffer names at 0, which the destructor's
    // glDelete calls ignore.
    if (!program_.valid()) return;
    lightViewProjection_ = program_.Uniform("uLightViewProjection");
    glGenTextures(kMaps, textures_);
    glGenFramebuffers(kMaps, fbos_);
    for (int i = 0; i < kMaps; ++i) {
        glBindTexture(GL_TEXTURE_2D, textures_[i]);
        // 24-bit depth as unsigned ints: a depth texture both OpenGL 3.3 and OpenGL ES 3.0 take.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kMapSize, kMapSize, 0, GL_DEPTH_COMPONENT,
                     GL_UNSIGNED_INT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // A lookup now yields the outcome of "reference depth <= stored depth" (1 is lit) instead
        // of the depth, which is what the surface shader's sampler2DShadow needs; the linear
        // filter lets GL blend those outcomes.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glBindFramebuffer(GL_FRAMEBUFFER, fbos_[i]);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, textures_[i], 0);
        const GLenum none = GL_NONE;
        // There is no colour attachment, and desktop GL 3.3 counts a frame buffer as incomplete if
        // its draw or read buffer names a missing one.
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            error = "the GL cannot draw into a depth texture for shadows";
            complete_ = false;
        }
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

GlShadowPass::~GlShadowPass() {
    glDeleteFramebuffers(kMaps, fbos_);
    glDeleteTextures(kMaps, textures_);
}

Matrix4x4 GlShadowPass::LightViewProjection(Vector3 direction, Vector3 lo, Vector3 hi) {
    const LightAxes a = LightAxes::Along(direction);
    // A square of whole texels across, and its centre on whole texels, so that a steady scene keeps its
    // samples where they were in the world as the camera moves.
    const float side = std::ceil(std::max({hi.x - lo.x, hi.y - lo.y, 1e-3f}) * 8) / 8;
    const float texel = side / kMapSize;
    const float cx = std::round((lo.x + hi.x) * 0.5f / texel) * texel;
    const float cy = std::round((lo.y + hi.y) * 0.5f / texel) * texel;
    const float k = 2 / std::max(hi.z - lo.z, 1e-3f);
    Matrix4x4 m = Matrix4x4::Identity();
    const Vector3 axes[3] = {a.right * (2 / side), a.up * (2 / side), a.forward * k};
    // Depth is z * k - lo.z * k - 1: with lo.z = 2 and hi.z = 10, k is 0.25 and the offset -1.5,
    // so 2 maps to -1 and 10 to 1.
    const float offsets[3] = {-cx * 2 / side, -cy * 2 / side, -lo.z * k - 1};
    for (int row = 0; row < 3; ++row) {
        m(row, 0) = axes[row].x;
        m(row, 1) = axes[row].y;
        m(row, 2) = axes[row].z;
        m(row, 3) = offsets[row];
    }
    return m;
}

GlShadowPass::LightAxes GlShadowPass::LightAxes::Along(Vector3 direction) {
    LightAxes a;
    a.forward = direction.Normalized();
    // A light shining almost straight up or down is nearly parallel to Up, and their cross product
    // would be too short to normalise well, so Right stands in.
    const Vector3 helper = std::abs(a.forward.y) < 0.99f ? Vector3::Up() : Vector3::Right();
    a.right = Vector3::Cross(helper, a.forward).Normalized();
    a.up = Vector3::Cross(a.forward, a.right);
    return a;
}

Vector3 GlShadowPass::LightAxes::Of(Vector3 world) const {
    return {Vector3::Dot(right, world), Vector3::Dot(up, world), Vector3::Dot(forward, world)};
}

void GlShadowPass::LightAxes::Box(const GlCameraDraws::Draw& d, Vector3& centre, Vector3& extent) const {
    const Vector3 half = (d.buffers->boundsMax - d.buffers->boundsMin) * 0.5f;
    const Vector3 mid = d.model.MultiplyPoint3x4((d.buffers->boundsMin + d.buffers->boundsMax) * 0.5f);
    Vector3 world;  // the world box's half extents
    for (int row = 0; row < 3; ++row) {
        // The absolute values add up the reach of each local axis whichever way the matrix turns
        // it, so the box still encloses the rotated or scaled bounds. Boxing it again in the
        // light's axes below can only make it larger, never cut anything off.
        const float e = std::abs(d.model(row, 0)) * half.x + std::abs(d.model(row, 1)) * half.y +
                        std::abs(d.model(row, 2)) * half.z;
        (row == 0 ? world.x : row == 1 ? world.y : world.z) = e;
    }
    centre = Of(mid);
    extent = Vector3(Vector3::Dot(Abs(right), world), Vector3::Dot(Abs(up), world),
                     Vector3::Dot(Abs(forward), world));
}

bool GlShadowPass::Reaches(const GlCameraDraws::Draw& d) const {
    Vector3 c, extent;
    axes_.Box(d, c, extent);
    // A draw wholly nearer the light than lo_.z has no caster in front of it. There is no test
    // against hi_.z, so draws beyond the far side still count as reaching.
    return c.x + extent.x > lo_.x && c.x - extent.x < hi_.x && c.y + extent.y > lo_.y &&
           c.y - extent.y < hi_.y && c.z + extent.z > lo_.z;
}

bool GlShadowPass::Run(const GlCameraDraws& draws, const Camera& camera, GlDrawPass& drawPass,
                       long long& drawCalls) {
    if (!valid() || draws.directionalCount == 0) return false;
    auto casts = [&](const GlCameraDraws::Draw& d) {
        // Bit 0 of a draw's mask stands for lights[0], the light this map belongs to.
        return d.castsShadow && (draws.defaultSun || (d.lightMask & 1));
    };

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
        // Bit 0 of i picks top or bottom, bit 1 right or left, and i < 4 the near plane. At 60
        // degrees and d = 50, h is 50 * tan(30°), about 28.9.
        corners[i] = eye + forward * d + up * (i & 1 ? h : -h) + right * (i & 2 ? h * aspect : -h * aspect);
    }
    Vector3 centre;
    for (const Vector3& c : corners) centre = centre + c / 8;
    // The sphere's radius depends on the lens and clip distances but not on where the camera
    // looks, so turning the camera does not resize it.
    float radius = 0;
    for (const Vector3& c : corners) radius = std::max(radius, Vector3::Distance(c, centre));

    // The map covers, across the light, the casters' bounds within that sphere (their shadows fall along
    // the light, so they lie within it too), and in depth from the nearest caster to the sphere's far side:
    // a truck alone gets the whole map.
    const LightAxes axes = LightAxes::Along(draws.lights[0].direction);
    const Vector3 sphere = axes.Of(centre);
    constexpr float kHuge = 1e30f;
    Vector3 lo(kHuge, kHuge, kHuge), hi(-kHuge, -kHuge, -kHuge);
    for (const GlCameraDraws::Draw& d : draws.opaque) {
        if (!casts(d)) continue;
        Vector3 c, extent;
        axes.Box(d, c, extent);
        lo = Vector3(std::min(lo.x, c.x - extent.x), std::min(lo.y, c.y - extent.y),
                     std::min(lo.z, c.z - extent.z));
        hi = Vector3(std::max(hi.x, c.x + extent.x), std::max(hi.y, c.y + extent.y),
                     std::max(hi.z, c.z + extent.z));
    }
    // lo.z is left unclamped because a caster between the light and the sphere still throws its
    // shadow in. hi.z ignores the casters' own far side, since the receivers behind them need
    // depths in range too.
    lo = Vector3(std::max(lo.x, sphere.x - radius), std::max(lo.y, sphere.y - radius), lo.z);
    hi = Vector3(std::min(hi.x, sphere.x + radius), std::min(hi.y, sphere.y + radius), sphere.z + radius);
    // Without any caster, lo is still 1e30 and hi.x and hi.y -1e30, so this test catches that case
    // as well.
    if (lo.x >= hi.x || lo.y >= hi.y || lo.z >= hi.z) return false;  // nothing casts into the slice
    axes_ = axes;
    lo_ = lo;
    hi_ = hi;
    lo.z -= 0.5f;  // room for the slope offset

    const Matrix4x4 lightViewProjection = LightViewProjection(draws.lights[0].direction, lo, hi);
    Matrix4x4 toMap = Matrix4x4::Identity();
    for (int row = 0; row < 3; ++row) {
        // Halving and adding a half takes -1..1 to the 0..1 of texture coordinates and stored
        // depth.
        toMap(row, row) = 0.5f;
        toMap(row, 3) = 0.5f;
    }
    shadowMatrix_ = toMap * lightViewProjection;
    // 1.5 texels: the map's first row is the light's right axis scaled to 2 / side, whatever way it points.
    const float across =
        Vector3(lightViewProjection(0, 0), lightViewProjection(0, 1), lightViewProjection(0, 2)).Magnitude();
    // 2 / across gives back the side of the square: for a side of 16, across is 0.125 and the
    // offset 1.5 * 16 / 1024, about 0.023.
    normalOffset_ = 1.5f * 2 / across / kMapSize;

    // The same light, box and casters draw the same map: keep the one there is.
    key_.assign(lightViewProjection.m.begin(), lightViewProjection.m.end());
    for (const GlCameraDraws::Draw& d : draws.opaque) {
        if (!casts(d)) continue;
        for (uint64_t v : {d.buffers->serial, d.buffers->hash})
            for (int shift = 0; shift < 64; shift += 16)  // in pieces that a float holds exactly
                key_.push_back(static_cast<float>((v >> shift) & 0xffff));
        key_.insert(key_.end(), {static_cast<float>(d.first), static_cast<float>(d.count)});
        key_.insert(key_.end(), d.model.m.begin(), d.model.m.end());
    }
    if (key_ == drawnFrom_) return true;
    // The swap hands the old vector to key_, so its storage serves the next run.
    drawnFrom_.swap(key_);

    // The ring advances only when something is drawn; a kept map stays current, and texture() goes
    // on returning it.
    current_ = (current_ + 1) % kMaps;
    glBindFramebuffer(GL_FRAMEBUFFER, fbos_[current_]);
    glViewport(0, 0, kMapSize, kMapSize);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    // glClear obeys the depth mask and the scissor, so both have to be set before it or old depth
    // could survive.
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
        // Neighbours with the same mesh and index range become one instanced call; texture and
        // lighting do not matter for depth. If the third of five equal draws does not cast, the
        // runs are 0-1, 2 and 3-4, giving two calls.
        while (end < list.size() && list[end].buffers == d.buffers && list[end].first == d.first &&
               list[end].count == d.count && casts(list[end]) == casts(d))
            ++end;
        if (casts(d)) {
            glBindVertexArray(d.buffers->vao);
            // The list index doubles as the index of the first instance, so reordering the list
            // after the upload would pair meshes with the wrong matrices.
            drawPass.BindInstances(i);
            glDrawElementsInstanced(GL_TRIANGLES, d.count, GL_UNSIGNED_INT,
                                    reinterpret_cast<void*>(static_cast<std::size_t>(d.first) * sizeof(int)),
                                    static_cast<GLsizei>(end - i));
            ++drawCalls;
        }
        i = end;
    }
    // Viewport, depth, scissor and blend state stay as set above, so what draws next has to set
    // its own.
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindVertexArray(0);
    return true;
}

}  // namespace rc
