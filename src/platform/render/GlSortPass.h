#pragma once

namespace rc {

struct GlCameraDraws;

// The second pass of a camera's picture: blended draws back to front within their sorting order (lower
// orders first); opaque draws grouped by what they share (mesh, index range, texture, lighting), each group
// near to far so that hidden surfaces fail the depth test early. Groups follow the order in which their
// meshes were first uploaded, never addresses, and both sorts are stable (draws that tie keep their scene
// order): the same run draws the same pixels every time.
class GlSortPass {
public:
    static void Run(GlCameraDraws& draws);
};

}  // namespace rc
