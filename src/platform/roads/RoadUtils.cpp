/*
 * Plots curves, rings and grids as point lists and draws plain rectangles through Gui. Bezier and
 * BSpline first drop non-finite points, then hand Resample a function of t in [0, 1] together with
 * the control polygon's length. Resample measures that curve and spaces the output evenly along
 * it. Unusable input leads to a warning and a plain result rather than an exception, and sizes are
 * clamped or refused before memory is reserved for the result.
 */
#include "platform/roads/RoadUtils.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/core/Log.h"
#include "platform/core/PortableMath.h"
#include "platform/scene/Gui.h"

namespace rc {

namespace {

constexpr double kPi = 3.14159265358979323846;
// The most points a curve, ring or grid returns, so that a tiny length or a huge count cannot run away.
constexpr double kMaxPoints = 1e6;

bool Finite(Vector3 p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// Keeps the order of the remaining points and warns once per call, however many were dropped.
std::vector<Vector3> FinitePoints(const std::vector<Vector3>& points) {
    std::vector<Vector3> out;
    for (const Vector3& p : points)
        if (Finite(p)) out.push_back(p);
    if (out.size() != points.size()) Log::Warning("RoadUtils: points that are not finite were left out");
    return out;
}

// Samples curve(t) for t in [0, 1] densely, then walks the samples to put points at equal arc lengths.
std::vector<Vector3> Resample(const std::function<Vector3(double)>& curve, double roughLength,
                              float segmentLength) {
    // Aims at about 16 samples per output piece: a control polygon of length 100 with pieces of 5
    // gives 320. The clamp works on doubles, before the cast, so a huge ratio cannot overflow the
    // int.
    const int samples =
        static_cast<int>(std::clamp(std::ceil(16 * roughLength / segmentLength), 64.0, 200000.0));
    std::vector<Vector3> dense(static_cast<size_t>(samples) + 1);
    // along[i] is the length travelled up to sample i. It never decreases, which the forward-only
    // search below relies on.
    std::vector<double> along(dense.size(), 0);
    for (int i = 0; i <= samples; ++i) {
        dense[static_cast<size_t>(i)] = curve(static_cast<double>(i) / samples);
        if (i > 0)
            along[static_cast<size_t>(i)] =
                along[static_cast<size_t>(i) - 1] +
                Vector3::Distance(dense[static_cast<size_t>(i) - 1], dense[static_cast<size_t>(i)]);
    }
    const double total = along.back();
    // Rounding to whole pieces changes their length slightly: a curve of 23 with segments of 5
    // becomes 5 pieces of 4.6, one of 22 becomes 4 pieces of 5.5. At least one piece remains, so a
    // very short curve still returns both its ends.
    const int pieces = static_cast<int>(std::clamp(std::round(total / segmentLength), 1.0, kMaxPoints));
    std::vector<Vector3> out{dense.front()};
    // k is kept between targets because they only grow, so the samples are walked once in total.
    // Starting at 1 keeps k - 1 valid.
    size_t k = 1;
    for (int j = 1; j < pieces; ++j) {
        const double target = total * j / pieces;
        while (k < dense.size() - 1 && along[k] < target) ++k;
        // Samples that coincide give a span of 0; t then stays 0 instead of dividing by zero.
        const double span = along[k] - along[k - 1];
        const float t = span > 0 ? static_cast<float>((target - along[k - 1]) / span) : 0.0f;
        out.push_back(Vector3::LerpUnclamped(dense[k - 1], dense[k], t));
    }
    // The last sample is added as it is, so the end does not depend on the rounding of a target
    // length.
    out.push_back(dense.back());
    return out;
}

double PolygonLength(const std::vector<Vector3>& points) {
    double length = 0;
    for (size_t i = 1; i < points.size(); ++i) length += Vector3::Distance(points[i - 1], points[i]);
    return length;
}

// The comparison is also false for NaN, so zero, negative and non-finite lengths all end in the
// warning.
bool UsableLength(float segmentLength, const char* what) {
    if (std::isfinite(segmentLength) && segmentLength > 0) return true;
    Log::Warning(std::string("RoadUtils: ") + what +
                 " needs a positive segment length; the points are returned as they are");
    return false;
}

}  // namespace

std::vector<Vector3> RoadUtils::Bezier(const std::vector<Vector3>& input, float segmentLength) {
    std::vector<Vector3> points = FinitePoints(input);
    if (points.size() < 2 || !UsableLength(segmentLength, "Bezier")) return points;
    // Scratch space shared by the curve's calls, so that sampling need not allocate for each t.
    // The lambda refills it each time because the interpolation overwrites it.
    std::vector<Vector3> work(points.size());
    auto curve = [&](double t) {
        // De Casteljau: repeated interpolation is stable for any number of control points.
        work = points;
        // Each level blends neighbours in place; work[i + 1] still holds the previous level when
        // work[i] is written. At t = 0.5, values 0, 4, 8 become 2, 6 and then 4.
        for (size_t level = work.size() - 1; level > 0; --level)
            for (size_t i = 0; i < level; ++i)
                work[i] = Vector3::LerpUnclamped(work[i], work[i + 1], static_cast<float>(t));
        return work[0];
    };
    // A Bezier curve is never longer than its control polygon, so the polygon's length is a
    // cautious estimate for the sample count.
    return Resample(curve, PolygonLength(points), segmentLength);
}

std::vector<Vector3> RoadUtils::BSpline(const std::vector<Vector3>& input, float segmentLength) {
    std::vector<Vector3> points = FinitePoints(input);
    if (points.size() < 2 || !UsableLength(segmentLength, "BSpline")) return points;
    const int n = static_cast<int>(points.size());
    // A cubic needs four points; three give degree 2, and two give a straight line.
    const int degree = std::min(3, n - 1);
    // Clamped uniform knots: the ends repeated degree + 1 times, so the curve starts and ends on the points.
    std::vector<double> knots;
    for (int i = 0; i <= degree; ++i) knots.push_back(0);
    // Inner knots are evenly spaced: six points of degree 3 get 1/3 and 2/3, making 4 + 2 + 4 = 10
    // knots, which is n + degree + 1.
    for (int i = 1; i < n - degree; ++i) knots.push_back(static_cast<double>(i) / (n - degree));
    for (int i = 0; i <= degree; ++i) knots.push_back(1);
    std::vector<Vector3> work(static_cast<size_t>(degree) + 1);
    auto curve = [&](double t) {
        // Finds the knot interval that holds t. Stopping at n - 1 keeps t = 1 in the last interval
        // that has any width, and the knot and point indices in range.
        int span = degree;
        while (span < n - 1 && t >= knots[static_cast<size_t>(span) + 1]) ++span;
        // De Boor's algorithm on the degree + 1 points that shape this span.
        for (int j = 0; j <= degree; ++j)
            work[static_cast<size_t>(j)] = points[static_cast<size_t>(span - degree + j)];
        // j runs downwards so that work[j - 1] still holds the previous round's value when work[j]
        // is replaced.
        for (int r = 1; r <= degree; ++r)
            for (int j = degree; j >= r; --j) {
                const int i = span - degree + j;
                const double lo = knots[static_cast<size_t>(i)],
                             hi = knots[static_cast<size_t>(i + degree - r + 1)];
                const double a = hi > lo ? (t - lo) / (hi - lo) : 0;
                work[static_cast<size_t>(j)] = Vector3::LerpUnclamped(
                    work[static_cast<size_t>(j) - 1], work[static_cast<size_t>(j)], static_cast<float>(a));
            }
        return work[static_cast<size_t>(degree)];
    };
    std::vector<Vector3> out = Resample(curve, PolygonLength(points), segmentLength);
    out.back() = points.back();  // t = 1 lands on the last knot span's end exactly
    return out;
}

std::vector<Vector3> RoadUtils::Circle(Vector3 centre, float radius, float stepDegrees) {
    if (!(std::isfinite(stepDegrees) && stepDegrees > 0) || !std::isfinite(radius) || !Finite(centre)) {
        Log::Warning("RoadUtils: a circle needs a finite centre and radius and a positive step");
        return {};
    }
    // The step is adjusted so that the ring closes evenly: 7 degrees gives 51 points about 7.06
    // degrees apart. Steps too large for a triangle still give 3 points.
    const int count = static_cast<int>(std::clamp(std::round(360.0 / stepDegrees), 3.0, kMaxPoints));
    std::vector<Vector3> ring;
    ring.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        // Taken from the index rather than summed up, so rounding errors do not build up around
        // the ring.
        const double a = 2 * kPi * i / count;
        ring.push_back({centre.x + radius * static_cast<float>(PortableMath::Cos(a)), centre.y,
                        centre.z + radius * static_cast<float>(PortableMath::Sin(a))});
    }
    return ring;
}

std::vector<Vector3> RoadUtils::Grid(Vector3 origin, int columns, int rows, float spacing) {
    if (columns <= 0 || rows <= 0) return {};
    // The product is formed in double because two large ints could overflow before the comparison.
    // A grid of 1000 x 1000 is still accepted.
    if (static_cast<double>(columns) * rows > kMaxPoints || !std::isfinite(spacing) || !Finite(origin)) {
        Log::Warning("RoadUtils: a grid of " + std::to_string(columns) + " x " + std::to_string(rows) +
                     " positions is refused");
        return {};
    }
    std::vector<Vector3> grid;
    grid.reserve(static_cast<size_t>(columns) * static_cast<size_t>(rows));
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            grid.push_back(origin +
                           Vector3{static_cast<float>(c) * spacing, 0, static_cast<float>(r) * spacing});
    return grid;
}

void RoadUtils::DrawScreenRect(Rect rect, Color color) {
    Gui::DrawRect(rect, color);
}

void RoadUtils::DrawScreenRectBorder(Rect rect, float thickness, Color color) {
    // Half the shorter side is the limit, at which opposite strips meet and fill the rectangle. A
    // thickness that is not finite counts as 0 and draws nothing.
    const float t =
        std::clamp(std::isfinite(thickness) ? thickness : 0.0f, 0.0f, std::min(rect.width, rect.height) / 2);
    if (t <= 0) return;
    Gui::DrawRect({rect.x, rect.y, rect.width, t}, color);
    Gui::DrawRect({rect.x, rect.yMax() - t, rect.width, t}, color);
    // The side strips leave out the top and bottom ones, so no corner is painted twice, which
    // would show with a translucent colour. A 100 x 60 rectangle with t = 5 gets sides 50 high.
    Gui::DrawRect({rect.x, rect.y + t, t, rect.height - 2 * t}, color);
    Gui::DrawRect({rect.xMax() - t, rect.y + t, t, rect.height - 2 * t}, color);
}

}  // namespace rc
