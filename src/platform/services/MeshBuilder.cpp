/*
 * Appends boxes, frustums, prisms and pyramids to one mesh, each placed by a centre and a
 * rotation. A part method checks its arguments first, so a refused part adds nothing, then works
 * out corners in the part's own space and hands them to Face or Vertex, which transform and store
 * them. Triangle settles the winding from an outward direction, so callers need not order corners
 * by facing. Parts that follow a refused one are still added, and error_ keeps the first reason.
 */
#include "platform/services/MeshBuilder.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "platform/core/PortableMath.h"

namespace rc {

namespace {

constexpr float kTau = 6.28318531f;

bool Finite(float v) {
    return std::isfinite(v);
}

std::string Number(float v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

}  // namespace

// Adds to the three arrays together, which keeps them at one entry per vertex. The normal is
// rotated but not moved, and normalised because Frustum passes side normals longer than 1 for
// tapered shapes.
int MeshBuilder::Vertex(const Placement& at, Vector3 local, Vector3 localNormal, Vector2 uv) {
    mesh_.vertices.push_back(at.Point(local));
    mesh_.normals.push_back((at.rotation * localNormal).Normalized());
    mesh_.uv.push_back(uv);
    return static_cast<int>(mesh_.vertices.size()) - 1;
}

void MeshBuilder::Triangle(int a, int b, int c, Vector3 outward) {
    const auto at = [&](int i) { return mesh_.vertices[static_cast<std::size_t>(i)]; };
    // Swapping two corners flips the facing. With a (0,0,0), b (1,0,0), c (0,1,0) and outward
    // (0,0,-1), the cross product is (0,0,1) and the dot -1, so the order becomes a, c, b. A
    // triangle without area gives 0 and keeps its order.
    if (Vector3::Dot(Vector3::Cross(at(b) - at(a), at(c) - at(a)), outward) < 0) std::swap(b, c);
    mesh_.triangles.insert(mesh_.triangles.end(), {a, b, c});
}

// Stores new vertices, so no normal is shared with a neighbouring face, and fans out from the
// first corner: five corners give 0-1-2, 0-2-3 and 0-3-4. The fan needs a convex polygon, and uvs
// needs an entry for each corner.
void MeshBuilder::Face(const Placement& at, const std::vector<Vector3>& corners, Vector3 localNormal,
                       const std::vector<Vector2>& uvs) {
    const int first = static_cast<int>(mesh_.vertices.size());
    for (std::size_t i = 0; i < corners.size(); ++i) Vertex(at, corners[i], localNormal, uvs[i]);
    const Vector3 outward = at.rotation * localNormal;
    for (int i = 1; i + 1 < static_cast<int>(corners.size()); ++i)
        Triangle(first, first + i, first + i + 1, outward);
}

void MeshBuilder::Refuse(std::string why) {
    if (error_.empty()) error_ = mesh_.name + ": " + std::move(why);
}

MeshBuilder& MeshBuilder::Box(Vector3 centre, Vector3 size, Quaternion rotation) {
    // NaN compares false with 0, so the finite test is what stops it. A side of 0 passes and gives
    // a flat box.
    for (float s : {size.x, size.y, size.z})
        if (!Finite(s) || s < 0) {
            Refuse("a box side of " + Number(s) + " (sides must be finite and at least 0)");
            return *this;
        }
    const Placement at{centre, rotation};
    const Vector3 h = size * 0.5f;
    // Each face by its normal and the two axes across it.
    const Vector3 faces[6][3] = {{{0, 0, -1}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}},
                                 {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
                                 {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}}};
    for (const auto& f : faces) {
        const Vector3 n = Vector3::Scale(f[0], h), u = Vector3::Scale(f[1], h), v = Vector3::Scale(f[2], h);
        // Takes the unit axis f[0] as the normal, because the scaled n has no length when that
        // side of the box is 0.
        Face(at, {n - u - v, n - u + v, n + u + v, n + u - v}, f[0], {{0, 0}, {0, 1}, {1, 1}, {1, 0}});
    }
    return *this;
}

MeshBuilder& MeshBuilder::Frustum(Vector3 centre, float bottomRadius, float topRadius, float height,
                                  int segments, Quaternion rotation) {
    for (float v : {bottomRadius, topRadius, height})
        if (!Finite(v) || v < 0) {
            Refuse("a cylinder radius or height of " + Number(v) + " (must be finite and at least 0)");
            return *this;
        }
    if (segments < 3) {
        Refuse("a cylinder of " + std::to_string(segments) + " segments (at least 3)");
        return *this;
    }
    const Placement at{centre, rotation};
    const float y0 = -height / 2, y1 = height / 2;
    // The side's normal leans toward the narrow end by the taper.
    const float lean = height > 0 ? (bottomRadius - topRadius) / height : 0;
    const auto around = [&](float angle, float radius, float y) {
        return Vector3{radius * PortableMath::Cos(angle), y, radius * PortableMath::Sin(angle)};
    };
    // For radii 2 and 1 and height 2, lean is 0.5; at angle 0 the normal (1, 0.5, 0) is
    // perpendicular to the slope (-1, 2, 0). Vertex brings it to unit length.
    const auto sideNormal = [&](float angle) {
        return Vector3{PortableMath::Cos(angle), lean, PortableMath::Sin(angle)};
    };
    const auto angleOf = [&](float i) { return kTau * i / static_cast<float>(segments); };
    const auto outwardAt = [&](float angle) { return (at.rotation * sideNormal(angle)).Normalized(); };
    // Neighbouring segments repeat the vertices on their common edge with the same normals, so the
    // shading stays smooth, while the last segment can end at u = 1 instead of jumping back to 0.
    for (int i = 0; i < segments; ++i) {
        const float a0 = angleOf(static_cast<float>(i)), a1 = angleOf(static_cast<float>(i + 1));
        const float u0 = static_cast<float>(i) / static_cast<float>(segments),
                    u1 = static_cast<float>(i + 1) / static_cast<float>(segments);
        const int b0 = Vertex(at, around(a0, bottomRadius, y0), sideNormal(a0), {u0, 0});
        const int b1 = Vertex(at, around(a1, bottomRadius, y0), sideNormal(a1), {u1, 0});
        const float mid = (a0 + a1) / 2;
        if (topRadius > 0) {
            const int t0 = Vertex(at, around(a0, topRadius, y1), sideNormal(a0), {u0, 1});
            const int t1 = Vertex(at, around(a1, topRadius, y1), sideNormal(a1), {u1, 1});
            // With a bottom radius of 0, b0 and b1 coincide and this triangle would have no area.
            if (bottomRadius > 0) Triangle(b0, t0, b1, outwardAt(mid));
            Triangle(b1, t0, t1, outwardAt(mid));
        } else if (bottomRadius > 0) {
            // A cone's tip is stored once per segment, since its normal differs from one segment
            // to the next.
            const int tip = Vertex(at, {0, y1, 0}, sideNormal(mid), {(u0 + u1) / 2, 1});
            Triangle(b0, tip, b1, outwardAt(mid));
        }
    }
    struct Cap {
        float radius, y;
        Vector3 normal;
    };
    // Caps go through Face and get vertices of their own, so the rim stays sharp. Both list the
    // ring in the same order, and Triangle turns the one that would face inwards.
    for (const auto& [radius, y, normal] :
         {Cap{bottomRadius, y0, Vector3::Down()}, Cap{topRadius, y1, Vector3::Up()}}) {
        if (radius <= 0) continue;
        std::vector<Vector3> ring;
        std::vector<Vector2> uvs;
        for (int i = 0; i < segments; ++i) {
            const float a = angleOf(static_cast<float>(i));
            ring.push_back(around(a, radius, y));
            uvs.push_back({0.5f + 0.5f * PortableMath::Cos(a), 0.5f + 0.5f * PortableMath::Sin(a)});
        }
        Face(at, ring, normal, uvs);
    }
    return *this;
}

std::vector<Vector2> MeshBuilder::ConvexRing(const char* part, const std::vector<Vector2>& outline) {
    const std::size_t n = outline.size();
    if (n < 3) {
        Refuse(std::string("a ") + part + " outline of " + std::to_string(n) + " corners (at least 3)");
        return {};
    }
    // Counter-clockwise from here on; convex means every corner turns the same way.
    float area = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const Vector2 p = outline[i], q = outline[(i + 1) % n];
        if (!Finite(p.x) || !Finite(p.y)) {
            Refuse(std::string("a ") + part + " corner of (" + Number(p.x) + ", " + Number(p.y) +
                   ") (must be finite)");
            return {};
        }
        // Shoelace sum, twice the signed area: the unit square taken counter-clockwise from the
        // origin gives 0 + 1 + 1 + 0 = 2, and a negative sum means clockwise.
        area += p.x * q.y - q.x * p.y;
    }
    if (area == 0) {
        Refuse(std::string("a ") + part + " outline that encloses no area");
        return {};
    }
    std::vector<Vector2> ring = outline;
    if (area < 0) std::reverse(ring.begin(), ring.end());
    for (std::size_t i = 0; i < n; ++i) {
        const Vector2 p = ring[i], q = ring[(i + 1) % n], r = ring[(i + 2) % n];
        // A turn the wrong way within rounding (of a nearly straight corner) still counts as convex.
        const float turn = (q.x - p.x) * (r.y - q.y) - (q.y - p.y) * (r.x - q.x);
        // turn is the product of both edge lengths and the sine of the angle between them, so
        // scaling the limit by the lengths makes the test independent of the outline's size. A
        // repeated corner gives 0 for both and passes.
        const float scale = std::hypot(q.x - p.x, q.y - p.y) * std::hypot(r.x - q.x, r.y - q.y);
        if (turn < -1e-5f * scale) {
            Refuse(std::string("a ") + part + " outline that is not convex at corner " +
                   std::to_string((i + 1) % n) + " (" + Number(q.x) + ", " + Number(q.y) + ")");
            return {};
        }
    }
    return ring;
}

