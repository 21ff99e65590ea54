#include "platform/geometry/OutlinePointIndex.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/geometry/EarClipper.h"

namespace rc {

namespace {

// Beyond this size a product of two coordinate differences could overflow a float.
constexpr float kLargestSearchable = 0x1p60f;

// IntersectsTriangle2 computes each of its three values, one per edge (V, W), as (p - q) * (r - s) -
// (t - v) * (w - y) in float; against the exact value that is off by at most 4.0002 u S plus what underflow
// loses (u = 2^-24, S the sum of the two products' exact magnitudes). For points within rV of V and rW of W
// on both axes, S <= 2 rV rW, so the error stays below 8.0004 u rV rW + 3 * 2^-149. The float bounds on the
// exact value below round too, by less than 16.04 u rV rW; the slack allows five times the sum.
constexpr float kSlackPerReachSquared = 0x1p-17f;
constexpr float kUnderflow = 0x1p-140f;

// The search and the leaf box updates are compiled twice, for processors with AVX2 (whose eight-float
// registers take the point test across a leaf in fewer steps) and for the baseline; the version that fits is
// chosen once, when the program loads. Neither uses fused multiply-add, so every float value rounds as in
// EarClipper's own test. The fuzz build (RC_NO_TARGET_CLONES) compiles the baseline only: Clang 14 does not
// link target clones of code instrumented for libFuzzer.
#if defined(__x86_64__) && defined(__has_attribute) && !defined(RC_NO_TARGET_CLONES)
#if __has_attribute(target_clones)
#define RC_WIDE_VECTORS __attribute__((target_clones("avx2", "default")))
#endif
#endif
#ifndef RC_WIDE_VECTORS
#define RC_WIDE_VECTORS
#endif

// Four floats or four lane masks, one lane per edge of a query triangle (the fourth repeats the first).
using Lanes = float __attribute__((vector_size(16)));
using LaneMask = int32_t __attribute__((vector_size(16)));

}  // namespace

// One search: the triangle (a point's index is also its slot), and for each edge k (from corner k to corner
// k + 1) in lane k: its start, its end and its direction, and whether the box bounds at which its value is
// highest are the low x and the high z ones.
struct OutlinePointIndex::Query {
    int32_t a, b, c;
    Vector2z A, B, C;
    Lanes startX, startZ, endX, endZ, dx, dz;
    LaneMask highAtMinX, highAtMaxZ;
    bool mayBePositive, mayBeNegative;
};

OutlinePointIndex::OutlinePointIndex(std::span<const Vector2z> points) : points_(points) {
    for (const Vector2z& p : points) {
        if (!(std::fabs(p.x) <= kLargestSearchable && std::fabs(p.z) <= kLargestSearchable)) {
            searchable_ = false;
            remainingAt_.assign(points.size(), 1);
            return;
        }
    }
    if (points.size() <= kLinearLimit) {
        linear_ = true;
        LayOut(kLinearLeafSize);
        return;
    }
    LayOut(kLeafSize);
    BuildTree();
}

void OutlinePointIndex::LayOut(int32_t leafSize) {
    const auto n = static_cast<int32_t>(points_.size());
    const int32_t leafCount = std::max<int32_t>(1, (n + leafSize - 1) / leafSize);
    const size_t slots = static_cast<size_t>(leafCount) * leafSize;
    xAt_.assign(slots, 0);
    zAt_.assign(slots, 0);
    remainingAt_.assign(slots, 0);
    for (int32_t s = 0; s < n; ++s) {
        xAt_[s] = points_[s].x;
        zAt_[s] = points_[s].z;
        remainingAt_[s] = 1;
    }
    if (linear_) {
        counts_.assign(leafCount, 0);
        for (int32_t s = 0; s < n; ++s) ++counts_[s / leafSize];
        return;
    }
    float minX = 0, minZ = 0, maxX = 0, maxZ = 0;
    if (n > 0) {
        minX = maxX = points_[0].x;
        minZ = maxZ = points_[0].z;
    }
    for (const Vector2z& p : points_) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minZ = std::min(minZ, p.z);
        maxZ = std::max(maxZ, p.z);
    }
    reachLimit_ = std::max(maxX - minX, maxZ - minZ);
    leafBase_ = static_cast<int32_t>(std::bit_ceil(static_cast<uint32_t>(leafCount)));
    leafShift_ = std::countr_zero(static_cast<uint32_t>(leafBase_));
}

