#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/geometry/OutlinePointIndex.h"
#include "platform/geometry/Vector2z.h"

namespace rc {

// One run of EarClipper::Triangulate.
//
// The plain procedure rescans the remaining vertices from the lowest index after every ear and tests every
// remaining vertex against each candidate, which costs up to n^3. This run clips the same ears in the same
// order with far less work: a vertex's verdict changes only when its triangle does (a neighbour was
// clipped) or when the one vertex found inside its triangle is clipped, so each verdict is kept until then
// and a set of the vertices that may be ears yields the first one in scan order at once.
//
// A convex outline (the usual cell or footprint) mostly needs no point search: its remaining vertices stay in
// convex position, so only the few vertices next to a candidate ear can come near enough to its triangle for
// the float test to take them in; they are tested one by one, and a bound on the test's rounding clears all
// the others at once. The search of an OutlinePointIndex decides where that would take too long, and for
// every other outline.
class EarClipping {
public:
    explicit EarClipping(std::span<const Vector2z> points);

    std::vector<int32_t> Run();

private:
    // The tests of vertices next to candidate ears of a convex outline stop at this many per point of the
    // outline in all; the search takes over from there.
    static constexpr int64_t kWalkPerPoint = 64;
    static constexpr int32_t kUndecided = -2;

    enum class Verdict : uint8_t { Unknown, Ear, Reflex, Blocked, Clipped };

    void Judge(int32_t v);
    // For a convex outline: a remaining point other than a, b and c that the ear test of the corner at b
    // accepts, -1 when there is none, or kUndecided when that takes the search.
    int32_t FindInsideConvex(int32_t a, int32_t b, int32_t c);
    // The search, built when first needed, without the vertices clipped by then.
    OutlinePointIndex& Index();
    void Clip(int32_t b);
    void Reconsider(int32_t v);
    // The first vertex the scan would reach that is an ear or not judged yet: the lowest index above the
    // first remaining vertex, else that vertex itself; -1 when none.
    int32_t NextCandidate() const;
    int32_t FindCandidateFrom(int32_t from) const;
    void SetCandidate(int32_t v);
    void ClearCandidate(int32_t v);

    std::span<const Vector2z> points_;
    std::optional<OutlinePointIndex> index_;
    bool convex_ = false;
    // Bounds the rounding error of each of the ear test's three values, for any triangle and point of the
    // outline.
    double roundingBound_ = 0;
    int64_t walkBudget_ = 0;  // vertex tests left for convex outlines
    std::vector<int32_t> prev_, next_;
    std::vector<Verdict> verdicts_;
    // For a Blocked vertex, the remaining vertex inside its triangle; kept afterwards as the first vertex to
    // test when it is judged again.
    std::vector<int32_t> blockers_;
    // For each vertex, a chain through blockedLinks_ of the vertices it was found to block; entries whose
    // vertex has been judged again since are skipped when the chain is walked.
    std::vector<int32_t> blockedHeads_;
    struct BlockedLink {
        int32_t vertex;
        int32_t next;
    };
    std::vector<BlockedLink> blockedLinks_;
    // Candidates (Unknown or Ear) as bits, with a second level marking the words that hold any.
    std::vector<uint64_t> candidateWords_;
    std::vector<uint64_t> candidateSummary_;
    int32_t first_ = 0;      // the lowest remaining index, where the scan's list starts
    int32_t remaining_ = 0;  // vertices left
};

}  // namespace rc