MeshBuilder& MeshBuilder::Prism(Vector3 centre, const std::vector<Vector2>& outline, float depth,
                                Quaternion rotation) {
    if (!Finite(depth) || depth < 0) {
        Refuse("a prism depth of " + Number(depth) + " (must be finite and at least 0)");
        return *this;
    }
    const std::vector<Vector2> ring = ConvexRing("prism", outline);
    if (ring.empty()) return *this;
    const std::size_t n = ring.size();
    const Placement at{centre, rotation};
    const float z0 = -depth / 2, z1 = depth / 2;
    Vector2 lo = ring[0], hi = ring[0];
    for (const Vector2& p : ring) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    const auto capUv = [&](Vector2 p) {
        return Vector2{hi.x > lo.x ? (p.x - lo.x) / (hi.x - lo.x) : 0,
                       hi.y > lo.y ? (p.y - lo.y) / (hi.y - lo.y) : 0};
    };
    for (const auto& [z, normal] : {std::pair{z0, Vector3::Back()}, std::pair{z1, Vector3::Forward()}}) {
        std::vector<Vector3> corners;
        std::vector<Vector2> uvs;
        for (const Vector2& p : ring) {
            corners.push_back({p.x, p.y, z});
            uvs.push_back(capUv(p));
        }
        Face(at, corners, normal, uvs);
    }
    for (std::size_t i = 0; i < n; ++i) {
        const Vector2 p = ring[i], q = ring[(i + 1) % n];
        // A repeated corner makes an edge without length, which has no normal.
        if (p.x == q.x && p.y == q.y) continue;
        // Points to the right of the edge's direction, which is outside only because the ring is
        // counter-clockwise: the edge (0,0) to (1,0) gives (0,-1,0).
        const Vector3 out = Vector3{q.y - p.y, p.x - q.x, 0}.Normalized();
        Face(at, {{p.x, p.y, z0}, {q.x, q.y, z0}, {q.x, q.y, z1}, {p.x, p.y, z1}}, out,
             {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    }
    return *this;
}

MeshBuilder& MeshBuilder::Pyramid(Vector3 centre, const std::vector<Vector2>& outline, float height,
                                  Quaternion rotation) {
    if (!Finite(height) || height < 0) {
        Refuse("a pyramid height of " + Number(height) + " (must be finite and at least 0)");
        return *this;
    }
    const std::vector<Vector2> ring = ConvexRing("pyramid", outline);
    if (ring.empty()) return *this;
    const std::size_t n = ring.size();
    const Placement at{centre, rotation};
    // The mean of the corners lies inside a convex outline, which the orientation test below
    // relies on; the square (0,0), (2,0), (2,2), (0,2) gives (1,1).
    Vector2 mid{0, 0};
    for (const Vector2& p : ring)
        mid = {mid.x + p.x / static_cast<float>(n), mid.y + p.y / static_cast<float>(n)};
    std::vector<Vector3> base;
    std::vector<Vector2> uvs;
    for (const Vector2& p : ring) {
        base.push_back({p.x, p.y, 0});
        uvs.push_back({0.5f, 0.5f});
    }
    Face(at, base, Vector3::Back(), uvs);
    const Vector3 apex{mid.x, mid.y, height};
    for (std::size_t i = 0; i < n; ++i) {
        const Vector3 p = base[i], q = base[(i + 1) % n];
        const Vector3 normal = Vector3::Cross(q - p, apex - p);
        if (normal.SqrMagnitude() == 0) continue;  // a corner on a straight edge, or a flat pyramid's side
        // Oriented away from the base's inside, whatever the cross product's sign.
        const Vector3 edgeMid = (p + q) * 0.5f;
        // For a square base with corners at -1 and 1 and a height of 1, the edge (-1,-1,0) to
        // (1,-1,0) gives the normal (0,-2,2); its dot with (0,-1,0) is 2, so it is kept.
        const Vector3 outward =
            Vector3::Dot(normal, edgeMid - Vector3{mid.x, mid.y, 0}) >= 0 ? normal : -normal;
        Face(at, {p, q, apex}, outward.Normalized(), {{0, 0}, {1, 0}, {0.5f, 1}});
    }
    return *this;
}

}  // namespace rc
