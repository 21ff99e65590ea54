#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/geometry/Vector2z.h"

namespace rc {

// The remaining points of an outline being clipped, for the ear test: finds a point that
// EarClipper::IntersectsTriangle2 counts inside a triangle without testing every point.
//
// Points stay in outline order and are grouped, 32 consecutive ones at a time, into a binary tree of bounding
// boxes that shrink to the remaining points as points are removed. Clipping removes runs of consecutive
// points, so whole leaves empty and drop out of the searches, and each box follows a stretch of the outline.
// A subtree is skipped only when a bound on the rounding of the float test proves that none of its points can
// pass it, so the answer is the one a test of every remaining point gives, rounding included. A short outline
// skips the tree and is tested sixteen points at a time. Outlines with coordinates that are not finite, or so
// large that the test's products could overflow, are searched point by point.
class OutlinePointIndex {
public:
    explicit OutlinePointIndex(std::span<const Vector2z> points);

    void Remove(int32_t index);

    // A remaining point other than a, b and c that IntersectsTriangle2(points[a], points[b], points[c],
    // point) accepts; -1 when there is none.
    int32_t FindInside(int32_t a, int32_t b, int32_t c) const;

private:
    static constexpr int32_t kLeafSize = 32;
    static constexpr int32_t kLinearLeafSize = 16;  // points tested together in a short outline
    // Up to this many points a scan of them all in input order costs less than building and walking the
    // tree.
    static constexpr size_t kLinearLimit = 128;

    // The smallest and largest coordinates of the points under a node, indexed by the constants below.
    using Box = std::array<float, 4>;
    static constexpr int32_t kMinX = 0, kMinZ = 1, kMaxX = 2, kMaxZ = 3;
    struct Query;

    // Fills the slots (a whole number of leaves; point i in slot i, slots past the last point empty).
    void LayOut(int32_t leafSize);
    void BuildTree();
    // Shrinks a leaf's box, and those above it, to the points that remain.
    void Refresh(int32_t leaf) const;
    // Whether some point in box may pass the float test against the query's triangle.
    bool MayHoldInside(const Query& q, const Box& box) const;
    // The same for the box of a node, worked out again first if it is a leaf's and out of date.
    bool NodeMayHoldInside(const Query& q, int32_t node) const;
    int32_t ScanAll(int32_t a, int32_t b, int32_t c) const;
    // A point of the subtree under node that passes the float test, -1 when there is none; node holds no
    // corner of the triangle.
    int32_t SearchSubtree(const Query& q, int32_t node) const;
    template <int32_t Size>
    int32_t SearchLeaf(const Query& q, int32_t slot) const;

    std::span<const Vector2z> points_;
    bool searchable_ = true;  // coordinates allow the tree's rounding bound
    bool linear_ = false;     // few points, kept in input order and searched one leaf after another
    float reachLimit_ = 0;    // the largest distance on one axis between two points
    // Per slot.
    std::vector<float> xAt_, zAt_;
    std::vector<int32_t> remainingAt_;  // 1 or 0
    // Nodes numbered heap-style from 1; leaves from leafBase_ on.
    int32_t leafBase_ = 1;
    int32_t leafShift_ = 0;  // log2(leafBase_)
    // Boxes are kept up to date lazily, by searches, hence mutable.
    mutable std::vector<Box> boxes_;
    mutable std::vector<uint8_t> stale_;  // per leaf: its box may be larger than its points need
    std::vector<int32_t> counts_;         // remaining points per node, or per leaf for a short outline
};

}  // namespace rc
