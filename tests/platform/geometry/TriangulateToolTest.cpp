/*
 * Feeds text to the triangulation tool through string streams and checks its exit code, its
 * triangles and its error text. One helper runs the tool and hands back the three results
 * together. Readable input gives code 0, even with too few points for a triangle; an unreadable
 * line gives code 2 and no triangles at all.
 */
#include "platform/geometry/TriangulateTool.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace rc {
namespace {

struct ToolRun {
    int code;
    std::string out;
    std::string err;
};

ToolRun Triangulate(const std::string& input) {
    std::istringstream in(input);
    std::ostringstream out;
    std::ostringstream err;
    const int code = RunTriangulateTool(in, out, err);
    return {code, out.str(), err.str()};
}

TEST(TriangulateTool, PrintsOneTriangleALine) {
    // The output holds zero-based indices of points, not of lines: the blank third line is
    // skipped, so "1 1" is point 2 and "0 1" is point 3.
    const ToolRun run = Triangulate("0 0\n1 0\n\n  1 1  \n0\t1\n");  // blank lines and spacing are fine
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.out, "3 2 0\n2 1 0\n");
    EXPECT_EQ(run.err, "");
}

TEST(TriangulateTool, AcceptsExponentsSignsAndWindowsLineEnds) {
    const ToolRun run = Triangulate("-0.0 +0\r\n1e0 0\r\n1.0 1E0\r\n.0 1\r\n");
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.out, "3 2 0\n2 1 0\n");
}

TEST(TriangulateTool, FewerThanThreePointsPrintNothing) {
    for (const char* input : {"", "\n\n", "1 2\n", "1 2\n3 4"}) {
        const ToolRun run = Triangulate(input);
        EXPECT_EQ(run.code, 0) << input;
        EXPECT_EQ(run.out, "") << input;
        EXPECT_EQ(run.err, "") << input;
    }
}

TEST(TriangulateTool, ReportsTheFirstUnreadableLineAndPrintsNoTriangles) {
    struct Case {
        const char* input;
        const char* err;
    };
    for (const Case& c : {
             Case{"0 0\n1 0\n1\n0 1\n", "line 3: expected two numbers \"x z\", got \"1\"\n"},
             Case{"0 0\n\n1 0 2\n0 1\n", "line 3: expected two numbers \"x z\", got \"1 0 2\"\n"},
             Case{"0 0\n1 0\n1 1\nx 1\n", "line 4: \"x\" is not a number\n"},
             Case{"0 0\n1 0\n1 1,\n", "line 3: \"1,\" is not a number\n"},
             Case{"0 nan\n1 0\n1 1\n", "line 1: \"nan\" is not a finite number\n"},
             Case{"0 0\n1e39 0\n1 1\n", "line 2: \"1e39\" is out of range for a float\n"},
         }) {
        const ToolRun run = Triangulate(c.input);
        EXPECT_EQ(run.code, 2) << c.input;
        EXPECT_EQ(run.out, "") << c.input;
        EXPECT_EQ(run.err, c.err) << c.input;
    }
}

}  // namespace
}  // namespace rc