void OutlinePointIndex::BuildTree() {
    constexpr float kInf = std::numeric_limits<float>::infinity();
    boxes_.assign(2 * static_cast<size_t>(leafBase_), Box{kInf, kInf, -kInf, -kInf});
    counts_.assign(2 * static_cast<size_t>(leafBase_), 0);
    stale_.assign(leafBase_, 0);
    for (size_t s = 0; s < points_.size(); ++s) {
        const size_t node = leafBase_ + s / kLeafSize;
        Box& box = boxes_[node];
        box[kMinX] = std::min(box[kMinX], xAt_[s]);
        box[kMinZ] = std::min(box[kMinZ], zAt_[s]);
        box[kMaxX] = std::max(box[kMaxX], xAt_[s]);
        box[kMaxZ] = std::max(box[kMaxZ], zAt_[s]);
        ++counts_[node];
    }
    for (int32_t node = leafBase_ - 1; node >= 1; --node) {
        const Box& l = boxes_[2 * node];
        const Box& r = boxes_[2 * node + 1];
        boxes_[node] = {std::min(l[kMinX], r[kMinX]), std::min(l[kMinZ], r[kMinZ]),
                        std::max(l[kMaxX], r[kMaxX]), std::max(l[kMaxZ], r[kMaxZ])};
        counts_[node] = counts_[2 * node] + counts_[2 * node + 1];
    }
}

RC_WIDE_VECTORS void OutlinePointIndex::Refresh(int32_t leaf) const {
    stale_[leaf - leafBase_] = 0;
    // Four points at a time in vector lanes; removed points count as infinitely far on every side.
    constexpr float kInf = std::numeric_limits<float>::infinity();
    Lanes minX = Lanes{} + kInf, minZ = minX, maxX = -minX, maxZ = maxX;
    const int32_t first = (leaf - leafBase_) * kLeafSize;
    for (int32_t s = first; s < first + kLeafSize; s += 4) {
        Lanes x, z;
        LaneMask kept;
        std::memcpy(&x, &xAt_[s], sizeof x);
        std::memcpy(&z, &zAt_[s], sizeof z);
        std::memcpy(&kept, &remainingAt_[s], sizeof kept);
        const LaneMask on = kept != 0;
        minX = on && x < minX ? x : minX;
        minZ = on && z < minZ ? z : minZ;
        maxX = on && x > maxX ? x : maxX;
        maxZ = on && z > maxZ ? z : maxZ;
    }
    Box box{kInf, kInf, -kInf, -kInf};
    for (int k = 0; k < 4; ++k) {
        box[kMinX] = std::min(box[kMinX], minX[k]);
        box[kMinZ] = std::min(box[kMinZ], minZ[k]);
        box[kMaxX] = std::max(box[kMaxX], maxX[k]);
        box[kMaxZ] = std::max(box[kMaxZ], maxZ[k]);
    }
    boxes_[leaf] = box;
    for (int32_t node = leaf >> 1; node >= 1; node >>= 1) {
        const Box& l = boxes_[2 * node];
        const Box& r = boxes_[2 * node + 1];
        const Box merged{std::min(l[kMinX], r[kMinX]), std::min(l[kMinZ], r[kMinZ]),
                         std::max(l[kMaxX], r[kMaxX]), std::max(l[kMaxZ], r[kMaxZ])};
        Box& current = boxes_[node];
        if (merged == current) break;
        current = merged;
    }
}

RC_WIDE_VECTORS void OutlinePointIndex::Remove(int32_t index) {
    if (!searchable_) {
        remainingAt_[index] = 0;
        return;
    }
    const int32_t slot = index;
    remainingAt_[slot] = 0;
    if (linear_) {
        --counts_[slot / kLinearLeafSize];
        return;
    }
    for (int32_t node = leafBase_ + slot / kLeafSize; node >= 1; node >>= 1) --counts_[node];
    // Boxes shrink to the points that remain, so searches stop seeing the clipped part of the outline. A
    // point inside its leaf's box, on none of its sides, leaves the box as it is; otherwise the box is
    // worked out again when a search next needs it (a leaf searched for holding a corner of the triangle
    // never does), and until then the larger box only lets the search look at more. A leaf that empties is
    // never searched again, so its box goes at once, or it would keep the boxes above it large.
    const int32_t leaf = leafBase_ + slot / kLeafSize;
    const Box& box = boxes_[leaf];
    if (counts_[leaf] == 0) {
        Refresh(leaf);
    } else if (xAt_[slot] == box[kMinX] || xAt_[slot] == box[kMaxX] || zAt_[slot] == box[kMinZ] ||
               zAt_[slot] == box[kMaxZ]) {
        stale_[leaf - leafBase_] = 1;
    }
}

