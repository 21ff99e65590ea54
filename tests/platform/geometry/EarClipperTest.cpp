#include "platform/geometry/EarClipper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "platform/geometry/DirectTriangulate.h"

namespace rc {
namespace {

using Indices = std::vector<int32_t>;
using Outline = std::vector<Vector2z>;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

TEST(EarClipperSign, OfANumberIsItsSignOrZeroWhereTheQuotientIsNotANumber) {
    struct Case {
        float n;
        int32_t expected;
    };
    for (const Case& c : {Case{0, 0}, Case{-0.0f, 0}, Case{-2.5f, -1}, Case{3, 1}, Case{1e-45f, 1},
                          Case{-3e38f, -1}, Case{kNaN, 0}, Case{kInf, 0}, Case{-kInf, 0}}) {
        EXPECT_EQ(EarClipper::Sign(c.n), c.expected) << c.n;
    }
}

TEST(EarClipperSign, OfThreePointsIsTheCrossProductAroundTheThird) {
    EXPECT_EQ(EarClipper::Sign({2, 0}, {0, 3}, {0, 0}), 6);  // counter-clockwise with z up
    EXPECT_EQ(EarClipper::Sign({0, 3}, {2, 0}, {0, 0}), -6);
    EXPECT_EQ(EarClipper::Sign({1, 1}, {3, 3}, {2, 2}), 0);
    EXPECT_EQ(EarClipper::Sign({5, 1}, {1, 4}, {1, 1}), 12);  // relative to p3, not to the origin
}

TEST(EarClipperIntersects, Triangle2CountsOnlyStrictlyInsidePoints) {
    const Vector2z a(0, 0), b(4, 0), c(0, 4);
    struct Case {
        Vector2z p;
        bool inside;
    };
    for (const Case& t :
         {Case{{1, 1}, true}, Case{{2, 0}, false}, Case{{2, 2}, false}, Case{{0, 0}, false},
          Case{{4, 0}, false}, Case{{3, 3}, false}, Case{{-1, 1}, false}, Case{{1, 5}, false}}) {
        EXPECT_EQ(EarClipper::IntersectsTriangle2(a, b, c, t.p), t.inside) << t.p.x << "," << t.p.z;
        EXPECT_EQ(EarClipper::IntersectsTriangle2(a, c, b, t.p), t.inside)
            << "clockwise " << t.p.x << "," << t.p.z;
    }
}

TEST(EarClipperIntersects, Triangle2TakesEveryPointOnTheLineOfAFlatTriangle) {
    const Vector2z a(0, 0), b(1, 1), c(2, 2);
    EXPECT_TRUE(EarClipper::IntersectsTriangle2(a, b, c, {0.5f, 0.5f}));
    EXPECT_TRUE(EarClipper::IntersectsTriangle2(a, b, c, {-7, -7}));  // beyond the ends, too
    EXPECT_FALSE(EarClipper::IntersectsTriangle2(a, b, c, {1, 0}));
}

TEST(EarClipperIntersects, TriangleCountsEdgePointsInsideAndAcceptsAllNonNegativeSigns) {
    const Vector2z a(0, 0), b(0, 4), c(4, 0);  // clockwise: Sign(P, X, Y) < 0 for interior points
    EXPECT_TRUE(EarClipper::IntersectsTriangle(a, b, c, {1, 1}));
    EXPECT_FALSE(EarClipper::IntersectsTriangle(a, b, c, {5, 5}));
    // On edge a-c one sign is 0, which counts as not negative, like all three signs outside the other way.
    EXPECT_FALSE(EarClipper::IntersectsTriangle(a, b, c, {2, 0}));
    EXPECT_TRUE(EarClipper::IntersectsTriangle(a, c, b, {1, 1}));
    EXPECT_TRUE(EarClipper::IntersectsTriangle(a, c, b, {2, 0}));
}

TEST(EarClipperReflex, OnlyAClockwiseTurnOfDefinedAngleIsReflex) {
    EXPECT_FALSE(EarClipper::IsReflex({0, 0}, {1, 0}, {1, 1}));  // left turn
    EXPECT_TRUE(EarClipper::IsReflex({0, 0}, {1, 0}, {1, -1}));  // right turn
    EXPECT_FALSE(EarClipper::IsReflex({0, 0}, {1, 0}, {2, 0}));  // straight
    EXPECT_FALSE(EarClipper::IsReflex({0, 0}, {1, 0}, {1, 0}));  // zero-length side: undefined turn
    EXPECT_FALSE(EarClipper::IsReflex({0, 0}, {1, 0}, {0, 0}));  // a full reversal turns neither way
}

// The listed outcomes of Triangulate, each checked against the direct procedure too.
struct Expected {
    std::string name;
    Outline points;
    Indices indices;
};

class TriangulateCases : public ::testing::TestWithParam<Expected> {};

TEST_P(TriangulateCases, GiveTheListedIndices) {
    const Expected& e = GetParam();
    EXPECT_EQ(EarClipper::Triangulate(e.points), e.indices);
    EXPECT_EQ(testing::DirectTriangulate(e.points), e.indices);
}

INSTANTIATE_TEST_SUITE_P(
    EarClipper, TriangulateCases,
    ::testing::Values(
        Expected{"Empty", {}, {}}, Expected{"OnePoint", {{1, 1}}, {}},
        Expected{"TwoPoints", {{0, 0}, {1, 0}}, {}},
        Expected{"TriangleCounterClockwise", {{0, 0}, {1, 0}, {0, 1}}, {2, 1, 0}},
        Expected{"TriangleClockwise", {{0, 0}, {0, 1}, {1, 0}}, {2, 1, 0}},
        // The ear at 1 goes first as (0, 1, 2); (0, 2, 3) remains.
        Expected{"SquareCounterClockwise", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {3, 2, 0, 2, 1, 0}},
        // No corner of a clockwise convex outline is an ear: only its first three vertices come back.
        Expected{"PentagonClockwise", {{0, 0}, {0, 2}, {2, 3}, {4, 2}, {4, 0}}, {2, 1, 0}},
        // Vertex 4 lies on edge 0-2 of the first ear (0, 1, 2) and on edge 0-2 of the next, (0, 2, 3).
        Expected{
            "VertexOnCandidateEdge", {{0, 0}, {2, 0}, {2, 2}, {0, 2}, {1, 1}}, {4, 3, 0, 3, 2, 0, 2, 1, 0}},
        // The straight corner at 1 is clipped first, as a triangle of no area.
        Expected{"StraightCorner", {{0, 0}, {1, 0}, {2, 0}, {2, 2}, {0, 2}}, {4, 3, 0, 3, 2, 0, 2, 1, 0}},
        // Vertex 5 on the same line blocks the straight corner at 1, so the ear at 2 goes first.
        Expected{"StraightCornerBlockedOnItsLine",
                 {{0, 0}, {1, 0}, {2, 0}, {2, 2}, {0, 2}, {-1, 0}},
                 {5, 4, 0, 4, 3, 0, 3, 1, 0, 3, 2, 1}},
        // Reflex vertex 4 sits inside the first candidate (0, 1, 2) and blocks it: (1, 2, 3) goes first.
        Expected{"ReflexVertexBlocks",
                 {{0, 0}, {4, 0}, {4, 4}, {2, 4}, {2, 1}, {0, 4}},
                 {5, 4, 0, 4, 1, 0, 4, 3, 1, 3, 2, 1}},
        // A repeated point is no obstacle: a point equal to a corner is not inside.
        Expected{"DuplicatePoint", {{0, 0}, {1, 0}, {1, 1}, {1, 1}, {0, 1}}, {4, 3, 0, 3, 2, 0, 2, 1, 0}}),
    [](const auto& info) { return info.param.name; });

// Outlines of every kind the road network may pass, and some it should not: the fast clipping must give
// exactly the direct procedure's indices on all of them.
class RandomOutlines : public ::testing::Test {
protected:
    std::mt19937 random{20240611};

