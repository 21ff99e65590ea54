#include "platform/geometry/EarClipping.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "platform/geometry/EarClipper.h"

namespace rc {

namespace {

// Beyond this size a product of two coordinate differences could overflow a float.
constexpr double kLargestProvable = 0x1p60;

// (q - p) x (r - p), twice the signed area of p, q, r, in double: each coordinate difference and product
// rounds by at most 2^-53 relative, so value is off by less than 2^-50 magnitude, the sum of the two
// products' sizes.
struct Cross {
    double value, magnitude;
    double Error() const { return 0x1p-50 * magnitude; }
};
Cross CrossAt(const Vector2z& p, const Vector2z& q, const Vector2z& r) {
    const double t1 = (static_cast<double>(q.x) - p.x) * (static_cast<double>(r.z) - p.z);
    const double t2 = (static_cast<double>(q.z) - p.z) * (static_cast<double>(r.x) - p.x);
    return {t1 - t2, std::fabs(t1) + std::fabs(t2)};
}

// The sign of the exact (q - p) x (r - p): 1, 0 or -1, or 2 when double arithmetic cannot tell. Where the
// rounded value is too close to 0, it is exact if the coordinate differences and products are: the last
// subtraction then rounds a nonzero result to a nonzero one of the same sign, and gives 0 only for 0.
int32_t CrossSign(const Vector2z& p, const Vector2z& q, const Vector2z& r) {
    const Cross rounded = CrossAt(p, q, r);
    if (rounded.value > rounded.Error()) return 1;
    if (rounded.value < -rounded.Error()) return -1;
    // Whether a - b is exact in double: the rounding error of the subtraction, which these steps find
    // exactly, is 0.
    const auto exactDifference = [](float a, float b, double& d) {
        const double minuend = a;
        const double subtrahend = -static_cast<double>(b);
        d = minuend + subtrahend;
        const double subtrahendPart = d - minuend;
        const double minuendPart = d - subtrahendPart;
        return (minuend - minuendPart) + (subtrahend - subtrahendPart) == 0;
    };
    double dqx, drz, dqz, drx;
    if (!exactDifference(q.x, p.x, dqx) || !exactDifference(r.z, p.z, drz) ||
        !exactDifference(q.z, p.z, dqz) || !exactDifference(r.x, p.x, drx))
        return 2;
    const double t1 = dqx * drz;
    const double t2 = dqz * drx;
    if (std::fma(dqx, drz, -t1) != 0 || std::fma(dqz, drx, -t2) != 0) return 2;
    const double value = t1 - t2;
    return value > 0 ? 1 : value < 0 ? -1 : 0;
}

// Whether points is a convex counter-clockwise outline: every corner turns left or runs straight on, no side
// has zero length, and the sides turn once around. Coordinates must also be small enough for the float ear
// test never to overflow.
bool IsConvex(std::span<const Vector2z> points) {
    const auto n = static_cast<int32_t>(points.size());
    if (n < 4) return false;
    for (const Vector2z& p : points) {
        if (!(std::fabs(p.x) <= kLargestProvable && std::fabs(p.z) <= kLargestProvable)) return false;
    }
    // Every corner turns the side's direction left by less than half a circle (or not at all), so the
    // direction passes the -x direction at most once a corner; over the outline it passes it as many times
    // as it winds around.
    const auto upper = [&](int32_t i) {
        const Vector2z& p = points[i];
        const Vector2z& q = points[i + 1 < n ? i + 1 : 0];
        return q.z > p.z || (q.z == p.z && q.x > p.x);
    };
    int32_t windings = 0;
    bool wasUpper = upper(n - 1);
    for (int32_t i = 0; i < n; ++i) {
        const Vector2z& p = points[i == 0 ? n - 1 : i - 1];
        const Vector2z& q = points[i];
        const Vector2z& r = points[i + 1 < n ? i + 1 : 0];
        if (p.x == q.x && p.z == q.z) return false;
        const int32_t turn = CrossSign(p, q, r);
        if (turn < 0 || turn > 1) return false;
        if (turn == 0) {
            // Straight on rather than back: with the sides collinear, their dot product is plus or minus
            // the product of their lengths, far from 0.
            const double dot = (static_cast<double>(q.x) - p.x) * (static_cast<double>(r.x) - q.x) +
                               (static_cast<double>(q.z) - p.z) * (static_cast<double>(r.z) - q.z);
            if (!(dot > 0)) return false;
        }
        const bool isUpper = upper(i);
        windings += wasUpper && !isUpper;
        wasUpper = isUpper;
    }
    return windings == 1;
}

}  // namespace

EarClipping::EarClipping(std::span<const Vector2z> points)
    : points_(points),
      prev_(points.size()),
      next_(points.size()),
      verdicts_(points.size(), Verdict::Unknown),
      blockers_(points.size(), -1),
      blockedHeads_(points.size(), -1),
      candidateWords_((points.size() + 63) / 64),
      candidateSummary_((candidateWords_.size() + 63) / 64),
      remaining_(static_cast<int32_t>(points.size())) {
    const int32_t n = remaining_;
    for (int32_t i = 0; i < n; ++i) {
        prev_[i] = i == 0 ? n - 1 : i - 1;
        next_[i] = i == n - 1 ? 0 : i + 1;
        SetCandidate(i);
    }
    convex_ = IsConvex(points);
    if (convex_) {
        // Each value of the float ear test is a difference of two products of coordinate differences; it
        // rounds by at most 4.0002 u times the sum of the products' sizes (u = 2^-24), plus 3 * 2^-149 for
        // underflow. Every difference is at most the outline's extent, so that is under 1.0001 * 2^-21
        // extent^2 + 2^-147. The proof needs twice that; the bound allows four times, and the double values
        // compared with it round by far less.
        float minX = points[0].x, maxX = minX, minZ = points[0].z, maxZ = minZ;
        for (const Vector2z& p : points) {
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minZ = std::min(minZ, p.z);
            maxZ = std::max(maxZ, p.z);
        }
        const double extent = std::max(static_cast<double>(maxX) - minX, static_cast<double>(maxZ) - minZ);
        roundingBound_ = 0x1p-19 * extent * extent + 0x1p-140;
        walkBudget_ = kWalkPerPoint * static_cast<int64_t>(points.size());
    }
}

OutlinePointIndex& EarClipping::Index() {
    if (!index_) {
        index_.emplace(points_);
        for (int32_t v = 0, n = static_cast<int32_t>(points_.size()); v < n; ++v) {
            if (verdicts_[v] == Verdict::Clipped) index_->Remove(v);
        }
    }
    return *index_;
}

std::vector<int32_t> EarClipping::Run() {
    std::vector<int32_t> triangles;
    if (remaining_ < 3) return triangles;
    triangles.reserve(3 * static_cast<size_t>(remaining_ - 2));
    while (remaining_ >= 4) {
        const int32_t v = NextCandidate();
        // A whole scan without an ear. The plain procedure scans up to 100 more times before it gives up, but
        // nothing changes in between, so every one of them would find nothing either.
        if (v < 0) break;
        if (verdicts_[v] == Verdict::Unknown) Judge(v);
        if (verdicts_[v] != Verdict::Ear) {
            ClearCandidate(v);
            continue;
        }
        triangles.insert(triangles.end(), {prev_[v], v, next_[v]});
        Clip(v);
    }
    triangles.insert(triangles.end(), {first_, next_[first_], next_[next_[first_]]});
    std::reverse(triangles.begin(), triangles.end());
    return triangles;
}

void EarClipping::Judge(int32_t v) {
    const int32_t a = prev_[v];
    const int32_t c = next_[v];
    if (EarClipper::IsReflex(points_[a], points_[v], points_[c])) {
        verdicts_[v] = Verdict::Reflex;
        return;
    }
    // A vertex judged again because a neighbour was clipped is usually still blocked by the vertex that
    // blocked it before, which one float test shows. The link to it in that vertex's chain still stands, so
    // clipping that vertex brings this one back.
    const int32_t last = blockers_[v];
    if (last >= 0 && last != a && last != c && verdicts_[last] != Verdict::Clipped &&
        EarClipper::IntersectsTriangle2(points_[a], points_[v], points_[c], points_[last])) {
        verdicts_[v] = Verdict::Blocked;
        return;
    }
    int32_t inside = convex_ ? FindInsideConvex(a, v, c) : kUndecided;
    if (inside == kUndecided) inside = Index().FindInside(a, v, c);
    if (inside < 0) {
        verdicts_[v] = Verdict::Ear;
        return;
    }
    verdicts_[v] = Verdict::Blocked;
    blockers_[v] = inside;
    blockedLinks_.push_back({v, blockedHeads_[inside]});
    blockedHeads_[inside] = static_cast<int32_t>(blockedLinks_.size()) - 1;
}

int32_t EarClipping::FindInsideConvex(int32_t a, int32_t b, int32_t c) {
    // The remaining vertices are a subset of a convex outline, so they are in convex position: b turns left
    // or not at all, and all but a, b and c lie on the diagonal from c to a or beyond it, where the test's
    // third value (C - P) x (A - P) is negative or 0; its size rises and then falls along the chain of them
    // from c to a. Where it is over the rounding bound, the float value is negative too, and the test then
    // needs the other two values negative as well; but those add up to twice the triangle's area (not
    // negative) plus the third value's size, over twice what either can round by. So the chain is walked in
    // from both ends, testing each vertex, until the third value's size passes the bound; every vertex
    // between the two stops is then past it too.
    const Vector2z& A = points_[a];
    const Vector2z& B = points_[b];
    const Vector2z& C = points_[c];
    const auto past = [&](int32_t v) {
        const Cross third = CrossAt(points_[v], C, A);
        return third.value + third.Error() < -roundingBound_;
    };
    int32_t from = next_[c];
    int32_t to = prev_[a];
    while (!past(from)) {
        if (--walkBudget_ < 0) return kUndecided;
        if (EarClipper::IntersectsTriangle2(A, B, C, points_[from])) return from;
        if (from == to) return -1;
        from = next_[from];
    }
    while (!past(to)) {
        if (--walkBudget_ < 0) return kUndecided;
        if (EarClipper::IntersectsTriangle2(A, B, C, points_[to])) return to;
        to = prev_[to];
    }
    return -1;
}

void EarClipping::Clip(int32_t b) {
    const int32_t a = prev_[b];
    const int32_t c = next_[b];
    next_[a] = c;
    prev_[c] = a;
    verdicts_[b] = Verdict::Clipped;
    ClearCandidate(b);
    if (index_) index_->Remove(b);
    --remaining_;
    if (b == first_) first_ = c;
    // Only the neighbours' triangles changed, and only the vertices b blocked lost their reason to wait;
    // every other verdict still holds, since removing a vertex cannot make an ear out of a triangle it was
    // not inside, nor spoil one.
    Reconsider(a);
    Reconsider(c);
    for (int32_t link = blockedHeads_[b]; link >= 0; link = blockedLinks_[link].next) {
        const int32_t v = blockedLinks_[link].vertex;
        if (verdicts_[v] == Verdict::Blocked && blockers_[v] == b) Reconsider(v);
    }
}

void EarClipping::Reconsider(int32_t v) {
    verdicts_[v] = Verdict::Unknown;
    SetCandidate(v);
}

int32_t EarClipping::NextCandidate() const {
    const int32_t after = FindCandidateFrom(first_ + 1);
    if (after >= 0) return after;
    return verdicts_[first_] == Verdict::Unknown || verdicts_[first_] == Verdict::Ear ? first_ : -1;
}

int32_t EarClipping::FindCandidateFrom(int32_t from) const {
    const auto words = static_cast<int32_t>(candidateWords_.size());
    int32_t word = from >> 6;
    if (word >= words) return -1;
    const uint64_t here = candidateWords_[word] & (~uint64_t{0} << (from & 63));
    if (here) return (word << 6) + std::countr_zero(here);
    ++word;
    for (int32_t group = word >> 6, groups = static_cast<int32_t>(candidateSummary_.size()); group < groups;
         ++group) {
        uint64_t bits = candidateSummary_[group];
        if (group == word >> 6) bits &= ~uint64_t{0} << (word & 63);
        if (bits) {
            const int32_t w = (group << 6) + std::countr_zero(bits);
            return (w << 6) + std::countr_zero(candidateWords_[w]);
        }
    }
    return -1;
}

void EarClipping::SetCandidate(int32_t v) {
    candidateWords_[v >> 6] |= uint64_t{1} << (v & 63);
    candidateSummary_[v >> 12] |= uint64_t{1} << ((v >> 6) & 63);
}

void EarClipping::ClearCandidate(int32_t v) {
    uint64_t& word = candidateWords_[v >> 6];
    word &= ~(uint64_t{1} << (v & 63));
    if (!word) candidateSummary_[v >> 12] &= ~(uint64_t{1} << ((v >> 6) & 63));
}

}  // namespace rc