// Inlined into the search loop, where it runs for nearly every node visited; the three edges go through
// vector lanes side by side.
[[gnu::always_inline]] inline bool OutlinePointIndex::MayHoldInside(const Query& q, const Box& box) const {
    const Lanes minX = Lanes{} + box[kMinX], maxX = Lanes{} + box[kMaxX];
    const Lanes minZ = Lanes{} + box[kMinZ], maxZ = Lanes{} + box[kMaxZ];
    // How far each corner of the triangle lies from the box's points at most, on either axis: lane k for
    // the start of edge k, the next lane's for its end.
    const auto reachOf = [&](Lanes x, Lanes z) {
        const Lanes fromX = x - minX > maxX - x ? x - minX : maxX - x;
        const Lanes fromZ = z - minZ > maxZ - z ? z - minZ : maxZ - z;
        return fromX > fromZ ? fromX : fromZ;
    };
    const Lanes reachStart = reachOf(q.startX, q.startZ);
    const Lanes reachEnd = __builtin_shufflevector(reachStart, reachStart, 1, 2, 0, 1);
    // The exact value of an edge at a point P is (x0 - P.x) dz - (z0 - P.z) dx from either end (x0, z0),
    // linear in P, so its extremes over the box lie at corners; starting from the nearer end keeps the
    // rounding of these bounds small. The float test passes only when its three values share one sign
    // (or are all 0), which needs each exact value within the slack of that sign.
    const LaneMask fromStart = reachStart <= reachEnd;
    const Lanes x0 = fromStart ? q.startX : q.endX;
    const Lanes z0 = fromStart ? q.startZ : q.endZ;
    const Lanes slack = kSlackPerReachSquared * reachStart * reachEnd + kUnderflow;
    const Lanes highX = q.highAtMinX ? minX : maxX;
    const Lanes lowX = q.highAtMinX ? maxX : minX;
    const Lanes highZ = q.highAtMaxZ ? maxZ : minZ;
    const Lanes lowZ = q.highAtMaxZ ? minZ : maxZ;
    const LaneMask positive = (x0 - highX) * q.dz - (z0 - highZ) * q.dx + slack >= 0;
    const LaneMask negative = (x0 - lowX) * q.dz - (z0 - lowZ) * q.dx - slack <= 0;
    return (q.mayBePositive && (positive[0] & positive[1] & positive[2])) ||
           (q.mayBeNegative && (negative[0] & negative[1] & negative[2]));
}

[[gnu::always_inline]] inline bool OutlinePointIndex::NodeMayHoldInside(const Query& q, int32_t node) const {
    if (node >= leafBase_ && stale_[node - leafBase_]) Refresh(node);
    return MayHoldInside(q, boxes_[node]);
}

template <int32_t Size>
[[gnu::always_inline]] inline int32_t OutlinePointIndex::SearchLeaf(const Query& q, int32_t slot) const {
    // IntersectsTriangle2 for all of the leaf's slots at once. Coordinates here are small enough that its
    // values stay finite, where equal signs mean all positive, all negative or all 0. Written without
    // branches or mixed widths so that the compiler can run it on vector lanes.
    int32_t hits[Size];
    for (int32_t j = 0; j < Size; ++j) {
        const float px = xAt_[slot + j];
        const float pz = zAt_[slot + j];
        const float c1 = (q.A.x - px) * (q.B.z - pz) - (q.A.z - pz) * (q.B.x - px);
        const float c2 = (q.B.x - px) * (q.C.z - pz) - (q.B.z - pz) * (q.C.x - px);
        const float c3 = (q.C.x - px) * (q.A.z - pz) - (q.C.z - pz) * (q.A.x - px);
        const bool positive = (c1 > 0) & (c2 > 0) & (c3 > 0);
        const bool negative = (c1 < 0) & (c2 < 0) & (c3 < 0);
        const bool zero = (c1 == 0) & (c2 == 0) & (c3 == 0);
        hits[j] = remainingAt_[slot + j] & static_cast<int32_t>(positive | negative | zero);
    }
    int32_t any = 0;
    for (const int32_t hit : hits) any |= hit;
    if (!any) return -1;
    for (int32_t j = 0; j < Size; ++j) {
        const int32_t index = slot + j;
        if (hits[j] && index != q.a && index != q.b && index != q.c) return index;
    }
    return -1;
}

int32_t OutlinePointIndex::ScanAll(int32_t a, int32_t b, int32_t c) const {
    for (int32_t o = 0, n = static_cast<int32_t>(points_.size()); o < n; ++o) {
        if (remainingAt_[o] && o != a && o != b && o != c &&
            EarClipper::IntersectsTriangle2(points_[a], points_[b], points_[c], points_[o]))
            return o;
    }
    return -1;
}

