#include "platform/render/GlSortPass.h"

#include <gtest/gtest.h>

#include "platform/render/GlCameraDraws.h"
#include "platform/render/GlMeshBuffers.h"

namespace rc {
namespace {

// Two meshes whose GPU copies lie in memory in the opposite order to their upload: opaque draws must follow
// the upload (which follows the scene), not the addresses, or coplanar faces swap from run to run.
TEST(GlSortPassTest, OpaqueGroupsFollowTheUploadOrderNotTheAddresses) {
    GlMeshBuffers buffers[2];
    buffers[0].serial = 2;
    buffers[1].serial = 1;
    GlCameraDraws draws;
    for (GlMeshBuffers* b : {&buffers[0], &buffers[1], &buffers[0]})
        draws.opaque.push_back({b, 0, 36, {}, Color::White(), 0, true, 1, 0, 5});
    draws.opaque[2].distance = 1;  // the nearer of the two draws of the later mesh
    GlSortPass::Run(draws);
    EXPECT_EQ(draws.opaque[0].buffers, &buffers[1]);
    EXPECT_EQ(draws.opaque[1].buffers, &buffers[0]);
    EXPECT_EQ(draws.opaque[1].distance, 1) << "near to far within the group";
    EXPECT_EQ(draws.opaque[2].buffers, &buffers[0]);
}

}  // namespace
}  // namespace rc
