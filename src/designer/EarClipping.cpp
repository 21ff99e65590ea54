/*
 * Cuts an outline into triangles by clipping ears and returns point indices in threes. The
 * constructor links the points into a ring and marks each as a candidate; Run takes the next
 * candidate, lets Judge settle its verdict and clips it if it is an ear. Clip then requeues just
 * the vertices whose verdict may have changed. Run uses up the ring, so an object serves for a
 * single call.
 */
#include "designer/EarClipping.h"

#include <algorithm>
#include <bit>

#include "designer/EarClipper.h"

namespace rc {

EarClipping::EarClipping(std::span<const Vector2z> points)
    : points_(points),
      index_(points),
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
}

std::vector<int32_t> EarClipping::Run() {
    std::vector<int32_t> triangles;
    if (remaining_ < 3) return triangles;
    // An outline of n points gives n - 2 triangles, so five points need room for nine indices.
    triangles.reserve(3 * static_cast<size_t>(remaining_ - 2));
    while (remaining_ >= 4) {
        const int32_t v = NextCandidate();
        // A whole scan without an ear. The plain procedure scans up to 100 more times before it gives up, but
        // nothing changes in between, so every one of them would find nothing either.
        if (v < 0) break;
        if (verdicts_[v] == Verdict::Unknown) Judge(v);
        if (verdicts_[v] != Verdict::Ear) {
            // It leaves the queue until Reconsider puts it back, which keeps the loop from meeting
            // the same verdict again.
            ClearCandidate(v);
            continue;
        }
        triangles.insert(triangles.end(), {prev_[v], v, next_[v]});
        Clip(v);
    }
    triangles.insert(triangles.end(), {first_, next_[first_], next_[next_[first_]]});
    // Reversing the flat list turns round both the triangle order and each winding: 0 1 2 0 2 3
    // becomes 3 2 0 2 1 0.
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
    const int32_t inside = index_.FindInside(a, v, c);
    if (inside < 0) {
        verdicts_[v] = Verdict::Ear;
        return;
    }
    verdicts_[v] = Verdict::Blocked;
    blockers_[v] = inside;
    // The vertices waiting on one blocker form a chain through blockedLinks_, newest first. If two
    // wait on point 7, the first link gets next = -1, the second points to the first, and the head
    // names the second.
    blockedLinks_.push_back({v, blockedHeads_[inside]});
    blockedHeads_[inside] = static_cast<int32_t>(blockedLinks_.size()) - 1;
}

void EarClipping::Clip(int32_t b) {
    const int32_t a = prev_[b];
    const int32_t c = next_[b];
    next_[a] = c;
    prev_[c] = a;
    verdicts_[b] = Verdict::Clipped;
    ClearCandidate(b);
    index_.Remove(b);
    --remaining_;
    // first_ stays the lowest index still in the ring, which NextCandidate relies on.
    if (b == first_) first_ = c;
    // Only the neighbours' triangles changed, and only the vertices b blocked lost their reason to wait;
    // every other verdict still holds, since removing a vertex cannot make an ear out of a triangle it was
    // not inside, nor spoil one.
    Reconsider(a);
    Reconsider(c);
    for (int32_t link = blockedHeads_[b]; link >= 0; link = blockedLinks_[link].next) {
        const int32_t v = blockedLinks_[link].vertex;
        // Links are never taken out of a chain, so it may name a vertex that has since been
        // clipped, judged again or blocked by another point; those are passed over.
        if (verdicts_[v] == Verdict::Blocked && blockers_[v] == b) Reconsider(v);
    }
}

void EarClipping::Reconsider(int32_t v) {
    verdicts_[v] = Verdict::Unknown;
    SetCandidate(v);
}

int32_t EarClipping::NextCandidate() const {
    // Tries the vertices after first_ before first_ itself, which is judged by its verdict since
    // the bit search starts beyond it.
    const int32_t after = FindCandidateFrom(first_ + 1);
    if (after >= 0) return after;
    return verdicts_[first_] == Verdict::Unknown || verdicts_[first_] == Verdict::Ear ? first_ : -1;
}

int32_t EarClipping::FindCandidateFrom(int32_t from) const {
    const auto words = static_cast<int32_t>(candidateWords_.size());
    int32_t word = from >> 6;
    if (word >= words) return -1;
    // Masks off the bits below the start: from = 70 is word 1, bit 6, so bits 0 to 5 are ignored.
    const uint64_t here = candidateWords_[word] & (~uint64_t{0} << (from & 63));
    if (here) return (word << 6) + std::countr_zero(here);
    ++word;
    for (int32_t group = word >> 6, groups = static_cast<int32_t>(candidateSummary_.size()); group < groups;
         ++group) {
        uint64_t bits = candidateSummary_[group];
        // The first group may also cover words already passed, so their summary bits are dropped.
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
    // A summary bit stands for one word of 64 vertices: v = 70 sets bit 6 of word 1 and bit 1 of
    // summary 0.
    candidateSummary_[v >> 12] |= uint64_t{1} << ((v >> 6) & 63);
}

void EarClipping::ClearCandidate(int32_t v) {
    uint64_t& word = candidateWords_[v >> 6];
    word &= ~(uint64_t{1} << (v & 63));
    // Cleared only when the whole word is empty. The search trusts a set summary bit to mean a
    // nonzero word.
    if (!word) candidateSummary_[v >> 12] &= ~(uint64_t{1} << ((v >> 6) & 63));
}

}  // namespace rc