[[gnu::always_inline]] inline int32_t OutlinePointIndex::SearchSubtree(const Query& q, int32_t top) const {
    // Depth-first, the left child first; a binary tree over at most 2^31 points never holds more than 64
    // pending nodes. top's box has passed the bound test and none of its points is a corner.
    int32_t pending[64];
    int32_t waiting = 0;
    int32_t node = top;
    while (true) {
        if (node >= leafBase_) {
            const int32_t found = SearchLeaf<kLeafSize>(q, (node - leafBase_) * kLeafSize);
            if (found >= 0) return found;
        } else {
            int32_t next = -1;
            for (int32_t child = 2 * node + 1; child >= 2 * node; --child) {
                if (counts_[child] == 0 || !NodeMayHoldInside(q, child)) continue;
                if (next >= 0) pending[waiting++] = next;
                next = child;
            }
            if (next >= 0) {
                node = next;
                continue;
            }
        }
        if (waiting == 0) return -1;
        node = pending[--waiting];
    }
}

RC_WIDE_VECTORS int32_t OutlinePointIndex::FindInside(int32_t a, int32_t b, int32_t c) const {
    if (!searchable_) return ScanAll(a, b, c);
    Query q;
    q.a = a;
    q.b = b;
    q.c = c;
    q.A = points_[a];
    q.B = points_[b];
    q.C = points_[c];
    if (linear_) {
        for (int32_t leaf = 0, leaves = static_cast<int32_t>(counts_.size()); leaf < leaves; ++leaf) {
            if (counts_[leaf] == 0) continue;
            const int32_t found = SearchLeaf<kLinearLeafSize>(q, leaf * kLinearLeafSize);
            if (found >= 0) return found;
        }
        return -1;
    }
    q.startX = Lanes{q.A.x, q.B.x, q.C.x, q.A.x};
    q.startZ = Lanes{q.A.z, q.B.z, q.C.z, q.A.z};
    q.endX = Lanes{q.B.x, q.C.x, q.A.x, q.B.x};
    q.endZ = Lanes{q.B.z, q.C.z, q.A.z, q.B.z};
    q.dx = q.endX - q.startX;
    q.dz = q.endZ - q.startZ;
    q.highAtMinX = q.dz >= 0;
    q.highAtMaxZ = q.dx >= 0;
    // The three exact values add up to twice the triangle's signed area at every point. Each may exceed
    // its sign by the slack at most, so a triangle whose area clearly outweighs three times the largest
    // slack rules out the opposite sign everywhere.
    const double twiceArea = (static_cast<double>(q.B.x) - q.A.x) * (static_cast<double>(q.C.z) - q.A.z) -
                             (static_cast<double>(q.B.z) - q.A.z) * (static_cast<double>(q.C.x) - q.A.x);
    const double areaError = 0x1p-48 * (std::fabs((static_cast<double>(q.B.x) - q.A.x) * (q.C.z - q.A.z)) +
                                        std::fabs((static_cast<double>(q.B.z) - q.A.z) * (q.C.x - q.A.x)));
    const double largestSlack =
        3 * (static_cast<double>(kSlackPerReachSquared) * reachLimit_ * reachLimit_ + kUnderflow) + areaError;
    q.mayBePositive = twiceArea >= -largestSlack;
    q.mayBeNegative = twiceArea <= largestSlack;

    // A node's number in binary is 1 followed by the path to it (0 for left, 1 for right), so shifting a
    // leaf's number right climbs to its ancestors. The leaves that hold a corner can never be ruled out by
    // their boxes; they are searched first, since a point that blocks an ear usually lies near it. Then the
    // rest of the tree, from those leaves up: at each depth, the siblings of the nodes on the way to them,
    // which hold no corner.
    int32_t path[3] = {leafBase_ + a / kLeafSize, leafBase_ + b / kLeafSize, leafBase_ + c / kLeafSize};
    std::sort(path, path + 3);
    int32_t count = 0;  // the distinct ones, in increasing order
    for (int k = 0; k < 3;) {
        const int32_t leaf = path[k];
        int32_t corners = 0;
        for (; k < 3 && path[k] == leaf; ++k) ++corners;
        path[count++] = leaf;
        if (counts_[leaf] > corners) {
            const int32_t found = SearchLeaf<kLeafSize>(q, (leaf - leafBase_) * kLeafSize);
            if (found >= 0) return found;
        }
    }
    for (int32_t up = 0; up < leafShift_; ++up) {
        for (int32_t k = 0; k < count; ++k) {
            const int32_t sibling = path[k] ^ 1;
            // Two nodes on the way that are siblings join one level up.
            if (k + 1 < count && path[k + 1] == sibling) {
                ++k;
                continue;
            }
            if (counts_[sibling] == 0 || !NodeMayHoldInside(q, sibling)) continue;
            const int32_t found = SearchSubtree(q, sibling);
            if (found >= 0) return found;
        }
        int32_t joined = 0;
        for (int32_t k = 0; k < count; ++k) {
            const int32_t parent = path[k] >> 1;
            if (joined == 0 || path[joined - 1] != parent) path[joined++] = parent;
        }
        count = joined;
    }
    return -1;
}

}  // namespace rc
