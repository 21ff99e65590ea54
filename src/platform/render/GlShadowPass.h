#pragma once

#include <string>
#include <vector>

#include "platform/core/Matrix4x4.h"
#include "platform/render/GlCameraDraws.h"
#include "platform/render/GlProgram.h"

namespace rc {

class Camera;
class GlDrawPass;

// The shadow map of a camera's picture: the depth of the opaque meshes as the first directional light sees
// them, over the part of the view nearer than kDistance (a sphere around that slice of the view frustum),
// narrowed to where the casters are, on whole texels so that still shadows do not crawl. Terrains, sprites
// and particles do not cast (a terrain's triangles would cost more than the rest of the frame); everything
// lit receives. The map is a depth texture compared in the surface shader (PCF). A map whose light, box and
// casters are as the last one drew them is kept rather than drawn again: on a CPU rasteriser each pass into
// a frame buffer of its own costs far more than its few draws. Needs the renderer's context current.
class GlShadowPass {
public:
    static constexpr int kMapSize = 1024;
    static constexpr float kDistance = 50;  // along the view
    static constexpr float kFade = 8;       // the shadow fades out over the last stretch

    // Compiles the depth program and makes the map; on failure valid() is false and `error` says why.
    explicit GlShadowPass(std::string& error);
    ~GlShadowPass();
    GlShadowPass(const GlShadowPass&) = delete;
    GlShadowPass& operator=(const GlShadowPass&) = delete;

    bool valid() const { return program_.valid() && complete_; }

    // Draws the casters among the camera's opaque draws, whose instances `drawPass` has uploaded. False
    // (and nothing drawn) when the first light is not directional or nothing casts. May leave the map's frame
    // buffer bound; adds the draw calls issued to `drawCalls`.
    bool Run(const GlCameraDraws& draws, const Camera& camera, GlDrawPass& drawPass, long long& drawCalls);

    // World to shadow map coordinates (x, y and depth in 0..1), as of the last Run that drew.
    const Matrix4x4& shadowMatrix() const { return shadowMatrix_; }
    // How far receivers are pushed toward the light before the lookup, in world units: 1.5 texels.
    float normalOffset() const { return normalOffset_; }
    unsigned texture() const { return textures_[current_]; }

    // The light's view and projection for a box given in the light's axes (LightAxes::Of) from `lo` to
    // `hi`: x and y across a square of whole texels around it, depth from lo.z to hi.z, all in -1..1.
    static Matrix4x4 LightViewProjection(Vector3 direction, Vector3 lo, Vector3 hi);

    // Axes across the light (right, up) and along it (forward, where it shines).
    struct LightAxes {
        Vector3 right, up, forward;
        static LightAxes Along(Vector3 direction);
        Vector3 Of(Vector3 world) const;  // a world point in these axes
        // The centre and half extents of a draw's bounds, as a box in these axes.
        void Box(const GlCameraDraws::Draw& d, Vector3& centre, Vector3& extent) const;
    };

    // Whether the draw's bounds reach into the map, as of the last Run that drew: draws outside it need
    // not look shadows up (on a CPU rasteriser the lookups cost as much as the rest of the lighting).
    bool Reaches(const GlCameraDraws::Draw& d) const;

private:
    GlProgram program_;
    int lightViewProjection_ = -1;
    // Cameras take the maps in turn: drawing into a map that an earlier picture still reads would make a
    // GL that queues its work (a CPU rasteriser, a tiler) wait for that picture to finish.
    static constexpr int kMaps = 3;
    unsigned fbos_[kMaps] = {}, textures_[kMaps] = {};
    int current_ = 0;
    bool complete_ = true;
    Matrix4x4 shadowMatrix_ = Matrix4x4::Identity();
    float normalOffset_ = 0;
    LightAxes axes_;
    Vector3 lo_, hi_;  // the map's box in axes_
    // What the current map was drawn from: the light's view and projection, then each caster's mesh copy
    // (serial and contents), index range and matrix. Reused from run to run.
    std::vector<float> drawnFrom_, key_;
};

}  // namespace rc
