#pragma once

#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Rect.h"
#include "platform/core/Vector3.h"

namespace rc {

// Curves, rings, grids and screen rectangles for the city designer's drawing and road plotting.
class RoadUtils {
public:
    // The Bezier curve whose control polygon is `points` (through the first and the last), resampled into
    // pieces of equal length along the curve, as close to `segmentLength` as a whole number of pieces allows.
    // Non-finite points are left out; fewer than two points come back as they are; a segment length that is
    // not positive and finite returns the points unchanged, with a warning.
    static std::vector<Vector3> Bezier(const std::vector<Vector3>& points, float segmentLength);
    // The same with a clamped uniform B-spline of degree three (less for fewer than four points): smoother
    // and more local than the Bezier curve, and also through the first and the last point.
    static std::vector<Vector3> BSpline(const std::vector<Vector3>& points, float segmentLength);
    // A closed ring around `centre` at its height, one point every `stepDegrees` degrees counter-clockwise
    // from +x (5 gives 72 points); the last point is not repeated. At least three points; a step that is not
    // positive and finite gives none, with a warning.
    static std::vector<Vector3> Circle(Vector3 centre, float radius, float stepDegrees);
    // columns x rows positions, row after row: row r holds origin + (c x spacing, 0, r x spacing) for every
    // column c. No rows or no columns give none.
    static std::vector<Vector3> Grid(Vector3 origin, int columns, int rows, float spacing);
    // A filled rectangle in screen space (top-left origin, pixels), from OnGUI.
    static void DrawScreenRect(Rect rect, Color color);
    // The rectangle's border, `thickness` pixels wide inside its edges.
    static void DrawScreenRectBorder(Rect rect, float thickness, Color color);
};

}  // namespace rc
