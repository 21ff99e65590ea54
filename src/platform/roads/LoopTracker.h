#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <unordered_map>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/geometry/Vector2z.h"
#include "platform/roads/GraphCycle.h"
#include "platform/roads/PlanarFaces.h"

namespace rc {

class Cell;
class GraphNode;
class Road;

// The faces of the road graph kept from one search to the next, so that an edit traces again only the faces
// next to the roads it changed. It traces exactly as PlanarFaces does over the graph's roads in their order:
// the half-edges of every node sorted by leaving angle (ties by road order), each face walked from its
// half-edge that comes first in road order, dead ends cut out, and only counter-clockwise faces kept. Faces
// are listed by that first half-edge, which is the order of a full search.
//
// Roads are put in with the geometry a search reads (end nodes, leaving directions, area share) and taken out
// when they go; Update then re-traces the faces that held a changed road or a half-edge whose successor
// changed (those arriving at a node whose roads changed).
class LoopTracker {
public:
    struct Geometry {
        GraphNode* start = nullptr;
        GraphNode* end = nullptr;
        Vector2z leavingStart;  // the direction the road leaves its start node in
        Vector2z leavingEnd;    // and its end node in
        double area = 0;        // the road's share of the signed area of the face on its left
    };
    struct Face {
        uint64_t order = 0;  // the place of its first half-edge in road order
        GraphCycle cycle;
        Ref<Cell> cell;  // kept for the graph
    };

    void Clear();
    // Room for that many roads and nodes, before putting in a whole graph.
    void Reserve(size_t roads, size_t nodes);
    // Puts the road in (or again, with new geometry). `order` grows with the road's place in the graph's
    // list.
    void Put(Road& road, uint64_t order, const Geometry& geometry);
    // Takes the road out, if it is in.
    void Remove(const Road& road);
    // Takes out every road that ends at the node.
    void RemoveNode(const GraphNode& node);
    bool Has(const Road& road) const { return roadSlots_.count(&road) != 0; }
    size_t roadCount() const { return roadSlots_.size(); }

    // Puts in a whole graph at once into an empty tracker: the state that Put for every road and then Update
    // leave, traced over flat arrays. Road i joins nodes[edges[i].a] to nodes[edges[i].b] (two different
    // places) with orders[i] (growing with i), the leaving directions directions[2i] (at a) and
    // directions[2i + 1] (at b) and the area share areas[2i] (areas[2i + 1] its negative). `added` receives
    // the orders of the bounded faces, in face order.
    void Load(std::span<GraphNode* const> nodes, std::span<const Vector2z> points,
              std::span<Road* const> roads, std::span<const uint64_t> orders,
              std::span<const PlanarFaces::Edge> edges, std::span<const Vector2z> directions,
              std::span<const double> areas, std::vector<uint64_t>& added);

    // Re-traces the faces that the changes since the last call touched. `removed` receives the bounded faces
    // that went (as they were), `added` the orders of the bounded faces that came, in face order.
    void Update(std::vector<Face>& removed, std::vector<uint64_t>& added);

    // The bounded faces in the order of a full search.
    const std::map<uint64_t, Face>& faces() const { return faces_; }
    std::map<uint64_t, Face>& faces() { return faces_; }
    Face& face(uint64_t order) { return faces_.at(order); }

private:
    struct Edge {
        Road* road = nullptr;
        uint64_t order = 0;
        int from[2] = {-1, -1};  // node slot each half-edge starts at
        float angle[2] = {0, 0};
        double area[2] = {0, 0};
    };
    struct Node {
        GraphNode* node = nullptr;
        std::vector<int> out;  // half-edges leaving the node
        bool dirty = false;
    };
    // A traced orbit of half-edges (bounded or not); bounded ones are also in faces_.
    struct Orbit {
        std::vector<int> members;
        uint64_t order = 0;
        bool bounded = false;
        bool touched = false;
    };

    int NodeSlot(GraphNode* node);
    void Touch(int halfEdge);
    void MarkDirty(int nodeSlot);
    void RemoveSlot(int slot);
    uint64_t Order(int halfEdge) const {
        return 2 * edges_[static_cast<size_t>(halfEdge >> 1)].order + (halfEdge & 1);
    }
    void Trace(int seed, std::vector<uint64_t>& added);

    std::vector<Edge> edges_;
    std::vector<bool> live_;
    std::vector<int> freeEdges_;
    std::unordered_map<const Road*, int> roadSlots_;
    std::vector<Node> nodes_;
    std::vector<int> freeNodes_;
    std::unordered_map<const GraphNode*, int> nodeSlots_;
    std::vector<int> dirtyNodes_;
    std::vector<int> next_;   // per half-edge: the next half-edge of its face
    std::vector<int> orbit_;  // per half-edge: its orbit, or -1 until traced
    std::vector<Orbit> orbits_;
    std::vector<int> freeOrbits_;
    std::vector<int> touchedOrbits_;
    std::vector<int> seeds_;
    std::map<uint64_t, Face> faces_;
    std::vector<int> walk_;
    PlanarFaces finder_;
};

}  // namespace rc
