/*
 * Checks PlanarFaces, which turns points and the edges between them into the loops around the
 * bounded faces, and RunFacesTool, its text front end. A table of small graphs is compared as
 * vertex loops, then a grid is checked at the level of half-edges, where direction and reuse show.
 * Later tests pass in leaving directions and signed areas for a bent road, check the order of
 * PseudoAngle, and run the tool on string streams. Face order and starting vertex are free in the
 * library tests, while the tool's printed text must match exactly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "platform/roads/FacesTool.h"
#include "platform/roads/PlanarFaces.h"

namespace rc {
namespace {

using Faces = std::vector<std::vector<int>>;

// Faces rotated to start at their smallest vertex and sorted, so that cases compare as sets of loops.
Faces Normalized(Faces faces) {
    // Rotation keeps the direction of a loop, so a face traced the wrong way still fails: {2, 3,
    // 0, 1} becomes {0, 1, 2, 3}, but {0, 3, 2, 1} stays as it is.
    for (auto& f : faces) std::rotate(f.begin(), std::min_element(f.begin(), f.end()), f.end());
    std::sort(faces.begin(), faces.end());
    return faces;
}

// One graph and the loops expected from it. Edges and faces hold indices into points, and the
// loops run counter-clockwise with x to the right and z up.
struct FaceCase {
    const char* name;
    std::vector<Vector2z> points;
    std::vector<PlanarFaces::Edge> edges;
    Faces faces;
};

// A grid of (n + 1) x (n + 1) vertices, row after row, and the n x n blocks between them.
FaceCase Grid(int n) {
    FaceCase c{"grid", {}, {}, {}};
    const int side = n + 1;
    for (int r = 0; r < side; ++r)
        for (int col = 0; col < side; ++col) c.points.emplace_back(10.0f * col, 10.0f * r);
    for (int r = 0; r < side; ++r)
        for (int col = 0; col < side; ++col) {
            // Each vertex adds just its edges to the right and to the next row, so no edge is
            // entered twice. With n = 3 a row has 4 vertices, and vertex 6 (row 1, column 2) joins
            // 7 and 10.
            const int v = r * side + col;
            if (col + 1 < side) c.edges.push_back({v, v + 1});
            if (r + 1 < side) c.edges.push_back({v, v + side});
        }
    for (int r = 0; r < n; ++r)
        for (int col = 0; col < n; ++col) {
            const int v = r * side + col;
            // The corners go counter-clockwise, as the finder reports them: the first block of a 3
            // x 3 grid is 0, 1, 5, 4.
            c.faces.push_back({v, v + 1, v + 1 + side, v + side});
        }
    return c;
}

std::vector<FaceCase> Cases() {
    const std::vector<Vector2z> square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    std::vector<FaceCase> cases;
    cases.push_back({"square", square, {{0, 1}, {1, 2}, {2, 3}, {3, 0}}, {{0, 1, 2, 3}}});
    // Edges given against the face's direction trace the same loop.
    cases.push_back({"square drawn clockwise", square, {{1, 0}, {2, 1}, {3, 2}, {0, 3}}, {{0, 1, 2, 3}}});
    cases.push_back({"two squares sharing a road",
                     {{0, 0}, {10, 0}, {20, 0}, {20, 10}, {10, 10}, {0, 10}},
                     {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 0}, {1, 4}},
                     {{0, 1, 4, 5}, {1, 2, 3, 4}}});
    // A dead end of two roads from a corner, and one hanging off the middle of an edge's node.
    cases.push_back({"square with dead ends inside",
                     {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {4, 4}, {6, 5}, {5, 10}, {5, 7}},
                     {{0, 1}, {1, 2}, {2, 6}, {6, 3}, {3, 0}, {0, 4}, {4, 5}, {6, 7}},
                     {{0, 1, 2, 6, 3}}});
    // Vertex 4 hangs off corner 2 on the outside, so both sides of its road belong to the
    // unbounded face and the square's loop must not pick it up.
    cases.push_back({"dead end outside",
                     {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {20, 20}},
                     {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {2, 4}},
                     {{0, 1, 2, 3}}});
    // The bridge 1-4 has the unbounded face on both sides. It must neither merge the squares into
    // one loop nor appear in either of them.
    cases.push_back({"bridge between two squares",
                     {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {30, 0}, {40, 0}, {40, 10}, {30, 10}},
                     {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6}, {6, 7}, {7, 4}, {1, 4}},
                     {{0, 1, 2, 3}, {4, 5, 6, 7}}});
    cases.push_back(
        {"a tree has no face", {{0, 0}, {10, 0}, {10, 10}, {20, 0}}, {{0, 1}, {1, 2}, {1, 3}}, {}});
    // A concave face: the reflex corner at 4 must not split it.
    cases.push_back({"concave loop",
                     {{0, 0}, {20, 0}, {20, 20}, {10, 20}, {10, 5}, {0, 20}},
                     {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 0}},
                     {{0, 1, 2, 3, 4, 5}}});
    FaceCase grid = Grid(3);
    grid.name = "grid of 3 x 3 blocks";
    cases.push_back(grid);
    return cases;
}

TEST(PlanarFacesTest, FindsTheBoundedFacesOfSmallGraphs) {
    for (const FaceCase& c : Cases())
        EXPECT_EQ(Normalized(PlanarFaces::BoundedFaceVertices(c.points, c.edges)), Normalized(c.faces))
            << c.name;
}

TEST(PlanarFacesTest, FacesComeOutCounterClockwiseWithEveryHalfEdgeOnce) {
    const FaceCase grid = Grid(4);
    const Faces faces = PlanarFaces::BoundedFaces(grid.points, grid.edges);
    ASSERT_EQ(faces.size(), 16u);
    // One counter for each half-edge, two to an edge. The 4 x 4 grid has 40 edges and so 80
    // half-edges: 16 faces of 4 use 64, and the other 16 run round the outside, so a count of 0 is
    // allowed.
    std::vector<int> uses(grid.edges.size() * 2, 0);
    for (const auto& face : faces) {
        double area = 0;
        for (size_t i = 0; i < face.size(); ++i) {
            ++uses[static_cast<size_t>(face[i])];
            const Vector2z& p = grid.points[static_cast<size_t>(PlanarFaces::From(grid.edges, face[i]))];
            const Vector2z& q = grid.points[static_cast<size_t>(PlanarFaces::To(grid.edges, face[i]))];
            // Shoelace sum, positive for a counter-clockwise loop. The first block, (0, 0), (10,
            // 0), (10, 10), (0, 10), adds 0 + 50 + 50 + 0 = 100, so a loop traced backwards would
            // give -100 and fail.
            area += 0.5 * (p.x * q.z - q.x * p.z);
            // Consecutive half-edges meet at a vertex.
            EXPECT_EQ(PlanarFaces::To(grid.edges, face[i]),
                      PlanarFaces::From(grid.edges, face[(i + 1) % face.size()]));
        }
        EXPECT_NEAR(area, 100.0, 1e-9);
    }
    // A half-edge has one face on its side, so a second use would mean that two faces overlap or
    // one was reported twice.
    EXPECT_TRUE(std::all_of(uses.begin(), uses.end(), [](int u) { return u <= 1; }));
}

// A road that bends: its leaving directions and its area, not its chord, decide the faces. Road 0-3 dips
// south below node 1 through (5, -3) before it rises to 3; its chord would run above 1.
TEST(PlanarFacesTest, BentRoadsUseTheirLeavingDirectionsAndArea) {
    const std::vector<Vector2z> points{{0, 0}, {5, 0}, {0, 10}, {10, 5}};
    const std::vector<PlanarFaces::Edge> edges{{0, 1}, {0, 2}, {0, 3}, {1, 3}, {2, 3}};
    // Both lists are indexed by half-edge: 2i leaves edge i from its end a, and 2i + 1 leaves it
    // from b.
    std::vector<Vector2z> directions;
    std::vector<double> areas;
    for (const auto& e : edges) {
        const Vector2z a = points[static_cast<size_t>(e.a)], b = points[static_cast<size_t>(e.b)];
        directions.push_back(b - a);
        directions.push_back(a - b);
        const double term = 0.5 * (a.x * b.z - b.x * a.z);
        areas.push_back(term);
        // Walking the same road the other way sweeps the opposite signed area.
        areas.push_back(-term);
    }
    // With straight roads the chord 0-3 passes above node 1, at z = 2.5 where x = 5, so it
    // separates node 1 from node 2.
    EXPECT_EQ(Normalized(PlanarFaces::BoundedFaceVertices(points, edges)), (Faces{{0, 1, 3}, {0, 3, 2}}));

    const Vector2z dip{5, -3};
    // Road 0-3 is edge 2, so its half-edges are 4 and 5. Both now head for the dip: (5, -3) from
    // node 0 and (-5, -8) from node 3.
    directions[4] = dip - points[0];
    directions[5] = dip - points[3];
    // The area term is summed over the two pieces of the bend: 0.5 * (0 + 25 + 30) = 27.5, against
    // 0 for the chord. The chord's term would give the loop 0, 3, 1 an area of -12.5, as if it ran
    // clockwise; the bend makes it +15.
    const double bent =
        0.5 * ((points[0].x * dip.z - dip.x * points[0].z) + (dip.x * points[3].z - points[3].x * dip.z));
    areas[4] = bent;
    areas[5] = -bent;
    Faces faces = PlanarFaces::BoundedFaces(points, edges, directions, areas);
    // Replaces each half-edge by the vertex it leaves, so that the result compares as vertex
    // loops.
    for (auto& f : faces)
        for (int& h : f) h = PlanarFaces::From(edges, h);
    // Road 0-3 now leaves node 0 below road 0-1, so node 1 lies between the bend and node 2 and
    // joins both faces.
    EXPECT_EQ(Normalized(faces), (Faces{{0, 1, 3, 2}, {0, 3, 1}}));
}

TEST(PlanarFacesTest, PseudoAngleOrdersDirectionsLikeTheirAngle) {
    // Starts below 0 so that the direction at 0 degrees may itself map to 0.
    double previous = -1;
    for (int degrees = 0; degrees < 360; degrees += 5) {
        const double r = degrees * 3.14159265358979 / 180;
        const double a = PlanarFaces::PseudoAngle(std::cos(r), std::sin(r));
        EXPECT_GT(a, previous) << degrees;
        // The value must stay under 4 for the full turn; a wrap on the way would also break the
        // rising order.
        EXPECT_LT(a, 4.0);
        previous = a;
    }
}

struct ToolResult {
    int code;
    std::string out, err;
};

// Runs the tool on strings in place of the standard streams and keeps both outputs with the exit
// code.
ToolResult RunTool(const std::string& input) {
    std::istringstream in(input);
    std::ostringstream out, err;
    const int code = RunFacesTool(in, out, err);
    return {code, out.str(), err.str()};
}

TEST(FacesToolTest, PrintsEachFaceFromItsSmallestIdCounterClockwise) {
    // Ids are declared out of numeric order, so a loop starting at the first declared vertex would
    // show: the left block is 7, 3, 5, 8 and must print from 3. The input also holds a comment, a
    // blank line and stray spaces, which the tool has to accept.
    const ToolResult r = RunTool(
        "# two blocks\n"
        "v 7 0 0\nv 3 10 0\nv 9 20 0\nv 4 20 10\nv 5 10 10\nv 8 0 10\n\n"
        "e 7 3\ne 3 9\ne 9 4\ne 4 5\ne 5 8\ne 8 7\n e 3 5 \n"
        "v 12 5 5\ne 12 7\n");  // a dead end, declared after edges that come before it
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "3 5 8 7\n3 9 4 5\n");
    EXPECT_EQ(r.err, "");
}

TEST(FacesToolTest, ReportsTheFirstBadLineAndPrintsNothing) {
    const struct {
        const char* input;
        // Looked for anywhere in the error text, so the tool may print more around it. Lines count
        // from 1, and an edge repeated in the opposite direction is still a repeat.
        const char* message;
    } cases[] = {
        {"v 1 0 0\nv 2 1\n", "line 2: expected \"v ID x z\""},
        {"v a 0 0\n", "line 1: \"a\" is not an integer id"},
        {"v 1 0 nan\n", "line 1: expected two finite numbers"},
        {"v 1 0 0\nv 1 2 2\n", "line 2: vertex 1 is already defined"},
        {"v 1 0 0\ne 1 2\n", "line 2: vertex 2 is not defined"},
        {"v 1 0 0\ne 1 1\n", "line 2: edge joins vertex 1 to itself"},
        {"v 1 0 0\nv 2 1 0\ne 1 2\ne 2 1\n", "line 4: edge 2 1 is repeated"},
        {"v 1 0 0\nx 1 2\n", "line 2: expected a \"v\" or \"e\" line"},
        {"e 1\n", "line 1: expected \"e A B\""},
    };
    for (const auto& c : cases) {
        const ToolResult r = RunTool(c.input);
        EXPECT_EQ(r.code, 2) << c.input;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        // Valid lines before the bad one must not lead to partial output.
        EXPECT_EQ(r.out, "") << c.input;
    }
}

}  // namespace
}  // namespace rc
