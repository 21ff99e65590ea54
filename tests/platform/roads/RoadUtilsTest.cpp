/*
 * Checks the road curve, circle, grid and screen-rectangle helpers against lengths and positions
 * worked out by hand. The geometry tests call the helpers directly and judge only the points
 * returned, with no engine running. The drawing test needs a running engine: a small component
 * issues the draws from its GUI callback, one step runs that callback, and the recorded repaint is
 * then compared rectangle by rectangle.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/roads/RoadUtils.h"
#include "platform/scene/GuiState.h"
#include "support/EngineFixture.h"

namespace rc::testing {
namespace {

using Curve = std::vector<Vector3> (*)(const std::vector<Vector3>&, float);

struct CurveCase {
    const char* name;
    std::vector<Vector3> points;
};

// Runs both curve functions over every shape and segment length, so one set of assertions covers
// straight, bent and zigzag input alike. The label built for each combination is the only clue to
// which one failed.
TEST(RoadUtilsTest, CurvesRunFromEndToEndInPiecesOfTheAskedLength) {
    const CurveCase cases[] = {
        {"straight", {{0, 0, 0}, {100, 10, 0}}},
        {"s-bend", {{0, 0, 0}, {50, 0, 0}, {0, 0, 50}, {60, 5, 60}}},
        {"zigzag", {{0, 0, 0}, {20, 0, 30}, {40, 0, 0}, {60, 0, 30}, {80, 0, 0}, {100, 0, 30}, {120, 2, 0}}},
        {"three points", {{-10, 0, -10}, {30, 0, 40}, {70, 0, -10}}},
    };
    for (const auto& [curveName, curve] : {std::pair<const char*, Curve>{"Bezier", RoadUtils::Bezier},
                                           std::pair<const char*, Curve>{"BSpline", RoadUtils::BSpline}})
        for (const CurveCase& c : cases)
            for (float segment : {1.0f, 5.0f, 12.0f}) {
                const std::string what =
                    std::string(curveName) + " " + c.name + " " + std::to_string(segment);
                const std::vector<Vector3> out = curve(c.points, segment);
                ASSERT_GE(out.size(), 2u) << what;
                EXPECT_EQ(out.front(), c.points.front()) << what;
                // The first point must match exactly, while the last one is allowed a small
                // rounding error.
                EXPECT_LT(Vector3::Distance(out.back(), c.points.back()), 1e-4f) << what;
                float length = 0;
                for (size_t i = 1; i < out.size(); ++i) length += Vector3::Distance(out[i - 1], out[i]);
                // Equal pieces of a whole number: within half a piece of the asked length over the curve, and
                // each chord within 5 % of the others.
                const float piece = length / static_cast<float>(out.size() - 1);
                // The straight case is about 100.5 long, so at segment 12 it can be cut into 8
                // pieces of 12.56 or 9 of 11.17, but not into pieces of exactly 12.
                EXPECT_NEAR(piece, segment, segment / 2 + 1e-3f) << what;
                // The tighter bound holds only for longer curves, where rounding the count matters
                // less. A length of 4.5 segments cut into 4 pieces gives 1.125 segments each, 12.5
                // % off and still inside 15 %, whereas 1.5 segments cut into 2 would be 25 % off.
                if (length > 4 * segment) {
                    EXPECT_NEAR(piece, segment, segment * 0.15f) << what;
                }
                for (size_t i = 1; i < out.size(); ++i)
                    EXPECT_NEAR(Vector3::Distance(out[i - 1], out[i]), piece, piece * 0.05f)
                        << what << " piece " << i;
            }
}

TEST(RoadUtilsTest, CurvesBendTowardsTheirControlPoints) {
    const std::vector<Vector3> arch{{0, 0, 0}, {50, 0, 100}, {100, 0, 0}};
    for (Curve curve : {RoadUtils::Bezier, RoadUtils::BSpline}) {
        // Samples lie about 2 apart, so the highest one may miss the true peak slightly; the
        // tolerance of 1 below allows for that.
        const std::vector<Vector3> out = curve(arch, 2);
        float top = 0;
        for (const Vector3& p : out) top = std::max(top, p.z);
        EXPECT_NEAR(top, 50, 1);  // a quadratic through the arch peaks halfway to its control point
        for (const Vector3& p : out) EXPECT_NEAR(p.y, 0, 1e-5f);
    }
    // With more points the B-spline stays nearer the middle control points than the Bezier curve does.
    const std::vector<Vector3> step{{0, 0, 0},   {25, 0, 0},  {50, 0, 0},
                                    {50, 0, 50}, {75, 0, 50}, {100, 0, 50}};
    // Measures to the closest sample, not to the line between samples, so the curves passed in
    // have to be finely cut for the comparison to mean anything.
    auto nearest = [](const std::vector<Vector3>& curve, Vector3 p) {
        float best = INFINITY;
        for (const Vector3& q : curve) best = std::min(best, Vector3::Distance(p, q));
        return best;
    };
    EXPECT_LT(nearest(RoadUtils::BSpline(step, 1), step[2]), nearest(RoadUtils::Bezier(step, 1), step[2]));
}

// A zero or NaN segment length returns the input points unchanged and logs one warning each. The
// count is taken before the later calls, so it says nothing about whether those log.
TEST(RoadUtilsTest, CurvesAnswerBadInputSafely) {
    LogCapture log;
    const std::vector<Vector3> points{{0, 0, 0}, {10, 0, 0}};
    EXPECT_EQ(RoadUtils::Bezier(points, 0), points);
    EXPECT_EQ(RoadUtils::BSpline(points, NAN), points);
    EXPECT_EQ(log.Count(LogLevel::Warning), 2);
    EXPECT_EQ(RoadUtils::Bezier({{1, 2, 3}}, 5), (std::vector<Vector3>{{1, 2, 3}}));
    EXPECT_TRUE(RoadUtils::BSpline({}, 5).empty());
    // The NaN point is dropped and the curve runs through the two that remain: 10 units in pieces
    // of 5 give exactly three points.
    const std::vector<Vector3> out = RoadUtils::Bezier({{0, 0, 0}, {NAN, 0, 0}, {10, 0, 0}}, 5);
    EXPECT_EQ(out, (std::vector<Vector3>{{0, 0, 0}, {5, 0, 0}, {10, 0, 0}}));
}

TEST(RoadUtilsTest, CircleIsAClosedRingAtTheCentresHeight) {
    const Vector3 centre{10, 3, -5};
    const std::vector<Vector3> ring = RoadUtils::Circle(centre, 20, 5);
    // 360 / 5 gives 72 points; the first is not repeated at the end, which is why the neighbour
    // check below wraps round with a modulo.
    ASSERT_EQ(ring.size(), 72u);
    EXPECT_NEAR(ring[0].x, 30, 1e-4f);
    for (size_t i = 0; i < ring.size(); ++i) {
        EXPECT_NEAR(Vector3::Distance(ring[i], centre), 20, 1e-3f);
        EXPECT_EQ(ring[i].y, 3);
        // Neighbours, the last and the first too, are one 5-degree chord apart.
        EXPECT_NEAR(Vector3::Distance(ring[i], ring[(i + 1) % ring.size()]),
                    2 * 20 * std::sin(2.5 * M_PI / 180), 1e-3);
    }
    // A 200-degree step would fit only once into the full turn, yet the ring still gets three
    // points, the fewest that enclose an area. A zero step gives an empty ring.
    EXPECT_EQ(RoadUtils::Circle(centre, 1, 200).size(), 3u);
    EXPECT_TRUE(RoadUtils::Circle(centre, 1, 0).empty());
}

TEST(RoadUtilsTest, GridListsRowAfterRow) {
    const std::vector<Vector3> grid = RoadUtils::Grid({10, 1, 10}, 3, 2, 10);
    // Three columns and two rows: x advances first, then z, and y keeps the height of the start
    // point.
    EXPECT_EQ(grid, (std::vector<Vector3>{
                        {10, 1, 10}, {20, 1, 10}, {30, 1, 10}, {10, 1, 20}, {20, 1, 20}, {30, 1, 20}}));
    EXPECT_TRUE(RoadUtils::Grid({}, 0, 5, 10).empty());
    EXPECT_TRUE(RoadUtils::Grid({}, 5, -1, 10).empty());
}

class Drawer : public Component {
public:
    void OnGUI() override {
        RoadUtils::DrawScreenRect({0, 0, 142, 800}, {1, 1, 1, 0.2f});
        RoadUtils::DrawScreenRectBorder({10, 20, 100, 50}, 3, Color::Red());
    }
};

using RoadUtilsGuiTest = EngineFixture;

TEST_F(RoadUtilsGuiTest, ScreenRectanglesAndBordersDrawThroughTheInterface) {
    engine->CreateObject("Drawer").AddComponent<Drawer>();
    Step();
    const auto& drawn = GuiState::Of(*engine).lastRepaint();
    // One filled rectangle plus four border strips, recorded in the order they were drawn.
    ASSERT_EQ(drawn.size(), 5u);
    for (const auto& c : drawn) EXPECT_EQ(c.kind, GuiState::Kind::Rect);
    EXPECT_EQ(drawn[0].rect, (Rect{0, 0, 142, 800}));
    EXPECT_EQ(drawn[0].color, (Color{1, 1, 1, 0.2f}));
    // Top, bottom, left and right strips, inside the rectangle and not overlapping.
    EXPECT_EQ(drawn[1].rect, (Rect{10, 20, 100, 3}));
    // The bottom strip starts at 20 + 50 - 3 = 67. The side strips lose the thickness at both
    // ends, 50 - 2 * 3 = 44, and the right one starts at 10 + 100 - 3 = 107.
    EXPECT_EQ(drawn[2].rect, (Rect{10, 67, 100, 3}));
    EXPECT_EQ(drawn[3].rect, (Rect{10, 23, 3, 44}));
    EXPECT_EQ(drawn[4].rect, (Rect{107, 23, 3, 44}));
    for (size_t i = 1; i < 5; ++i) EXPECT_EQ(drawn[i].color, Color::Red());
}

}  // namespace
}  // namespace rc::testing
