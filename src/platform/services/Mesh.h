#pragma once

#include <string>
#include <vector>

#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"

namespace rc {

// Triangle geometry in an object's local space: three indices a triangle into `vertices`. Shared by renderers
// and mesh colliders.
struct Mesh {
    std::string name;
    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;  // one per vertex, or empty
    std::vector<Vector2> uv;       // one per vertex, or empty
    std::vector<int> triangles;

    // False when an index is out of range or the index count is not a multiple of three.
    bool IsValid() const;
    // Smooth per-vertex normals from the triangles (area-weighted).
    void RecalculateNormals();
    Vector3 BoundsMin() const;
    Vector3 BoundsMax() const;

    // A unit cube and a sphere of diameter 1 around the origin, as the primitives use.
    static Mesh Cube();
    static Mesh Sphere(int segments = 16, int rings = 12);
};

}  // namespace rc
