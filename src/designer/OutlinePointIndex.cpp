#include "designer/OutlinePointIndex.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include "designer/EarClipper.h"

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

// Spreads the low 16 bits of v to the even bits.
uint32_t Spread(uint32_t v) {
    v &= 0xFFFF;
    v = (v | (v << 8)) & 0x00FF00FF;
    v = (v | (v << 4)) & 0x0F0F0F0F;
    v = (v | (v << 2)) & 0x33333333;
    v = (v | (v << 1)) & 0x55555555;
    return v;
}

}  // namespace

// One search: the triangle, where its corners sit, and each edge as start point and direction.
struct OutlinePointIndex::Query {
    int32_t a, b, c;
    int32_t slotA, slotB, slotC;
    Vector2z A, B, C;
    float minX, minZ, maxX, maxZ;
    const Vector2z* corners[3];
    struct Edge {
        float dx, dz;
        // The box bounds at which the edge's value is highest and lowest.
        int32_t highX, highZ, lowX, lowZ;
    } edges[3];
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
    SortAlongCurve();
    BuildTree();
}

void OutlinePointIndex::SortAlongCurve() {
    const auto n = static_cast<int32_t>(points_.size());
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
    const double scaleX = maxX > minX ? 65535.0 / (static_cast<double>(maxX) - minX) : 0;
    const double scaleZ = maxZ > minZ ? 65535.0 / (static_cast<double>(maxZ) - minZ) : 0;
    std::vector<uint32_t> keys(n);
    std::vector<int32_t> order(n);
    for (int32_t i = 0; i < n; ++i) {
        const auto qx =
            static_cast<uint32_t>(std::min(65535.0, (points_[i].x - static_cast<double>(minX)) * scaleX));
        const auto qz =
            static_cast<uint32_t>(std::min(65535.0, (points_[i].z - static_cast<double>(minZ)) * scaleZ));
        keys[i] = Spread(qx) | (Spread(qz) << 1);
        order[i] = i;
    }
    // Least significant byte first; each pass is stable, so the order ends sorted by the whole key.
    std::vector<uint32_t> keysOut(n);
    std::vector<int32_t> orderOut(n);
    for (int shift = 0; shift < 32; shift += 8) {
        int32_t starts[257] = {};
        for (int32_t i = 0; i < n; ++i) ++starts[((keys[i] >> shift) & 0xFF) + 1];
        for (int d = 0; d < 256; ++d) starts[d + 1] += starts[d];
        for (int32_t i = 0; i < n; ++i) {
            const int32_t to = starts[(keys[i] >> shift) & 0xFF]++;
            keysOut[to] = keys[i];
            orderOut[to] = order[i];
        }
        keys.swap(keysOut);
        order.swap(orderOut);
    }
    const int32_t leafCount = std::max<int32_t>(1, (n + kLeafSize - 1) / kLeafSize);
    leafBase_ = static_cast<int32_t>(std::bit_ceil(static_cast<uint32_t>(leafCount)));
    leafShift_ = std::countr_zero(static_cast<uint32_t>(leafBase_));
    const size_t slots = static_cast<size_t>(leafCount) * kLeafSize;
    indexAt_.assign(slots, -1);
    xAt_.assign(slots, 0);
    zAt_.assign(slots, 0);
    remainingAt_.assign(slots, 0);
    slotOf_.resize(n);
    for (int32_t s = 0; s < n; ++s) {
        indexAt_[s] = order[s];
        xAt_[s] = points_[order[s]].x;
        zAt_[s] = points_[order[s]].z;
        remainingAt_[s] = 1;
        slotOf_[order[s]] = s;
    }
}

