/*
 * Brings the caller's outline, road widths and parameters into a form the stages can rely on, then
 * runs them in turn. Roads are grown first, lots are cut from the finished road graph, and
 * buildings are placed on the finished lots. The stages share one random generator, so an extra
 * draw or a changed order in one of them alters what the later ones produce.
 */
#include "platform/roads/CellGenerator.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/RandomGenerator.h"
#include "platform/roads/CellBuildingPlacer.h"
#include "platform/roads/CellGeometry.h"
#include "platform/roads/CellLotCutter.h"
#include "platform/roads/CellRoadGrower.h"

namespace rc {

namespace {

using P = CellGeometry::Point;

CellParameters Sanitized(const CellParameters& in) {
    CellParameters p = in;
    bool changed = false;
    // A NaN never equals itself, so the negated comparison also reports a NaN that was replaced by
    // the fallback.
    auto fix = [&](float& v, float lo, float hi, float fallback) {
        const float before = v;
        if (!std::isfinite(v)) v = fallback;
        v = std::clamp(v, lo, hi);
        changed |= !(before == v);
    };
    fix(p.roadWidth, 0.1f, 1e4f, 6);
    fix(p.minSegmentSize, 1, 1e5f, 20);
    // The lower bound here and the upper bound of snapSize are the repaired minSegmentSize, so
    // that one has to be fixed first; otherwise clamp could get bounds that are NaN or reversed.
    fix(p.maxSegmentSize, p.minSegmentSize, 1e5f, p.minSegmentSize);
    fix(p.snapSize, 0, p.minSegmentSize, 0);
    fix(p.connectivity, 0, 1, 0.5f);
    fix(p.growthRate, 0, 10, 0);
    fix(p.lotSize, 1, 1e5f, 12);
    const int minDegree = std::clamp(p.minDegree, 1, 16), maxDegree = std::clamp(p.maxDegree, minDegree, 16);
    changed |= minDegree != p.minDegree || maxDegree != p.maxDegree;
    p.minDegree = minDegree;
    p.maxDegree = maxDegree;
    if (changed) Log::Warning("Cell generation: parameters outside their range were brought into it");
    return p;
}

// The three stages in turn, drawing from one generator seeded by the parameters' seed alone.
CellLayout Run(const CellParameters& p, std::vector<P> outline, std::vector<double> widths) {
    // Going through 32 bits keeps a negative seed from being sign-extended: -1 becomes 4294967295.
    RandomGenerator rng(static_cast<uint64_t>(static_cast<uint32_t>(p.seed)));
    double lo = INFINITY, hi = -INFINITY;
    // One range covers both axes, so x from 100 to 200 and z from 0 to 50 give a scale of 200.
    for (const P& q : outline) lo = std::min({lo, q.x, q.z}), hi = std::max({hi, q.x, q.z});
    const double scale = std::max(hi - lo, 1.0);
    CellRoadGrower roads(p, rng, outline, scale);
    roads.BuildBoundary(outline, widths);
    roads.Grow();
    CellLayout layout;
    for (size_t i = 0; i < roads.nodes().size(); ++i) {
        layout.nodes.emplace_back(static_cast<float>(roads.nodes()[i].x),
                                  static_cast<float>(roads.nodes()[i].z));
        layout.onBoundary.push_back(roads.boundary()[i]);
    }
    for (const CellRoadGrower::Edge& e : roads.edges())
        if (!e.boundary) layout.roads.push_back({e.a, e.b});
    CellLotCutter lots(p, rng, roads, scale);
    lots.CutLots(layout);
    CellBuildingPlacer(p, rng, lots.lots()).PlaceBuildings(layout);
    return layout;
}

}  // namespace

CellLayout CellGenerator::Generate(std::span<const Vector2z> outline, std::span<const float> edgeWidths,
                                   const CellParameters& parameters) {
    const CellParameters p = Sanitized(parameters);
    std::vector<P> points;
    std::vector<double> widths;
    for (size_t i = 0; i < outline.size(); ++i) {
        const P q{outline[i].x, outline[i].z};
        if (!std::isfinite(q.x) || !std::isfinite(q.z)) continue;
        // The width is looked up by the original index, so dropping a corner does not shift the
        // widths of those after it.
        const double w = i < edgeWidths.size() && std::isfinite(edgeWidths[i]) && edgeWidths[i] > 0
                             ? edgeWidths[i]
                             : p.roadWidth;
        // Of two coinciding corners the first point stays but the later width wins, because the
        // edge between them vanishes and the later corner's edge is the one that goes on.
        if (!points.empty() && Length(points.back() - q) < 1e-6) {
            widths.back() = w;
            continue;
        }
        points.push_back(q);
        widths.push_back(w);
    }
    while (points.size() > 1 && Length(points.back() - points.front()) < 1e-6) {
        points.pop_back();
        widths.pop_back();
    }
    const double area = points.size() >= 3 ? CellGeometry::Area(points) : 0;
    if (!(std::abs(area) > 1e-9)) {
        Log::Warning("Cell generation: the outline has no area; nothing is generated");
        return {};
    }
    if (area < 0) {
        // Turned round: edge i (i to i + 1) becomes the edge from the mirror corner, so its width moves.
        std::reverse(points.begin(), points.end());
        std::reverse(widths.begin(), widths.end());
        // Corners A B C D with widths ab bc cd da reverse to D C B A with da cd bc ab; the
        // rotation gives cd bc ab da, so D to C has cd again.
        std::rotate(widths.begin(), widths.begin() + 1, widths.end());
    }
    return Run(p, std::move(points), std::move(widths));
}

}  // namespace rc
