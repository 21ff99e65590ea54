/*
 * Checks a triangle mesh, derives its normals and bounds, and generates the cube and sphere
 * primitives. The generated shapes fill vertices, normals and uv in step, so one index serves all
 * three. Their triangles wind so that the cross product RecalculateNormals takes points outwards.
 */
#include "platform/services/Mesh.h"

#include <algorithm>
#include <cmath>

#include "platform/core/PortableMath.h"

namespace rc {

bool Mesh::IsValid() const {
    if (triangles.size() % 3 != 0) return false;
    return std::all_of(triangles.begin(), triangles.end(),
                       [&](int i) { return i >= 0 && static_cast<std::size_t>(i) < vertices.size(); });
}

void Mesh::RecalculateNormals() {
    // A bad index leaves one zero normal per vertex, since the loop below reads vertices unchecked
    // and must not run.
    normals.assign(vertices.size(), Vector3::Zero());
    if (!IsValid()) return;
    for (std::size_t t = 0; t < triangles.size(); t += 3) {
        const auto a = static_cast<std::size_t>(triangles[t]), b = static_cast<std::size_t>(triangles[t + 1]),
                   c = static_cast<std::size_t>(triangles[t + 2]);
        // Clockwise triangles seen from the front face it in this left-handed space.
        const Vector3 n = Vector3::Cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
        // The cross product is as long as twice the triangle's area, so adding it unnormalised
        // lets larger triangles weigh more in a shared vertex.
        normals[a] += n;
        normals[b] += n;
        normals[c] += n;
    }
    for (Vector3& n : normals) n = n.Normalized();
}

Vector3 Mesh::BoundsMin() const {
    if (vertices.empty()) return Vector3::Zero();
    // Starting from a real vertex rather than zero keeps the origin out of the bounds of a mesh
    // that lies away from it.
    Vector3 m = vertices[0];
    for (const Vector3& v : vertices) m = Vector3::Min(m, v);
    return m;
}

Vector3 Mesh::BoundsMax() const {
    if (vertices.empty()) return Vector3::Zero();
    Vector3 m = vertices[0];
    for (const Vector3& v : vertices) m = Vector3::Max(m, v);
    return m;
}

Mesh Mesh::Cube() {
    Mesh m;
    m.name = "Cube";
    // Four vertices a face so that each face has its own normal.
    const Vector3 axes[6][3] = {{{0, 0, -1}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}},
                                {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
                                {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}}};
    for (const auto& face : axes) {
        const Vector3 n = face[0], u = face[1], v = face[2];
        const int base = static_cast<int>(m.vertices.size());
        // This corner order fits the axes table, where v x u equals n in each row, so 0, 1, 2 and
        // 0, 2, 3 face outwards.
        for (const auto& [su, sv] : {std::pair{-1.f, -1.f}, {-1.f, 1.f}, {1.f, 1.f}, {1.f, -1.f}}) {
            m.vertices.push_back((n + u * su + v * sv) * 0.5f);
            m.normals.push_back(n);
            m.uv.push_back({(su + 1) / 2, (sv + 1) / 2});
        }
        for (int i : {0, 1, 2, 0, 2, 3}) m.triangles.push_back(base + i);
    }
    return m;
}

Mesh Mesh::Sphere(int segments, int rings) {
    Mesh m;
    m.name = "Sphere";
    segments = std::max(segments, 3);
    rings = std::max(rings, 2);
    for (int r = 0; r <= rings; ++r) {
        const float phi = 3.14159265f * static_cast<float>(r) / static_cast<float>(rings);
        // The first column is repeated at the end of each ring so that u can run from 0 to 1: 16
        // segments make 17 vertices a ring.
        for (int s = 0; s <= segments; ++s) {
            const float theta = 2 * 3.14159265f * static_cast<float>(s) / static_cast<float>(segments);
            const Vector3 n{PortableMath::Sin(phi) * PortableMath::Cos(theta), PortableMath::Cos(phi),
                            PortableMath::Sin(phi) * PortableMath::Sin(theta)};
            m.vertices.push_back(n * 0.5f);
            m.normals.push_back(n);
            m.uv.push_back({static_cast<float>(s) / static_cast<float>(segments),
                            1 - static_cast<float>(r) / static_cast<float>(rings)});
        }
    }
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            // b lies one ring below a. At the top pole a and a + 1 coincide, so the first triangle
            // there has no area.
            const int a = r * (segments + 1) + s, b = a + segments + 1;
            for (int i : {a, a + 1, b, a + 1, b + 1, b}) m.triangles.push_back(i);
        }
    return m;
}

}  // namespace rc