void OutlinePointIndex::BuildTree() {
    constexpr float kInf = std::numeric_limits<float>::infinity();
    boxes_.assign(2 * static_cast<size_t>(leafBase_), Box{kInf, kInf, -kInf, -kInf});
    counts_.assign(2 * static_cast<size_t>(leafBase_), 0);
    for (size_t s = 0; s < indexAt_.size(); ++s) {
        if (indexAt_[s] < 0) continue;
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

void OutlinePointIndex::Remove(int32_t index) {
    if (!searchable_) {
        remainingAt_[index] = 0;
        return;
    }
    const int32_t slot = slotOf_[index];
    remainingAt_[slot] = 0;
    for (int32_t node = leafBase_ + slot / kLeafSize; node >= 1; node >>= 1) --counts_[node];
    // Boxes shrink to the points that remain, so searches stop seeing the clipped part of the outline.
    constexpr float kInf = std::numeric_limits<float>::infinity();
    const int32_t leaf = leafBase_ + slot / kLeafSize;
    Box box{kInf, kInf, -kInf, -kInf};
    for (int32_t s = slot - slot % kLeafSize, end = s + kLeafSize; s < end; ++s) {
        if (!remainingAt_[s]) continue;
        box[kMinX] = std::min(box[kMinX], xAt_[s]);
        box[kMinZ] = std::min(box[kMinZ], zAt_[s]);
        box[kMaxX] = std::max(box[kMaxX], xAt_[s]);
        box[kMaxZ] = std::max(box[kMaxZ], zAt_[s]);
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

// Inlined into the search loop, where it runs for nearly every node visited.
[[gnu::always_inline]] inline bool OutlinePointIndex::MayHoldInside(const Query& q, const Box& box) const {
    // How far each corner of the triangle lies from the box's points at most, on either axis.
    float reach[3];
    for (int k = 0; k < 3; ++k) {
        const Vector2z& v = *q.corners[k];
        reach[k] = std::max(std::max(v.x - box[kMinX], box[kMaxX] - v.x),
                            std::max(v.z - box[kMinZ], box[kMaxZ] - v.z));
    }
    // The exact value of an edge at a point P is (x0 - P.x) dz - (z0 - P.z) dx from either end (x0, z0),
    // linear in P, so its extremes over the box lie at corners; starting from the nearer end keeps the
    // rounding of these bounds small. The float test passes only when its three values share one sign
    // (or are all 0), which needs each exact value within the slack of that sign.
    bool positive = q.mayBePositive;
    bool negative = q.mayBeNegative;
    for (int k = 0; k < 3; ++k) {
        const Query::Edge& e = q.edges[k];
        const int next = k == 2 ? 0 : k + 1;
        const bool fromStart = reach[k] <= reach[next];
        const float x0 = fromStart ? q.corners[k]->x : q.corners[next]->x;
        const float z0 = fromStart ? q.corners[k]->z : q.corners[next]->z;
        const float slack = kSlackPerReachSquared * reach[k] * reach[next] + kUnderflow;
        positive &= (x0 - box[e.highX]) * e.dz - (z0 - box[e.highZ]) * e.dx + slack >= 0;
        negative &= (x0 - box[e.lowX]) * e.dz - (z0 - box[e.lowZ]) * e.dx - slack <= 0;
    }
    return positive || negative;
}

[[gnu::always_inline]] inline int32_t OutlinePointIndex::SearchLeaf(const Query& q, int32_t slot) const {
    // IntersectsTriangle2 for all of the leaf's slots at once. Coordinates here are small enough that its
    // values stay finite, where equal signs mean all positive, all negative or all 0. Written without
    // branches or mixed widths so that the compiler can run it on vector lanes.
    int32_t hits[kLeafSize];
    for (int32_t j = 0; j < kLeafSize; ++j) {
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
    for (int32_t j = 0; j < kLeafSize; ++j) {
        const int32_t index = indexAt_[slot + j];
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

int32_t OutlinePointIndex::FindInside(int32_t a, int32_t b, int32_t c) const {
    if (!searchable_) return ScanAll(a, b, c);
    Query q;
    q.a = a;
    q.b = b;
    q.c = c;
    q.slotA = slotOf_[a];
    q.slotB = slotOf_[b];
    q.slotC = slotOf_[c];
    q.A = points_[a];
    q.B = points_[b];
    q.C = points_[c];
    q.minX = std::min({q.A.x, q.B.x, q.C.x});
    q.maxX = std::max({q.A.x, q.B.x, q.C.x});
    q.minZ = std::min({q.A.z, q.B.z, q.C.z});
    q.maxZ = std::max({q.A.z, q.B.z, q.C.z});
    q.corners[0] = &q.A;
    q.corners[1] = &q.B;
    q.corners[2] = &q.C;
    for (int k = 0; k < 3; ++k) {
        Query::Edge& e = q.edges[k];
        const Vector2z& from = *q.corners[k];
        const Vector2z& to = *q.corners[k == 2 ? 0 : k + 1];
        e.dx = to.x - from.x;
        e.dz = to.z - from.z;
        e.highX = e.dz >= 0 ? kMinX : kMaxX;
        e.highZ = e.dx >= 0 ? kMaxZ : kMinZ;
        e.lowX = e.dz >= 0 ? kMaxX : kMinX;
        e.lowZ = e.dx >= 0 ? kMinZ : kMaxZ;
    }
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

    // Depth-first. Both children of a node are judged together and kept without branching on the verdict;
    // a binary tree over at most 2^31 points never holds more than 64 pending nodes.
    struct Pending {
        int32_t node, lo, span;
    } pending[64];
    int32_t top = 0;
    pending[top++] = {1, 0, kLeafSize << leafShift_};
    while (top > 0) {
        const auto [node, lo, span] = pending[--top];
        if (node >= leafBase_) {
            const int32_t found = SearchLeaf(q, lo);
            if (found >= 0) return found;
            continue;
        }
        const int32_t half = span >> 1;
        for (int32_t side = 1; side >= 0; --side) {
            const int32_t child = 2 * node + side;
            const int32_t from = lo + side * half;
            const int32_t to = from + half;
            // The triangle's own corners never count, so a box left with only them holds nothing to find.
            // A box around a corner always passes the bound test (the corner itself meets the bounds).
            const int32_t own = (q.slotA >= from && q.slotA < to) + (q.slotB >= from && q.slotB < to) +
                                (q.slotC >= from && q.slotC < to);
            const bool keep = counts_[child] > own && (own > 0 || MayHoldInside(q, boxes_[child]));
            pending[top] = {child, from, half};
            top += keep;
        }
    }
    return -1;
}

}  // namespace rc