    float Uniform(float lo, float hi) {
        return lo + (hi - lo) * static_cast<float>(random() >> 8) * 0x1p-24f;
    }
    int Below(int n) { return static_cast<int>(random() % static_cast<uint32_t>(n)); }

    // A simple counter-clockwise outline around the origin: sorted random angles, radii between rMin and 1.
    Outline StarShaped(int n, float rMin, float scale = 100) {
        std::vector<float> angles(n);
        for (float& a : angles) a = Uniform(0, 6.2831853f);
        std::sort(angles.begin(), angles.end());
        Outline points;
        for (const float a : angles) {
            const float r = scale * Uniform(rMin, 1);
            points.emplace_back(r * std::cos(a), r * std::sin(a));
        }
        return points;
    }

    // The same kind of outline on a coarse integer grid, where many corners become collinear or repeated.
    Outline OnGrid(int n) {
        Outline points = StarShaped(n, 0.3f, 6);
        for (Vector2z& p : points) p = {std::round(p.x), std::round(p.z)};
        return points;
    }

    // A rectangle-based outline with runs of collinear points along its sides and teeth cut into one side.
    Outline WithCollinearRuns() {
        Outline points;
        const int perSide = 2 + Below(6);
        const float w = static_cast<float>(perSide);
        for (int i = 0; i < perSide; ++i) points.emplace_back(static_cast<float>(i), 0.0f);
        for (int i = 0; i < perSide; ++i) points.emplace_back(w, static_cast<float>(i));
        for (int i = perSide; i > 0; --i) {
            points.emplace_back(static_cast<float>(i), w);
            if (Below(3) == 0) points.emplace_back(static_cast<float>(i) - 0.5f, w - 1 - Below(2));
        }
        for (int i = perSide; i > 0; --i) points.emplace_back(0.0f, static_cast<float>(i));
        return points;
    }

