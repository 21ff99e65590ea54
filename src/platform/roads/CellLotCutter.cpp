/*
 * Finds the blocks between the roads and cuts each one recursively until its pieces can become
 * lots. A piece goes through Split, is turned into a pulled-back outline by MakeLot, and is stored
 * by Emit, which may still refuse it. Emit writes each lot both to lots_ and to the layout, so the
 * two stay in step for the building stage. Cut positions are random, so the order in which pieces
 * are visited affects the result.
 */
#include "platform/roads/CellLotCutter.h"

#include <algorithm>
#include <utility>

#include "platform/geometry/Vector2z.h"
#include "platform/roads/PlanarFaces.h"

namespace rc {

namespace {

// Bounds the recursion: a piece at this depth is treated as small whatever its size, and is not
// cut again if it fails.
constexpr int kMaxSplitDepth = 16;

}  // namespace

void CellLotCutter::CutLots(CellLayout& layout) {
    const size_t n = edges_.size();
    std::vector<PlanarFaces::Edge> all;
    std::vector<Vector2z> points;
    std::vector<Vector2z> directions;
    std::vector<double> areas;
    all.reserve(n);
    points.reserve(nodes_.size());
    directions.reserve(2 * n);
    areas.reserve(2 * n);
    for (const E& e : edges_) all.push_back({e.a, e.b});
    for (const P& q : nodes_) points.emplace_back(static_cast<float>(q.x), static_cast<float>(q.z));
    // Each edge gives two directed halves, a to b at index 2k and b to a at 2k + 1, so edge 3 owns
    // entries 6 and 7. `areas` must follow the same order, and h >> 1 below leads back to the
    // edge.
    for (const E& e : edges_) {
        const P d = nodes_[static_cast<size_t>(e.b)] - nodes_[static_cast<size_t>(e.a)];
        directions.emplace_back(static_cast<float>(d.x), static_cast<float>(d.z));
        directions.emplace_back(static_cast<float>(-d.x), static_cast<float>(-d.z));
    }
    for (const E& e : edges_) {
        // Half the cross product is the edge's shoelace term; summed around a face, the terms give
        // its signed area.
        const double term = 0.5 * Cross(nodes_[static_cast<size_t>(e.a)], nodes_[static_cast<size_t>(e.b)]);
        areas.push_back(term);
        areas.push_back(-term);
    }
    // One search's buffers for every cell generated on this thread (a city closes thousands at once); the
    // splits below do not search.
    static thread_local PlanarFaces finder;
    const PlanarFaces::FaceList& faces = finder.Find(points, all, directions, areas);
    for (size_t f = 0; f < faces.size(); ++f) {
        const std::span<const int> face = faces[f];
        Piece block;
        block.points.reserve(face.size());
        block.widths.reserve(face.size());
        for (int h : face) {
            block.points.push_back(nodes_[static_cast<size_t>(PlanarFaces::From(all, h))]);
            block.widths.push_back(edges_[static_cast<size_t>(h >> 1)].width);
        }
        Split(block, 0, layout);
    }
}

bool CellLotCutter::HasRoadEdge(const Piece& piece) const {
    return std::any_of(piece.widths.begin(), piece.widths.end(), [](double w) { return w > 0; });
}

// `blocked` is set only when a road comes too close, so that Split can tell a piece worth cutting
// further from one that is simply too small or thin.
CellLotCutter::Piece CellLotCutter::MakeLot(const Piece& piece, bool& blocked) const {
    blocked = false;
    Piece lot = CellGeometry::PullBack(piece);
    if (lot.points.size() < 3 || CellGeometry::Area(lot.points) < MinLotArea()) return {};
    // Slivers are left empty: nothing could stand on them.
    if (CellGeometry::OrientedBox(lot.points).shortSide < std::max(2.0, p_.lotSize / 4.0)) return {};
    // All edges are checked, not just the piece's own, to catch dead ends running into it. With a
    // road 6 wide the limit is just under 3, while the piece's own edges were already pulled back
    // 3.25.
    for (const E& e : edges_) {
        const P a = nodes_[static_cast<size_t>(e.a)], b = nodes_[static_cast<size_t>(e.b)];
        if (CellGeometry::SegmentToConvex(a, b, lot.points) < e.width / 2 - 1e-6) {
            blocked = true;
            return {};
        }
    }
    return lot;
}

void CellLotCutter::Split(const Piece& piece, int depth, CellLayout& layout) {
    // New cuts carry width 0, so a piece without a road edge cannot gain one by further splitting
    // and is dropped at once.
    if (piece.points.size() < 3 || CellGeometry::Area(piece.points) < MinLotArea() || !HasRoadEdge(piece))
        return;
    const Box box = CellGeometry::OrientedBox(piece.points);
    const double area = CellGeometry::Area(piece.points);
    // With lotSize 12, a piece of 6 by 24 is small enough, but one of 5 by 25 is cut again despite
    // its smaller area.
    const bool small =
        (area <= p_.lotSize * p_.lotSize && box.longSide <= 2 * p_.lotSize) || depth >= kMaxSplitDepth;
    if (small) {
        bool blocked = false;
        Piece lot = MakeLot(piece, blocked);
        if (!lot.points.empty()) {
            Emit(std::move(lot), layout);
            return;
        }
        // Cutting on makes sense only if a road was in the way and there is area for two minimum
        // lots.
        if (!blocked || depth >= kMaxSplitDepth || area < 2 * MinLotArea()) return;
    }
    // Shifts the cut by up to a tenth of the long side, so a piece 40 long is cut within 4 of its
    // middle.
    const double offset = rng_.Range(-0.1f, 0.1f) * box.longSide;
    std::vector<Piece> pieces =
        CellGeometry::SplitByLine(piece, box.centre + box.axis * offset, box.axis, scale_);
    if (pieces.empty()) {
        bool blocked = false;
        Piece lot = MakeLot(piece, blocked);
        if (!lot.points.empty()) Emit(std::move(lot), layout);
        return;
    }
    for (const Piece& part : pieces) Split(part, depth + 1, layout);
}

void CellLotCutter::Emit(Piece lot, CellLayout& layout) {
    // The frontage: the longest edge that lies along a road.
    int frontage = -1;
    double longest = 0;
    const size_t n = lot.points.size();
    for (size_t i = 0; i < n; ++i) {
        const double l = Length(lot.points[(i + 1) % n] - lot.points[i]);
        if (lot.widths[i] > 0 && l > longest) {
            longest = l;
            frontage = static_cast<int>(i);
        }
    }
    // Clipping by the other edges can remove the road edge altogether, and such a lot would have
    // no frontage.
    if (frontage < 0 || longest < 1e-3) return;
    for (const std::vector<P>& other : lots_)
        if (CellGeometry::ConvexOverlap(other, lot.points)) return;
    // Both lists must grow together, because the building placer reads them with one index.
    lots_.push_back(lot.points);
    CellLayout::Lot out;
    for (const P& q : lot.points) out.outline.emplace_back(static_cast<float>(q.x), static_cast<float>(q.z));
    out.frontage = frontage;
    layout.lots.push_back(std::move(out));
}

}  // namespace rc
