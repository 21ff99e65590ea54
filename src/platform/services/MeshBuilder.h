#pragma once

#include <string>
#include <vector>

#include "platform/core/Quaternion.h"
#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"
#include "platform/services/Mesh.h"

namespace rc {

// Puts a mesh together from solid parts (boxes, tapered cylinders and cones, extruded outlines), for the
// models that scenes build in code. Every flat face gets normals of its own, so edges stay sharp, while the
// round sides of cylinders and cones are smooth. Triangles face outwards: seen from outside, each winds as
// the engine's front faces do (the cross product of its first two edges points out of the part). Each part is
// placed by its centre and a rotation in the mesh's space.
class MeshBuilder {
public:
    explicit MeshBuilder(std::string name) { mesh_.name = std::move(name); }

    // A box of `size` (each side at least 0).
    MeshBuilder& Box(Vector3 centre, Vector3 size, Quaternion rotation = Quaternion::Identity());
    // A tapered cylinder along the part's y axis: `bottomRadius` at -height/2, `topRadius` at +height/2, both
    // ends closed. A zero radius makes that end a point (a cone). At least 3 segments around.
    MeshBuilder& Frustum(Vector3 centre, float bottomRadius, float topRadius, float height, int segments,
                         Quaternion rotation = Quaternion::Identity());
    MeshBuilder& Cylinder(Vector3 centre, float radius, float height, int segments,
                          Quaternion rotation = Quaternion::Identity()) {
        return Frustum(centre, radius, radius, height, segments, rotation);
    }
    MeshBuilder& Cone(Vector3 centre, float radius, float height, int segments,
                      Quaternion rotation = Quaternion::Identity()) {
        return Frustum(centre, radius, 0, height, segments, rotation);
    }
    // A convex outline in the part's x-y plane (either winding), extruded along z by `depth` around the
    // centre: a roof's gable, a fin, a ramp. An outline with fewer than three corners, or one that is not
    // convex, adds nothing and is reported by ok() and error().
    MeshBuilder& Prism(Vector3 centre, const std::vector<Vector2>& outline, float depth,
                       Quaternion rotation = Quaternion::Identity());

    // A pyramid over a convex outline in the part's x-y plane (either winding): the base at the centre, the
    // apex `height` out along z over the outline's centroid. A hip roof, a spire. Refused as Prism refuses.
    MeshBuilder& Pyramid(Vector3 centre, const std::vector<Vector2>& outline, float height,
                         Quaternion rotation = Quaternion::Identity());

    // False once a part was refused; error() then names the first refused part and why.
    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    int triangleCount() const { return static_cast<int>(mesh_.triangles.size() / 3); }
    const Mesh& mesh() const { return mesh_; }

private:
    struct Placement {
        Vector3 centre;
        Quaternion rotation;
        Vector3 Point(Vector3 local) const { return centre + rotation * local; }
    };
    int Vertex(const Placement& at, Vector3 local, Vector3 localNormal, Vector2 uv);
    // A triangle of three added vertices, wound so that it faces `outward` (in the mesh's space).
    void Triangle(int a, int b, int c, Vector3 outward);
    // A flat convex polygon of `corners` (in order around it) facing `localNormal`.
    void Face(const Placement& at, const std::vector<Vector3>& corners, Vector3 localNormal,
              const std::vector<Vector2>& uvs);
    void Refuse(std::string why);
    // The outline counter-clockwise, or empty (refused, named `part`) when it is not a convex polygon.
    std::vector<Vector2> ConvexRing(const char* part, const std::vector<Vector2>& outline);

    Mesh mesh_;
    std::string error_;
};

}  // namespace rc
