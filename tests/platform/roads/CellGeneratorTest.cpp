/*
 * Exercises the cell generator on plain outlines, without an engine or scene, and checks its
 * layouts by geometry worked out here. Small helpers decide convexity, containment, overlap and
 * whether the inner roads close a loop; the tests run them over layouts made from several shapes,
 * seeds and parameters. What is checked are properties such as lots staying apart or the same seed
 * repeating itself, not stored coordinates. The later tests compare building types with each other
 * and feed in malformed outlines and out-of-range parameters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/roads/CellGenerator.h"
#include "platform/roads/RoadGeometry.h"

namespace rc {
namespace {

using Outline = std::vector<Vector2z>;

struct Shape {
    const char* name;
    Outline outline;
};

// The corners run counter-clockwise. Later tests pick shapes by position, [0] for the square and
// [1] for the L, so the order matters. The L is the one with an inward corner, at (70, 70).
std::vector<Shape> Shapes() {
    return {
        {"square", {{0, 0}, {120, 0}, {120, 120}, {0, 120}}},
        {"L", {{0, 0}, {160, 0}, {160, 70}, {70, 70}, {70, 160}, {0, 160}}},
        {"triangle", {{0, 0}, {150, 10}, {40, 130}}},
        {"pentagon", {{10, 0}, {110, -10}, {140, 80}, {60, 140}, {-20, 70}}},
    };
}

std::vector<float> Widths(const Outline& o, float w = 8) {
    return std::vector<float>(o.size(), w);
}

// The road width of 6 fixes a number used further down: a lot corner must stay 3, half that width,
// from the centre line of an inner road.
CellParameters Parameters(int seed, float connectivity, BuildingType type = BuildingType::Downtown) {
    CellParameters p;
    p.seed = seed;
    p.connectivity = connectivity;
    p.minDegree = 2;
    p.maxDegree = 4;
    p.minSegmentSize = 20;
    p.maxSegmentSize = 35;
    p.snapSize = 10;
    p.roadWidth = 6;
    p.buildingType = type;
    return p;
}

// Twice the signed area of the triangle o, a, b: positive when b lies to the left of the line from
// o to a, zero when the three are in line. For o (0, 0), a (10, 0), b (0, 5) it is 10 * 5 - 0 * 0
// = 50. Widening to double before subtracting keeps the products from being rounded to float.
double Cross(Vector2z o, Vector2z a, Vector2z b) {
    return (static_cast<double>(a.x) - o.x) * (static_cast<double>(b.z) - o.z) -
           (static_cast<double>(a.z) - o.z) * (static_cast<double>(b.x) - o.x);
}

// Inside a convex counter-clockwise polygon, edges included (with a little slack for rounding).
bool InsideConvex(const Outline& convex, Vector2z p) {
    // The slack applies to the cross product, which grows with edge length, so it is not a
    // distance: along an edge 20 long, -1e-3 lets a point lie 0.00005 outside.
    for (size_t i = 0; i < convex.size(); ++i)
        if (Cross(convex[i], convex[(i + 1) % convex.size()], p) < -1e-3) return false;
    return true;
}

// Each corner must turn left or run straight on. Points that all lie on one line would pass that
// test with zeros, so the area must be positive as well.
bool IsConvexCounterClockwise(const Outline& poly) {
    for (size_t i = 0; i < poly.size(); ++i)
        if (Cross(poly[i], poly[(i + 1) % poly.size()], poly[(i + 2) % poly.size()]) < -1e-3) return false;
    return RoadGeometry::SignedArea(poly) > 0;
}

// Inside a simple polygon: every corner inside and no edge crossing its edges.
bool InsidePolygon(const Outline& outer, const Outline& inner) {
    // Corners alone do not settle it for a concave outline. In the L, (150, 60) and (60, 150) are
    // both inside, yet the line between them crosses the notch; the edge test below catches that.
    for (const Vector2z& p : inner)
        if (!RoadGeometry::Contains(outer, p)) return false;
    for (size_t i = 0; i < inner.size(); ++i)
        for (size_t j = 0; j < outer.size(); ++j)
            if (RoadGeometry::SegmentsIntersect(inner[i], inner[(i + 1) % inner.size()], outer[j],
                                                outer[(j + 1) % outer.size()]))
                return false;
    return true;
}

// Separating axes: two convex polygons overlap when no edge direction of either separates them.
bool Overlap(const Outline& a, const Outline& b) {
    for (const Outline* poly : {&a, &b})
        for (size_t i = 0; i < poly->size(); ++i) {
            const Vector2z e = (*poly)[(i + 1) % poly->size()] - (*poly)[i];
            // The axis is the edge turned by a quarter, and both polygons are projected onto it.
            // Its length is left as it is, so the slack below scales with the edge. Polygons that
            // merely touch count as apart: for squares spanning x 0 to 10 and 10 to 20, the shared
            // edge gives the ranges -100 to 0 and -200 to -100, which meet but do not overlap.
            const double ax = -e.z, az = e.x;
            double aMin = INFINITY, aMax = -INFINITY, bMin = INFINITY, bMax = -INFINITY;
            for (const Vector2z& p : a)
                aMin = std::min(aMin, ax * p.x + az * p.z), aMax = std::max(aMax, ax * p.x + az * p.z);
            for (const Vector2z& p : b)
                bMin = std::min(bMin, ax * p.x + az * p.z), bMax = std::max(bMax, ax * p.x + az * p.z);
            if (aMax <= bMin + 1e-3 || bMax <= aMin + 1e-3) return false;
        }
    return true;
}

// Whether the inner roads close a loop, counting the whole outline as one node: with every boundary node
// merged, a road whose ends are already joined closes a loop.
bool HasInnerLoop(const CellLayout& layout) {
    // A union-find over the layout's nodes: each node starts as its own root, and joined nodes
    // come to share one. The lookup shortens the chain as it climbs, by pointing each visited node
    // at its grandparent.
    std::vector<int> parent(layout.nodes.size());
    std::iota(parent.begin(), parent.end(), 0);
    auto find = [&](int v) {
        while (parent[static_cast<size_t>(v)] != v)
            v = parent[static_cast<size_t>(v)] = parent[static_cast<size_t>(parent[static_cast<size_t>(v)])];
        return v;
    };
    // Each boundary node after the first is tied to the one before it, which merges the whole
    // outline into one set before any road is looked at.
    int boundary = -1;
    for (size_t v = 0; v < layout.nodes.size(); ++v)
        if (layout.onBoundary[v]) {
            if (boundary >= 0) parent[static_cast<size_t>(find(static_cast<int>(v)))] = find(boundary);
            boundary = static_cast<int>(v);
        }
    // With boundary nodes 0 and 1 and inner node 2, road 0-2 brings 2 into the outline's set; road
    // 2-1 then finds both ends under the same root and reports a loop. A dead end leads to a node
    // not yet joined, so it reports none.
    for (const PlanarFaces::Edge& e : layout.roads) {
        const int a = find(e.a), b = find(e.b);
        if (a == b) return true;
        parent[static_cast<size_t>(a)] = b;
    }
    return false;
}

// The sign is kept: a clockwise polygon gives a negative area, so a check for an area above zero
// tests the winding too.
double Area(const Outline& o) {
    return RoadGeometry::SignedArea(o);
}

// Four shapes, three seeds, three connectivities and three building types make 108 layouts. The
// final count of more than 500 lots, nearly five a layout on average, shows that the per-lot
// checks had something to work on.
TEST(CellGeneratorTest, LotsAndBuildingsStayInsideTheirCellWithoutOverlapping) {
    int lotCount = 0;
    for (const Shape& shape : Shapes())
        for (int seed : {0, 1, 7})
            for (float connectivity : {0.0f, 0.5f, 1.0f})
                for (BuildingType type :
                     {BuildingType::Downtown, BuildingType::Industrial, BuildingType::Residential}) {
                    const std::string what = std::string(shape.name) + " seed " + std::to_string(seed) +
                                             " connectivity " + std::to_string(connectivity) + " type " +
                                             std::to_string(static_cast<int>(type));
                    const CellLayout layout = CellGenerator::Generate(shape.outline, Widths(shape.outline),
                                                                      Parameters(seed, connectivity, type));
                    EXPECT_FALSE(layout.lots.empty()) << what;
                    lotCount += static_cast<int>(layout.lots.size());
                    std::vector<Vector3> ring;
                    for (const Vector2z& p : shape.outline) ring.push_back(p.vector3());
                    // Repeating the first point closes the polyline. Without it the edge from the
                    // last corner to the first would be missing, and boundary nodes on that edge
                    // would seem to lie off the outline.
                    ring.push_back(ring.front());
                    for (size_t v = 0; v < layout.nodes.size(); ++v) {
                        // Inner nodes lie inside the outline, boundary nodes on it.
                        if (layout.onBoundary[v])
                            EXPECT_LT(RoadGeometry::DistanceToPolyline(layout.nodes[v], ring), 1e-3) << what;
                        else
                            EXPECT_TRUE(RoadGeometry::Contains(shape.outline, layout.nodes[v])) << what;
                    }
                    // Inner roads meet only at their nodes.
                    for (size_t i = 0; i < layout.roads.size(); ++i)
                        for (size_t j = 0; j < i; ++j) {
                            const PlanarFaces::Edge x = layout.roads[i], y = layout.roads[j];
                            // Roads that share a node touch there by design, so such pairs are
                            // left out.
                            if (x.a == y.a || x.a == y.b || x.b == y.a || x.b == y.b) continue;
                            EXPECT_FALSE(
                                RoadGeometry::SegmentsIntersect(layout.nodes[static_cast<size_t>(x.a)],
                                                                layout.nodes[static_cast<size_t>(x.b)],
                                                                layout.nodes[static_cast<size_t>(y.a)],
                                                                layout.nodes[static_cast<size_t>(y.b)]))
                                << what << " roads " << j << " and " << i;
                        }
                    for (size_t i = 0; i < layout.lots.size(); ++i) {
                        const Outline& lot = layout.lots[i].outline;
                        ASSERT_GE(lot.size(), 3u) << what;
                        EXPECT_TRUE(IsConvexCounterClockwise(lot)) << what;
                        EXPECT_TRUE(InsidePolygon(shape.outline, lot)) << what << " lot " << i;
                        for (size_t j = 0; j < i; ++j)
                            EXPECT_FALSE(Overlap(lot, layout.lots[j].outline))
                                << what << " lots " << j << " and " << i;
                        // Lots stay off the inner roads' surface.
                        for (const PlanarFaces::Edge& e : layout.roads)
                            for (const Vector2z& p : lot)
                                EXPECT_GE(
                                    RoadGeometry::DistanceToSegment(p, layout.nodes[static_cast<size_t>(e.a)],
                                                                    layout.nodes[static_cast<size_t>(e.b)]),
                                    3 - 1e-3)
                                    << what;
                    }
                    for (const CellLayout::Building& b : layout.buildings) {
                        // Casting to an unsigned type makes a negative lot index huge, so this one
                        // comparison rejects both ends of the range. It has to stop the test
                        // before the index is used below.
                        ASSERT_LT(static_cast<size_t>(b.lot), layout.lots.size());
                        for (const Vector2z& p : b.footprint)
                            EXPECT_TRUE(InsideConvex(layout.lots[static_cast<size_t>(b.lot)].outline, p))
                                << what;
                        EXPECT_GT(Area(b.footprint), 0) << what;
                    }
                }
    EXPECT_GT(lotCount, 500);
}

// Over 24 pairs of layouts, connectivity 0 must still grow roads but close no loop. At
// connectivity 1 a single loop among them all is enough, since a given shape and seed need not
// produce one.
TEST(CellGeneratorTest, ConnectivityZeroGrowsDeadEndsOnly) {
    bool anyLoopAtOne = false;
    for (const Shape& shape : Shapes())
        for (int seed = 0; seed < 6; ++seed) {
            const CellLayout none =
                CellGenerator::Generate(shape.outline, Widths(shape.outline), Parameters(seed, 0));
            EXPECT_FALSE(none.roads.empty()) << shape.name << " seed " << seed;
            EXPECT_FALSE(HasInnerLoop(none)) << shape.name << " seed " << seed;
            const CellLayout all =
                CellGenerator::Generate(shape.outline, Widths(shape.outline), Parameters(seed, 1));
            anyLoopAtOne |= HasInnerLoop(all);
        }
    EXPECT_TRUE(anyLoopAtOne);  // the check can see a loop when there is one
}

TEST(CellGeneratorTest, TheSameSeedGivesTheSameCell) {
    const Outline outline = Shapes()[1].outline;
    // Values are compared exactly, with no tolerance, because a repeated run must give identical
    // numbers. The sizes are compared first, which keeps the indexed loops within both layouts.
    auto same = [](const CellLayout& a, const CellLayout& b) {
        if (a.nodes != b.nodes || a.lots.size() != b.lots.size() ||
            a.buildings.size() != b.buildings.size() || a.roads.size() != b.roads.size())
            return false;
        for (size_t i = 0; i < a.roads.size(); ++i)
            if (a.roads[i].a != b.roads[i].a || a.roads[i].b != b.roads[i].b) return false;
        for (size_t i = 0; i < a.lots.size(); ++i)
            if (a.lots[i].outline != b.lots[i].outline || a.lots[i].frontage != b.lots[i].frontage)
                return false;
        for (size_t i = 0; i < a.buildings.size(); ++i)
            if (a.buildings[i].footprint != b.buildings[i].footprint ||
                a.buildings[i].height != b.buildings[i].height)
                return false;
        return true;
    };
    const CellLayout first = CellGenerator::Generate(outline, Widths(outline), Parameters(5, 0.5f));
    EXPECT_TRUE(same(first, CellGenerator::Generate(outline, Widths(outline), Parameters(5, 0.5f))));
    EXPECT_FALSE(same(first, CellGenerator::Generate(outline, Widths(outline), Parameters(6, 0.5f))));
}

TEST(CellGeneratorTest, EachBuildingTypeHasItsOwnFootprints) {
    const Outline outline = Shapes()[0].outline;
    // Minima start at infinity and maxima at zero, so the first building measured replaces them.
    struct Summary {
        double coverage = 0;  // footprint area over lot area, on average
        float minHeight = INFINITY, maxHeight = 0;
        double setback = INFINITY;  // smallest distance from a footprint corner to its lot's frontage edge
        double largest = 0;
    };
    // Outline, seed and connectivity are the same for each call, so differences between the
    // summaries come from the building type.
    auto summarise = [&](BuildingType type) {
        const CellLayout layout =
            CellGenerator::Generate(outline, Widths(outline), Parameters(3, 0.5f, type));
        Summary s;
        EXPECT_FALSE(layout.buildings.empty());
        for (const CellLayout::Building& b : layout.buildings) {
            const CellLayout::Lot& lot = layout.lots[static_cast<size_t>(b.lot)];
            // Dividing each ratio by the number of buildings sums to the mean: two buildings
            // covering 0.6 and 0.8 of their lots add 0.3 and 0.4, giving 0.7.
            s.coverage +=
                Area(b.footprint) / Area(lot.outline) / static_cast<double>(layout.buildings.size());
            s.minHeight = std::min(s.minHeight, b.height);
            s.maxHeight = std::max(s.maxHeight, b.height);
            s.largest = std::max(s.largest, Area(b.footprint));
            // The frontage is the index of an edge's first corner. The modulo matters for the last
            // edge: frontage 3 on a four-cornered lot runs from corner 3 back to corner 0.
            const Vector2z f0 = lot.outline[static_cast<size_t>(lot.frontage)];
            const Vector2z f1 = lot.outline[(static_cast<size_t>(lot.frontage) + 1) % lot.outline.size()];
            for (const Vector2z& p : b.footprint)
                s.setback = std::min(s.setback, RoadGeometry::DistanceToSegment(p, f0, f1));
        }
        return s;
    };
    const Summary downtown = summarise(BuildingType::Downtown);
    const Summary industrial = summarise(BuildingType::Industrial);
    const Summary residential = summarise(BuildingType::Residential);
    EXPECT_GT(downtown.coverage, 0.65);  // the whole lot but a margin
    EXPECT_GE(downtown.minHeight, 20.0f);
    EXPECT_LT(industrial.coverage, downtown.coverage);  // set back all round
    EXPECT_GT(industrial.coverage, residential.coverage);
    EXPECT_LE(industrial.maxHeight, 9.0f);
    EXPECT_GE(industrial.setback, 0.5);
    EXPECT_LE(residential.largest, 100.0 + 1e-6);  // small houses
    EXPECT_LE(residential.maxHeight, 7.0f);
    EXPECT_GE(residential.setback, 0.5);
}

TEST(CellGeneratorTest, AnswersBadOutlinesAndParametersSafely) {
    LogCapture log;
    // Two points, then three points in a line: neither encloses any area. Both must give no lots,
    // with at least two warnings between them.
    EXPECT_TRUE(CellGenerator::Generate(Outline{{0, 0}, {10, 0}}, {}, {}).lots.empty());
    EXPECT_TRUE(CellGenerator::Generate(Outline{{0, 0}, {10, 0}, {20, 0}}, {}, {}).lots.empty());
    EXPECT_GE(log.Count(LogLevel::Warning), 2);

    // A clockwise outline is turned round; repeated and non-finite points are dropped.
    const Outline square = Shapes()[0].outline;
    // Read backwards, without the NAN point and the second (120, 120), this is the square above,
    // corner for corner from (0, 0). That is why the two layouts are expected to have the same
    // number of lots.
    const Outline clockwise{{0, 120}, {120, 120}, {120, 120}, {120, 0}, {NAN, 3}, {0, 0}};
    const CellLayout a = CellGenerator::Generate(square, Widths(square), Parameters(2, 0.5f));
    const CellLayout b = CellGenerator::Generate(clockwise, Widths(clockwise), Parameters(2, 0.5f));
    EXPECT_FALSE(b.lots.empty());
    EXPECT_EQ(a.lots.size(), b.lots.size());

    CellParameters wild = Parameters(1, 0.5f);
    wild.minDegree = -3;
    wild.maxDegree = 1000;
    wild.minSegmentSize = NAN;
    wild.snapSize = -5;
    wild.connectivity = 7;
    wild.lotSize = 0;
    // The outlines above have already logged warnings; clearing them means that the one looked for
    // next comes from the parameters.
    log.Clear();
    const CellLayout c = CellGenerator::Generate(square, Widths(square), wild);
    EXPECT_TRUE(log.Contains(LogLevel::Warning,
                             "Cell generation: parameters outside their range were brought into it"));
    for (const CellLayout::Lot& lot : c.lots) EXPECT_TRUE(InsidePolygon(square, lot.outline));
}

}  // namespace
}  // namespace rc
