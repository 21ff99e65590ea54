/*
 * Builds solids with MeshBuilder and judges the resulting triangles by geometry instead of by
 * expected vertex lists. The enclosed volume is summed from the triangles and compared with a
 * formula, and each face and normal is checked for its outward direction. Two further tests check
 * that parts add up in one mesh and that a refused part leaves an error and an empty mesh.
 */
#include "platform/services/MeshBuilder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace rc {
namespace {

// Position of one corner of triangle t. Each triangle takes three entries in a row of the index
// list, so corner 2 of triangle 4 is entry 14. Neither index is checked.
Vector3 At(const Mesh& m, int t, int corner) {
    return m.vertices[static_cast<std::size_t>(m.triangles[static_cast<std::size_t>(t * 3 + corner)])];
}

// The volume a closed mesh encloses, positive when its triangles face outwards.
float SignedVolume(const Mesh& m) {
    // Each triangle and the origin span a tetrahedron, and the dot and cross product give six
    // times its signed volume. Over a closed surface the parts outside the solid cancel, so the
    // origin may lie anywhere. A reversed triangle changes the sum.
    float v = 0;
    for (int t = 0; t < static_cast<int>(m.triangles.size() / 3); ++t)
        v += Vector3::Dot(At(m, t, 0), Vector3::Cross(At(m, t, 1) - At(m, t, 0), At(m, t, 2) - At(m, t, 0)));
    return v / 6;
}

// A regular polygon with its corners at distance r is n triangles of area r * r * sin(2 pi / n) /
// 2. For n = 8 and r = 0.5 that is about 0.707, less than the circle's 0.785, because a round part
// is a polygon in the mesh.
float PolygonArea(int n, float r) {
    return 0.5f * static_cast<float>(n) * r * r * std::sin(6.2831853f / static_cast<float>(n));
}

// One part to build and what must hold for it. The facing check relies on the solid being convex
// and on `centre` lying strictly inside it.
struct SolidCase {
    const char* name;
    std::function<void(MeshBuilder&)> build;
    Vector3 centre;  // inside the solid: every face looks away from it
    float volume;    // what the closed surface encloses
    bool flat;       // every vertex normal is its face's normal
};

// Each part is a closed convex solid whose triangles all face outwards (the engine's front faces) and whose
// normals agree with them: flat parts exactly, the round sides of cylinders and cones within their segment.
TEST(MeshBuilderTest, PartsAreClosedSolidsFacingOutwards) {
    // Turning a part must not change its volume or which way its faces look, so the turned cases
    // keep the plain formulas.
    const Quaternion tilt = Quaternion::Euler(30, 45, 10);
    const std::vector<SolidCase> cases = {
        {"box",
         [](MeshBuilder& b) {
             b.Box({1, 2, 3}, {2, 1, 4});
         },
         {1, 2, 3},
         8,
         true},
        {"turned box",
         [&](MeshBuilder& b) {
             b.Box({0, 1, 0}, {1, 2, 3}, tilt);
         },
         {0, 1, 0},
         6,
         true},
        {"cylinder",
         [](MeshBuilder& b) {
             b.Cylinder({0, 0, 5}, 0.5f, 2, 8);
         },
         {0, 0, 5},
         PolygonArea(8, 0.5f) * 2,
         false},
        {"cone on its side",
         [](MeshBuilder& b) {
             b.Cone({2, 0, 0}, 1, 3, 12, Quaternion::Euler(90, 0, 0));
         },
         {2, 0, 0},
         PolygonArea(12, 1) * 3 / 3,
         false},
        {"frustum",
         [](MeshBuilder& b) {
             // Volume of a frustum: height / 3 times the sum of both end areas and the root of
             // their product.
             b.Frustum({0, 0, 0}, 1, 0.5f, 2, 6);
         },
         {0, 0, 0},
         2.0f / 3 *
             (PolygonArea(6, 1) + PolygonArea(6, 0.5f) + std::sqrt(PolygonArea(6, 1) * PolygonArea(6, 0.5f))),
         false},
        {"gable, counter-clockwise",
         [](MeshBuilder& b) {
             // The triangle has base 2 and height 1, so area 1, and depth 4 gives volume 4. The
             // next case lists its corners the other way round and must still face outwards.
             b.Prism({0, 0, 0}, {{-1, 0}, {1, 0}, {0, 1}}, 4);
         },
         {0, 0.3f, 0},
         4,
         true},
        {"gable, clockwise, turned",
         [&](MeshBuilder& b) {
             b.Prism({3, 0, 0}, {{0, 1}, {1, 0}, {-1, 0}}, 4, tilt);
         },
         Vector3{3, 0, 0} + tilt * Vector3{0, 0.3f, 0}, 4, true},
        {"hip roof",
         [](MeshBuilder& b) {
             // Base 2 by 2 and height 3 give 4 * 3 / 3 = 4. The centre sits at a quarter of the
             // height, 0.75.
             b.Pyramid({0, 0, 0}, {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}, 3);
         },
         {0, 0, 0.75f},
         4,
         true},
        {"spire, clockwise, turned",
         [&](MeshBuilder& b) {
             // The base triangle has area 2. Its centroid is at y = -1/3, and a quarter of the
             // height 2 gives z = 0.5, both turned with the part.
             b.Pyramid({0, 5, 0}, {{0, 1}, {1, -1}, {-1, -1}}, 2, tilt);
         },
         Vector3{0, 5, 0} + tilt * Vector3{0, -1.0f / 3, 0.5f}, 2.0f * 2 / 3, true},
    };
    for (const SolidCase& c : cases) {
        SCOPED_TRACE(c.name);
        MeshBuilder builder("part");
        c.build(builder);
        ASSERT_TRUE(builder.ok()) << builder.error();
        const Mesh& m = builder.mesh();
        ASSERT_TRUE(m.IsValid());
        ASSERT_EQ(m.normals.size(), m.vertices.size());
        ASSERT_EQ(m.uv.size(), m.vertices.size());
        EXPECT_NEAR(SignedVolume(m), c.volume, 1e-3f * c.volume);
        for (int t = 0; t < builder.triangleCount(); ++t) {
            const Vector3 a = At(m, t, 0), b = At(m, t, 1), cc = At(m, t, 2);
            const Vector3 face = Vector3::Cross(b - a, cc - a).Normalized();
            // In a convex solid the way from an inner point to the middle of a face goes outwards,
            // so a positive product means the face looks out.
            EXPECT_GT(Vector3::Dot(face, (a + b + cc) / 3 - c.centre), 0) << "triangle " << t;
            for (int k = 0; k < 3; ++k) {
                const Vector3 n =
                    m.normals[static_cast<std::size_t>(m.triangles[static_cast<std::size_t>(t * 3 + k)])];
                EXPECT_NEAR(n.Magnitude(), 1, 1e-4f);
                // Round sides share smoothed normals, which lean away from the flat face. With six
                // segments a corner is 30 degrees round from the middle of its face, a cosine of
                // about 0.87, so 0.7 leaves room.
                if (c.flat)
                    EXPECT_GT(Vector3::Dot(n, face), 0.9999f) << "triangle " << t;
                else
                    EXPECT_GT(Vector3::Dot(n, face), 0.7f) << "triangle " << t;
            }
        }
    }
}

// Parts add to one mesh; their triangles keep to their own vertices.
TEST(MeshBuilderTest, PartsAddUp) {
    MeshBuilder builder("truck");
    builder.Box({0, 0, 0}, {1, 1, 1}).Cylinder({3, 0, 0}, 0.5f, 1, 10);
    // 12 for the box, two for each of the 10 sides, and 10 - 2 = 8 for each of the two end caps:
    // 48 in all.
    EXPECT_EQ(builder.triangleCount(), 12 + 10 * 2 + 2 * 8);
    EXPECT_NEAR(SignedVolume(builder.mesh()), 1 + PolygonArea(10, 0.5f), 1e-3f);
}

// A part that cannot be made adds nothing and says which value was wrong.
TEST(MeshBuilderTest, RefusesPartsThatCannotBeMade) {
    // `named` is a piece of text the error must contain, so that the message points to the
    // offending value.
    struct Case {
        std::function<void(MeshBuilder&)> build;
        const char* named;
    };
    const std::vector<Case> cases = {
        {[](MeshBuilder& b) {
             b.Box({0, 0, 0}, {1, -2, 1});
         },
         "-2"},
        {[](MeshBuilder& b) {
             b.Box({0, 0, 0}, {1, std::nanf(""), 1});
         },
         "nan"},
        {[](MeshBuilder& b) {
             b.Cylinder({0, 0, 0}, 1, 1, 2);
         },
         "2 segments"},
        {[](MeshBuilder& b) {
             b.Frustum({0, 0, 0}, 1, -0.5f, 1, 8);
         },
         "-0.5"},
        {[](MeshBuilder& b) {
             b.Prism({0, 0, 0}, {{0, 0}, {1, 1}}, 1);
         },
         "2 corners"},
        {[](MeshBuilder& b) {
             b.Prism({0, 0, 0}, {{0, 0}, {1, 0}, {2, 0}}, 1);
         },
         "no area"},
        {[](MeshBuilder& b) {
             // The corner (1, 0.5) dents the outline inwards. Only convex outlines are accepted,
             // and the message names that corner.
             b.Prism({0, 0, 0}, {{0, 0}, {2, 0}, {1, 0.5f}, {2, 2}, {0, 2}}, 1);
         },
         "(1, 0.5)"},
        {[](MeshBuilder& b) {
             b.Prism({0, 0, 0}, {{0, 0}, {1, 0}, {0, 1}}, -1);
         },
         "-1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.named);
        MeshBuilder builder("bad");
        c.build(builder);
        EXPECT_FALSE(builder.ok());
        EXPECT_NE(builder.error().find(c.named), std::string::npos) << builder.error();
        // A search backwards that starts at 0 can only match at the very start, so this checks
        // that the error begins with the mesh's name.
        EXPECT_EQ(builder.error().rfind("bad: ", 0), 0u) << builder.error();
        EXPECT_TRUE(builder.mesh().vertices.empty());
        EXPECT_TRUE(builder.mesh().triangles.empty());
    }
}

}  // namespace
}  // namespace rc
