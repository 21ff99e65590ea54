#pragma once

#include <span>
#include <vector>

#include "platform/geometry/Vector2z.h"

namespace rc {

// The faces of a graph drawn in the ground plane without crossings: the closed loops of the road network and
// the blocks inside a cell. Each vertex's edges are sorted by the angle at which they leave it, and each face
// is traced by turning onto the next edge clockwise at every vertex, so every half-edge belongs to exactly
// one face and the whole work is O(E log E).
//
// Half-edge 2e runs from edges[e].a to edges[e].b, half-edge 2e + 1 back. Bounded faces come out
// counter-clockwise (x to the right, z upwards); a component's outer face winds the other way and is
// dropped. Excursions into dead-end roads (a road in, the same road back) are cut out of a face, so a face
// with a dead end inside is the loop around it.
class PlanarFaces {
public:
    struct Edge {
        int a = 0;
        int b = 0;
    };

    // Faces stored one after another: face i is halfEdges[starts[i]] up to halfEdges[starts[i + 1]].
    struct FaceList {
        std::vector<int> halfEdges;
        std::vector<int> starts{0};
        size_t size() const { return starts.size() - 1; }
        std::span<const int> operator[](size_t i) const {
            return std::span<const int>(halfEdges).subspan(static_cast<size_t>(starts[i]),
                                                           static_cast<size_t>(starts[i + 1] - starts[i]));
        }
    };

    // The bounded faces as lists of half-edges, in buffers this object keeps for the next call (the graph
    // finds its loops after every edit). `directions`, when not empty, gives for every half-edge the
    // direction in which it leaves its start vertex (a curved road's first piece); otherwise the straight
    // line to its end is used. `areaTerms`, when not empty, gives every half-edge's share of a face's signed
    // area (for a curved road, the sum over its pieces); otherwise the straight line's share. Edges that
    // join a vertex to itself or name a missing vertex are left out.
    const FaceList& Find(std::span<const Vector2z> points, std::span<const Edge> edges,
                         std::span<const Vector2z> directions = {}, std::span<const double> areaTerms = {});

    // The same, each face a list of its own.
    static std::vector<std::vector<int>> BoundedFaces(std::span<const Vector2z> points,
                                                      std::span<const Edge> edges,
                                                      std::span<const Vector2z> directions = {},
                                                      std::span<const double> areaTerms = {});

    // The same faces as lists of vertex indices (the start vertex of each half-edge).
    static std::vector<std::vector<int>> BoundedFaceVertices(std::span<const Vector2z> points,
                                                             std::span<const Edge> edges);

    static int From(std::span<const Edge> edges, int halfEdge) {
        const Edge& e = edges[static_cast<size_t>(halfEdge >> 1)];
        return (halfEdge & 1) ? e.b : e.a;
    }
    static int To(std::span<const Edge> edges, int halfEdge) {
        const Edge& e = edges[static_cast<size_t>(halfEdge >> 1)];
        return (halfEdge & 1) ? e.a : e.b;
    }

    // A number that grows with the direction's angle counter-clockwise from +x, in [0, 4): cheaper than
    // atan2 and orders directions the same way. The zero vector gives 0.
    static double PseudoAngle(double dx, double dz);

    struct Slot {
        float angle;
        int halfEdge;
    };
    // With turns kept, Find also leaves every half-edge's successor in its face walk, dead ends not yet cut
    // out (turns()), and the half-edges leaving each vertex in angle order (Around), for a caller that keeps
    // the faces and edits them later.
    void KeepTurns(bool keep) { keepTurns_ = keep; }
    const std::vector<int>& turns() const { return turns_; }
    std::span<const Slot> Around(int vertex) const {
        return std::span<const Slot>(slots_).subspan(
            static_cast<size_t>(offsets_[static_cast<size_t>(vertex)]),
            static_cast<size_t>(offsets_[static_cast<size_t>(vertex) + 1] -
                                offsets_[static_cast<size_t>(vertex)]));
    }

private:
    std::vector<int> offsets_;
    std::vector<int> fill_;
    std::vector<Slot> slots_;
    std::vector<int> next_;
    std::vector<double> area_;
    std::vector<int> turns_;
    bool keepTurns_ = false;
    FaceList faces_;
};

}  // namespace rc