    void ExpectSameAsDirect(const Outline& points, const std::string& what) {
        ASSERT_EQ(EarClipper::Triangulate(points), testing::DirectTriangulate(points)) << what;
    }
};

TEST_F(RandomOutlines, ConvexAndConcaveInBothWindingsMatchTheDirectProcedure) {
    for (int round = 0; round < 300; ++round) {
        const int n = 3 + Below(60);
        Outline points = StarShaped(n, round % 3 == 0 ? 1.0f : 0.2f);  // every third one convex
        if (round % 2) std::reverse(points.begin(), points.end());
        std::rotate(points.begin(), points.begin() + Below(n), points.end());
        ExpectSameAsDirect(points, "round " + std::to_string(round));
    }
}

TEST_F(RandomOutlines, CollinearRunsAndRepeatedPointsMatchTheDirectProcedure) {
    for (int round = 0; round < 200; ++round) {
        Outline points = round % 2 ? OnGrid(4 + Below(40)) : WithCollinearRuns();
        for (int k = Below(3); k > 0; --k) {
            const int at = Below(static_cast<int>(points.size()));
            points.insert(points.begin() + at, points[at]);  // a repeated corner
        }
        ExpectSameAsDirect(points, "round " + std::to_string(round));
    }
}

TEST_F(RandomOutlines, ScatteredPointsThatAreNoOutlineMatchTheDirectProcedure) {
    for (int round = 0; round < 100; ++round) {
        Outline points(3 + Below(40));
        for (Vector2z& p : points) p = {Uniform(-10, 10), Uniform(-10, 10)};
        ExpectSameAsDirect(points, "round " + std::to_string(round));
    }
}

TEST_F(RandomOutlines, NearlyStraightOutlinesFarFromTheOriginMatchTheDirectProcedure) {
    // Where the float ear test rounds: long thin outlines of points barely off a slanted line, offset so far
    // that the coordinates keep few fractional bits.
    for (int round = 0; round < 100; ++round) {
        Outline points;
        const float offset = round % 2 ? 1e6f : 3e4f;
        const int n = 4 + Below(40);
        for (int i = 0; i < n; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(n);
            const float bump = (i % 2 ? 1 : -1) * Uniform(0, 1e-3f) * offset * 1e-6f;
            points.emplace_back(offset + 700 * t, offset + 300 * t + bump);
        }
        for (int i = 0; i < n / 3; ++i)
            points.emplace_back(offset + 700 * Uniform(0, 1), offset + 300 * Uniform(0, 1));
        ExpectSameAsDirect(points, "round " + std::to_string(round));
    }
}

TEST_F(RandomOutlines, PointsTheFloatTestCannotSortMatchTheDirectProcedure) {
    // NaN and infinite coordinates, and ones large enough for the test's products to overflow.
    for (const float odd : {kNaN, kInf, -kInf, 3e30f}) {
        for (int round = 0; round < 10; ++round) {
            Outline points = StarShaped(5 + Below(20), 0.2f);
            points[Below(static_cast<int>(points.size()))].x = odd;
            ExpectSameAsDirect(points, "odd " + std::to_string(odd) + " round " + std::to_string(round));
        }
    }
}

TEST_F(RandomOutlines, OutlinesOfSomeHundredPointsMatchTheDirectProcedure) {
    // Past the size where the search switches from testing every point to its tree of boxes: concave,
    // on a coarse grid with repeats, scattered, and nearly straight far from the origin.
    for (int round = 0; round < 24; ++round) {
        const int n = 130 + Below(100);
        Outline points;
        switch (round % 4) {
            case 0:
                points = StarShaped(n, 0.3f);
                break;
            case 1: {
                points = StarShaped(n, 0.3f, 12);
                for (Vector2z& p : points) p = {std::round(p.x), std::round(p.z)};
                break;
            }
            case 2:
                for (int i = 0; i < n; ++i) points.emplace_back(Uniform(-10, 10), Uniform(-10, 10));
                break;
            default:
                for (int i = 0; i < n; ++i) {
                    const float t = static_cast<float>(i) / static_cast<float>(n);
                    points.emplace_back(1e6f + 700 * t,
                                        1e6f + 300 * t + (i % 2 ? 1 : -1) * Uniform(0, 1e-3f));
                }
        }
        if (round % 8 >= 4) std::reverse(points.begin(), points.end());
        ExpectSameAsDirect(points, "round " + std::to_string(round));
    }
}

TEST_F(RandomOutlines, LongCombsWithCollinearRunsAndRepeatsInBothWindingsMatchTheDirectProcedure) {
    // Combs past the size where the search uses its tree: teeth of random height and width on a grid, so
    // that the feet of the teeth and the base run in collinear rows that thin ears from the first vertex
    // graze; some corners repeated, some combs clockwise or starting elsewhere.
    for (int round = 0; round < 24; ++round) {
        Outline points{{0, 0}};
        const int teeth = 40 + Below(80);
        const float right = 2.0f * static_cast<float>(teeth);
        for (int i = 1; i < round % 4; ++i) points.emplace_back(right * static_cast<float>(i) / 4, 0.0f);
        points.emplace_back(right, 0.0f);
        for (int j = teeth - 1; j >= 0; --j) {
            const float x = 2.0f * static_cast<float>(j);
            const float top = static_cast<float>(2 + Below(9));
            points.emplace_back(x + 1 + static_cast<float>(Below(2)) * 0.5f, top);
            points.emplace_back(x, top);
            if (j > 0) {
                points.emplace_back(x, 1.0f);
                points.emplace_back(x - 1, 1.0f);
            }
        }
        for (int k = Below(4); k > 0; --k) {
            const int at = Below(static_cast<int>(points.size()));
            points.insert(points.begin() + at, points[at]);
        }
        if (round % 3 == 1) std::reverse(points.begin(), points.end());
        if (round % 4 == 2)
            std::rotate(points.begin(), points.begin() + Below(static_cast<int>(points.size())),
                        points.end());
        ExpectSameAsDirect(points, "round " + std::to_string(round));
    }
}

TEST_F(RandomOutlines, LongSliversAtFloatPrecisionMatchTheDirectProcedure) {
    // Long outlines whose vertices zigzag along a slanted line by a few units in the last place of their
    // coordinates, far from the origin, closed by a wide arc: the float ear test rounds points just outside
    // the thin triangles inside them, which must block them as it does in the direct procedure.
    for (int round = 0; round < 16; ++round) {
        const float offset = round % 2 ? 1e5f : 4e3f;
        const int n = 140 + Below(200);
        Outline points;
        for (int i = 0; i < n; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(n);
            float x = offset + 900 * t;
            float z = offset + 400 * t;
            for (int k = Below(4); k > 0; --k) z = std::nextafter(z, i % 2 ? 1e30f : -1e30f);
            if (Below(5) == 0) x = std::nextafter(x, 1e30f);
            points.emplace_back(x, z);
            if (Below(9) == 0) points.push_back(points.back());  // a repeated point
        }
        // Around the line's middle from its far end back to its start.
        const float start = std::atan2(400.0f, 900.0f), radius = std::hypot(450.0f, 200.0f);
        for (int i = 1; i < 40; ++i) {
            const float a = start + 3.1415927f * static_cast<float>(i) / 40;
            points.emplace_back(offset + 450 + radius * std::cos(a), offset + 200 + radius * std::sin(a));
        }
        if (round % 4 == 3) std::reverse(points.begin(), points.end());
        ExpectSameAsDirect(points, "round " + std::to_string(round));
    }
}

TEST_F(RandomOutlines, LongOutlinesMatchTheDirectProcedure) {
    Outline circle;
    for (int i = 0; i < 1500; ++i) {
        const float t = 6.2831853f * static_cast<float>(i) / 1500;
        circle.emplace_back(100 * std::cos(t), 100 * std::sin(t));
    }
    ExpectSameAsDirect(circle, "circle");
    ExpectSameAsDirect(StarShaped(1500, 0.5f), "star");
}

TEST_F(RandomOutlines, ConvexOutlinesMatchTheDirectProcedure) {
    // Points on ellipses at sorted random angles: convex, some far from the origin where the float test
    // rounds coarsely, some with many corners that are nearly straight; every fourth one runs clockwise.
    for (int round = 0; round < 120; ++round) {
        const int n = 4 + Below(round % 5 == 0 ? 400 : 60);
        const float offset = round % 3 == 0 ? 0.0f : round % 3 == 1 ? 2e4f : 3e6f;
        const float rx = Uniform(0.5f, 500), rz = rx * Uniform(0.05f, 2);
        std::vector<float> angles(n);
        for (float& a : angles) a = Uniform(0, 6.2831853f);
        std::sort(angles.begin(), angles.end());
        Outline points;
        for (const float a : angles)
            points.emplace_back(offset + rx * std::cos(a), offset + rz * std::sin(a));
        if (round % 4 == 3) std::reverse(points.begin(), points.end());
        std::rotate(points.begin(), points.begin() + Below(n), points.end());
        ExpectSameAsDirect(points, "round " + std::to_string(round));
    }
}

TEST_F(RandomOutlines, ConvexOutlinesWithStraightRunsAndRepeatsMatchTheDirectProcedure) {
    // Rectangles on a grid with points along their sides, so that many corners are exactly straight, some
    // with a point dropped or repeated, or the outline doubling back on a side.
    for (int round = 0; round < 150; ++round) {
        const int w = 1 + Below(8), h = 1 + Below(8);
        Outline points;
        for (int x = 0; x < w; ++x) points.emplace_back(static_cast<float>(x), 0.0f);
        for (int z = 0; z < h; ++z) points.emplace_back(static_cast<float>(w), static_cast<float>(z));
        for (int x = w; x > 0; --x) points.emplace_back(static_cast<float>(x), static_cast<float>(h));
        for (int z = h; z > 0; --z) points.emplace_back(0.0f, static_cast<float>(z));
        // Keep some points of each side only.
        Outline kept;
        for (size_t i = 0; i < points.size(); ++i) {
            if (i == 0 || Below(3) > 0) kept.push_back(points[i]);
        }
        if (round % 5 == 1 && kept.size() > 4)
            kept.erase(kept.begin() + Below(static_cast<int>(kept.size())));
        if (round % 7 == 2) {
            const int at = Below(static_cast<int>(kept.size()));
            kept.insert(kept.begin() + at, kept[at]);
        }
        if (round % 11 == 3 && kept.size() > 2) kept.insert(kept.begin() + 2, kept[0]);  // back along a side
        const float scale = round % 2 ? 1.0f : 1e-3f;
        for (Vector2z& p : kept) p = {p.x * scale, p.z * scale};
        ExpectSameAsDirect(kept, "round " + std::to_string(round));
    }
}

TEST_F(RandomOutlines, ConvexOutlinesFarLargerThanTheirDetailMatchTheDirectProcedure) {
    // Half a small circle closed by a vertex far below: the rounding bound that the outline's extent gives
    // is larger than any of the small triangles, so no vertex counts as far from their diagonals and the
    // proof tests them all, until the search takes over.
    for (const float far : {50.0f, 1e5f, 1e7f}) {
        for (const int n : {6, 40, 300}) {
            Outline points{{0, -far}};
            for (int i = 0; i < n; ++i) {
                const float t = 3.1415927f * static_cast<float>(i) / static_cast<float>(n - 1);
                points.emplace_back(std::cos(t), std::sin(t));
            }
            ExpectSameAsDirect(points, "far " + std::to_string(far) + " n " + std::to_string(n));
        }
    }
}

TEST(EarClipperRounding, APointTheFloatTestRoundsIntoATriangleBlocksIt) {
    // A, B, C turn clockwise by a hair that the single-precision turn angle takes for straight. P, far off
    // along their line, lies exactly outside triangle ABC, but the float ear test rounds it inside. The
    // outline runs on from P back past A on a parallel line, so without P's vote the ear at B would go first.
    const Vector2z A(441003, 529468), B(441685, 530164), C(442368, 530861), P(3011462, 3152690);
    ASSERT_TRUE(EarClipper::IntersectsTriangle2(A, B, C, P));
    ASSERT_FALSE(EarClipper::IsReflex(A, B, C));
    Outline points{A, B, C, P};
    const Vector2z from(P.x - 1e6f, P.z + 1e6f), to(A.x - 1e6f, A.z + 1e6f);
    for (int i = 0; i <= 30; ++i) points.push_back(Vector2z::Lerp(from, to, static_cast<float>(i) / 30));
    const Indices indices = EarClipper::Triangulate(points);
    EXPECT_EQ(indices, testing::DirectTriangulate(points));
    EXPECT_EQ(Indices(indices.end() - 3, indices.end()), (Indices{3, 2, 1})) << "the first ear is at C";
}

TEST(EarClipperRounding, APointTheFloatTestRoundsIntoATriangleBlocksItInAConvexOutline) {
    // The outline is convex: A, B, C turn left, and P lies beyond the diagonal from C to A, but so far off
    // along it that the float ear test rounds P into triangle ABC, so the ear at B must wait.
    const Vector2z A(490817.844f, 435475.094f), B(491255.312f, 435903.594f), C(491692.75f, 436332.156f),
        P(3061790.25f, 2954403.5f), D(1769399.12f, 1701987.75f);
    const Outline points{A, B, C, P, D};
    // Twice the area of p, q, r; exact in long double, whose 64-bit mantissa holds these products.
    const auto turn = [](const Vector2z& p, const Vector2z& q, const Vector2z& r) {
        return (static_cast<long double>(q.x) - p.x) * (static_cast<long double>(r.z) - p.z) -
               (static_cast<long double>(q.z) - p.z) * (static_cast<long double>(r.x) - p.x);
    };
    for (size_t i = 0; i < points.size(); ++i)
        ASSERT_GT(turn(points[(i + 4) % 5], points[i], points[(i + 1) % 5]), 0) << "corner " << i;
    ASSERT_LT(turn(C, A, P), 0) << "P beyond the diagonal";
    ASSERT_TRUE(EarClipper::IntersectsTriangle2(A, B, C, P));
    ASSERT_FALSE(EarClipper::IsReflex(A, B, C));
    const Indices indices = EarClipper::Triangulate(points);
    EXPECT_EQ(indices, testing::DirectTriangulate(points));
    EXPECT_EQ(Indices(indices.end() - 3, indices.end()), (Indices{3, 2, 1})) << "the first ear is at C";
}

// Sums twice the signed area of each triangle of `indices`.
double TwiceArea(const Outline& points, const Indices& indices) {
    double sum = 0;
    for (size_t i = 0; i < indices.size(); i += 3) {
        const Vector2z& a = points[indices[i]];
        const Vector2z& b = points[indices[i + 1]];
        const Vector2z& c = points[indices[i + 2]];
        sum +=
            (static_cast<double>(b.x) - a.x) * (c.z - a.z) - (static_cast<double>(b.z) - a.z) * (c.x - a.x);
    }
    return sum;
}

TEST_F(RandomOutlines, SimpleCounterClockwiseOutlinesComeOutAsClockwiseTrianglesThatCoverThem) {
    // Corners alternate between an inner and an outer ring, so every one turns clearly (a corner within the
    // single-precision turn angle's rounding of straight would be taken for straight, whichever way it
    // turns).
    for (int round = 0; round < 100; ++round) {
        const int n = 2 * (2 + Below(40));
        Outline points;
        for (int i = 0; i < n; ++i) {
            const float a =
                6.2831853f * (static_cast<float>(i) + Uniform(-0.3f, 0.3f)) / static_cast<float>(n);
            const float r = i % 2 ? Uniform(30, 50) : Uniform(80, 100);
            points.emplace_back(r * std::cos(a), r * std::sin(a));
        }
        const Indices indices = EarClipper::Triangulate(points);
        ASSERT_EQ(indices.size(), 3 * (points.size() - 2)) << "round " << round;
        double shoelace = 0;
        for (size_t i = 0; i < points.size(); ++i) {
            const Vector2z& p = points[i];
            const Vector2z& q = points[(i + 1) % points.size()];
            shoelace += static_cast<double>(p.x) * q.z - static_cast<double>(q.x) * p.z;
        }
        for (size_t i = 0; i < indices.size(); i += 3) {
            // Clockwise, up to the float rounding of thin triangles.
            EXPECT_LE(TwiceArea(points, {indices.begin() + i, indices.begin() + i + 3}), 1e-2)
                << "round " << round << " triangle " << i / 3;
        }
        EXPECT_NEAR(TwiceArea(points, indices), -shoelace, 1e-4 * shoelace) << "round " << round;
    }
}

}  // namespace
}  // namespace rc
