/*
 * Reorders a camera's two draw lists in place. Neighbouring opaque draws of one mesh and index
 * range are what the shadow pass joins into a single instanced call.
 */
#include "platform/render/GlSortPass.h"

#include <algorithm>

#include "platform/render/GlCameraDraws.h"
#include "platform/render/GlMeshBuffers.h"

namespace rc {

void GlSortPass::Run(GlCameraDraws& draws) {
    using Draw = GlCameraDraws::Draw;
    std::stable_sort(draws.blended.begin(), draws.blended.end(), [](const Draw& a, const Draw& b) {
        // Order outranks distance: (order 0, 5 away), (0, 9) and (1, 20) are drawn as 9, 5, 20.
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
        return a.distance > b.distance;
    });
    std::stable_sort(draws.opaque.begin(), draws.opaque.end(), [](const Draw& a, const Draw& b) {
        if (a.buffers != b.buffers) return a.buffers->serial < b.buffers->serial;
        if (a.first != b.first) return a.first < b.first;
        if (a.texture != b.texture) return a.texture < b.texture;
        if (a.lit != b.lit) return a.lit < b.lit;
        if (a.lightMask != b.lightMask) return a.lightMask < b.lightMask;
        return a.distance < b.distance;
    });
}

}  // namespace rc
