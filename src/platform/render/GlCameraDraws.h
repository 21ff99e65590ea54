#pragma once

#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Matrix4x4.h"
#include "platform/core/Vector3.h"

namespace rc {

struct GlMeshBuffers;

// What one camera draws, as the gather pass finds it, the sort pass orders it and the draw pass issues it:
// the lights (directional ones first) and the draws, opaque and blended apart. Reused from camera to camera.
struct GlCameraDraws {
    static constexpr int kMaxLights = 8;

    struct Draw {
        const GlMeshBuffers* buffers;
        int first;  // index range
        int count;
        Matrix4x4 model;
        Color color;
        unsigned texture;
        bool lit;
        int lightMask;  // bit i: lights[i] lights it
        int sortingOrder;
        float distance;            // from the camera along its view, for back-to-front blending
        bool castsShadow = false;  // opaque meshes do
    };

    struct Light {
        int type;  // as the surface shader takes it: 0 spot, 1 directional, 2 point
        Vector3 position, direction, color;
        float range;
        float cone[2];  // cosines of the outer and inner half angles
        int cullingMask;
    };

    std::vector<Light> lights;
    int directionalCount = 0;
    bool defaultSun = false;  // the scene has no light: lights holds the built-in sun, lighting everything
    std::vector<Draw> opaque;
    std::vector<Draw> blended;

    void Clear() {
        lights.clear();
        directionalCount = 0;
        defaultSun = false;
        opaque.clear();
        blended.clear();
    }
};

}  // namespace rc
