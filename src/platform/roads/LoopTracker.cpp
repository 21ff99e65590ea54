/*
 * Keeps the faces of the road graph current while roads come and go, without searching the whole
 * graph again. Each road holds an edge slot with two half-edges, 2 * slot leaving its start and 2
 * * slot + 1 leaving its end; following next_ from a half-edge leads round an orbit back to it.
 * Put and the removals only edit the tables and note the nodes and orbits affected. Update then
 * relinks those nodes, dissolves those orbits and traces their half-edges again, so faces and
 * successors are current only after it. Load fills the same tables at once from a full search.
 */
#include "platform/roads/LoopTracker.h"

#include <algorithm>
#include <utility>

#include "platform/roads/GraphNode.h"
#include "platform/roads/PlanarFaces.h"
#include "platform/roads/Road.h"

namespace rc {

void LoopTracker::Clear() {
    *this = LoopTracker();
}

void LoopTracker::Reserve(size_t roads, size_t nodes) {
    edges_.reserve(roads);
    live_.reserve(roads);
    next_.reserve(2 * roads);
    orbit_.reserve(2 * roads);
    seeds_.reserve(2 * roads);
    roadSlots_.reserve(roads);
    nodes_.reserve(nodes);
    nodeSlots_.reserve(nodes);
    dirtyNodes_.reserve(nodes);
}

// The 0 that try_emplace stores is a placeholder, overwritten below. A reused slot has no
// half-edges left, but may still be marked dirty from its removal; it is then still in
// dirtyNodes_, so Update visits it.
int LoopTracker::NodeSlot(GraphNode* node) {
    const auto [it, fresh] = nodeSlots_.try_emplace(node, 0);
    if (!fresh) return it->second;
    int slot;
    if (!freeNodes_.empty()) {
        slot = freeNodes_.back();
        freeNodes_.pop_back();
    } else {
        slot = static_cast<int>(nodes_.size());
        nodes_.emplace_back();
    }
    nodes_[static_cast<size_t>(slot)].node = node;
    it->second = slot;
    return slot;
}

void LoopTracker::MarkDirty(int nodeSlot) {
    Node& node = nodes_[static_cast<size_t>(nodeSlot)];
    if (node.dirty) return;
    node.dirty = true;
    dirtyNodes_.push_back(nodeSlot);
}

// Notes the half-edge's orbit for dissolving, once. A half-edge not traced yet has no orbit, so
// there is nothing to dissolve.
void LoopTracker::Touch(int halfEdge) {
    const int o = orbit_[static_cast<size_t>(halfEdge)];
    if (o < 0) return;
    Orbit& orbit = orbits_[static_cast<size_t>(o)];
    if (orbit.touched) return;
    orbit.touched = true;
    touchedOrbits_.push_back(o);
}

void LoopTracker::Put(Road& road, uint64_t order, const Geometry& geometry) {
    // A road put again gives up its old half-edges first, which also marks the orbits and nodes it
    // used to belong to.
    Remove(road);
    int slot;
    if (!freeEdges_.empty()) {
        slot = freeEdges_.back();
        freeEdges_.pop_back();
    } else {
        slot = static_cast<int>(edges_.size());
        edges_.emplace_back();
        live_.push_back(false);
        // next_ and orbit_ are indexed by half-edge, so they hold two entries per edge slot.
        next_.resize(edges_.size() * 2, -1);
        orbit_.resize(edges_.size() * 2, -1);
    }
    Edge& edge = edges_[static_cast<size_t>(slot)];
    edge.road = &road;
    edge.order = order;
    edge.from[0] = NodeSlot(geometry.start);
    edge.from[1] = NodeSlot(geometry.end);
    edge.angle[0] =
        static_cast<float>(PlanarFaces::PseudoAngle(geometry.leavingStart.x, geometry.leavingStart.z));
    edge.angle[1] =
        static_cast<float>(PlanarFaces::PseudoAngle(geometry.leavingEnd.x, geometry.leavingEnd.z));
    // The two sides run opposite ways, so their areas have opposite signs: 12 one way is -12 the
    // other. A road walked both ways in one orbit therefore adds nothing.
    edge.area[0] = geometry.area;
    edge.area[1] = -geometry.area;
    live_[static_cast<size_t>(slot)] = true;
    roadSlots_[&road] = slot;
    for (int side = 0; side < 2; ++side) {
        const int h = 2 * slot + side;
        next_[static_cast<size_t>(h)] = -1;
        orbit_[static_cast<size_t>(h)] = -1;
        nodes_[static_cast<size_t>(edge.from[side])].out.push_back(h);
        MarkDirty(edge.from[side]);
        // Seeding both sides makes the next Update trace them, as they have no orbit yet.
        seeds_.push_back(h);
    }
}

void LoopTracker::RemoveSlot(int slot) {
    Edge& edge = edges_[static_cast<size_t>(slot)];
    for (int side = 0; side < 2; ++side) {
        const int h = 2 * slot + side;
        // Has to come before orbit_ is reset, because Touch reads the orbit's number from there.
        Touch(h);
        orbit_[static_cast<size_t>(h)] = -1;
        next_[static_cast<size_t>(h)] = -1;
        std::vector<int>& out = nodes_[static_cast<size_t>(edge.from[side])].out;
        out.erase(std::find(out.begin(), out.end(), h));
        MarkDirty(edge.from[side]);
    }
    // Erased by the road's address, so this precedes clearing edge.road.
    roadSlots_.erase(edge.road);
    edge.road = nullptr;
    live_[static_cast<size_t>(slot)] = false;
    freeEdges_.push_back(slot);
}

void LoopTracker::Remove(const Road& road) {
    const auto it = roadSlots_.find(&road);
    if (it != roadSlots_.end()) RemoveSlot(it->second);
}

void LoopTracker::RemoveNode(const GraphNode& node) {
    const auto it = nodeSlots_.find(&node);
    if (it == nodeSlots_.end()) return;
    const int slot = it->second;
    // A copy, because RemoveSlot erases from the node's own list while this loop runs.
    const std::vector<int> out = nodes_[static_cast<size_t>(slot)].out;
    for (int h : out) RemoveSlot(h >> 1);
    nodeSlots_.erase(it);
    nodes_[static_cast<size_t>(slot)].node = nullptr;
    freeNodes_.push_back(slot);
}

// Expects an empty tracker: orbits are appended, and road and node entries already present would
// not be overwritten. Edge e becomes slot e and node v slot v, so the half-edge numbers of the
// search can be used here unchanged.
void LoopTracker::Load(std::span<GraphNode* const> nodes, std::span<const Vector2z> points,
                       std::span<Road* const> roads, std::span<const uint64_t> orders,
                       std::span<const PlanarFaces::Edge> edges, std::span<const Vector2z> directions,
                       std::span<const double> areas, std::vector<uint64_t>& added) {
    added.clear();
    // Makes the search keep each half-edge's successor, which is copied into next_ below.
    finder_.KeepTurns(true);
    const PlanarFaces::FaceList& found = finder_.Find(points, edges, directions, areas);
    const size_t edgeCount = edges.size();
    edges_.resize(edgeCount);
    live_.assign(edgeCount, true);
    roadSlots_.reserve(edgeCount);
    for (size_t e = 0; e < edgeCount; ++e) {
        Edge& edge = edges_[e];
        edge.road = roads[e];
        edge.order = orders[e];
        edge.from[0] = edges[e].a;
        edge.from[1] = edges[e].b;
        for (int side = 0; side < 2; ++side) {
            const Vector2z& d = directions[2 * e + static_cast<size_t>(side)];
            edge.angle[side] = static_cast<float>(PlanarFaces::PseudoAngle(d.x, d.z));
        }
        edge.area[0] = areas[2 * e];
        edge.area[1] = -areas[2 * e];
        roadSlots_.emplace(roads[e], static_cast<int>(e));
    }
    // The half-edges around each node in the order Update sorts them in: ties of angle go by half-edge, which
    // is road order here.
    nodes_.resize(nodes.size());
    nodeSlots_.reserve(nodes.size());
    for (size_t v = 0; v < nodes.size(); ++v) {
        Node& node = nodes_[v];
        node.node = nodes[v];
        const std::span<const PlanarFaces::Slot> around = finder_.Around(static_cast<int>(v));
        node.out.reserve(around.size());
        for (const PlanarFaces::Slot& slot : around) node.out.push_back(slot.halfEdge);
        nodeSlots_.emplace(nodes[v], static_cast<int>(v));
    }
    next_ = finder_.turns();
    orbit_.assign(2 * edgeCount, -1);
    // Every orbit, found from its half-edge first in road order as Trace does; the bounded faces come out of
    // the search in that order too.
    for (size_t start = 0; start < 2 * edgeCount; ++start) {
        // Skipping the half-edges already placed gives each orbit one pass: if next_ runs 0, 2, 5
        // and back to 0, start 0 collects all three and starts 2 and 5 are passed over.
        if (orbit_[start] >= 0) continue;
        const int o = static_cast<int>(orbits_.size());
        Orbit& orbit = orbits_.emplace_back();
        orbit.order = Order(static_cast<int>(start));
        int h = static_cast<int>(start);
        do {
            orbit.members.push_back(h);
            orbit_[static_cast<size_t>(h)] = o;
            h = next_[static_cast<size_t>(h)];
        } while (h != static_cast<int>(start));
    }
    added.reserve(found.size());
    for (size_t f = 0; f < found.size(); ++f) {
        const std::span<const int> halfEdges = found[f];
        // One half-edge is enough to find the face's orbit. The orbit may have more members than
        // the face, since dead ends are left out of the face. Orbits that are not bounded are kept
        // too, so that a later change can touch them.
        Orbit& orbit = orbits_[static_cast<size_t>(orbit_[static_cast<size_t>(halfEdges.front())])];
        orbit.bounded = true;
        Face face;
        face.order = orbit.order;
        face.cycle.nodes.reserve(halfEdges.size());
        face.cycle.roads.reserve(halfEdges.size());
        face.cycle.forward.reserve(halfEdges.size());
        for (int half : halfEdges) {
            const Edge& edge = edges_[static_cast<size_t>(half >> 1)];
            face.cycle.nodes.emplace_back(nodes_[static_cast<size_t>(edge.from[half & 1])].node);
            face.cycle.roads.emplace_back(edge.road);
            face.cycle.forward.push_back((half & 1) == 0);
        }
        // The faces arrive in ascending order, so the end is the right hint for each.
        faces_.emplace_hint(faces_.end(), face.order, std::move(face));
        added.push_back(orbit.order);
    }
}

// The steps depend on their order: relinking can touch further orbits, so it finishes before any
// is dissolved, and tracing waits until every successor is right. A loop dissolved and traced
// again under the same order appears in both `removed` and `added`.
void LoopTracker::Update(std::vector<Face>& removed, std::vector<uint64_t>& added) {
    removed.clear();
    added.clear();
    // New successors around every node whose roads changed, as the full search sorts them.
    for (int slot : dirtyNodes_) {
        Node& node = nodes_[static_cast<size_t>(slot)];
        node.dirty = false;
        std::vector<int>& out = node.out;
        if (out.empty()) continue;
        auto angle = [&](int h) { return edges_[static_cast<size_t>(h >> 1)].angle[h & 1]; };
        std::sort(out.begin(), out.end(), [&](int x, int y) {
            const float ax = angle(x), ay = angle(y);
            return ax < ay || (ax == ay && Order(x) < Order(y));
        });
        // Starting from the last half-edge closes the ring. With a, b, c sorted by angle, arriving
        // along a's road continues on c, along b's on a, along c's on b. At a node with one road
        // the walk turns back along it.
        int previous = out.back();
        for (int h : out) {
            const int arriving = h ^ 1;
            next_[static_cast<size_t>(arriving)] = previous;
            // The orbit through here is changed even if this road is not: a new road across a face
            // touches that face through its neighbours.
            Touch(arriving);
            seeds_.push_back(arriving);
            previous = h;
        }
    }
    dirtyNodes_.clear();
    // Dissolve the faces those changes went through; their half-edges are traced again.
    for (int o : touchedOrbits_) {
        Orbit& orbit = orbits_[static_cast<size_t>(o)];
        // A bounded orbit has its face in faces_ under its order; this keeps the two in step.
        if (orbit.bounded) {
            auto node = faces_.extract(orbit.order);
            removed.push_back(std::move(node.mapped()));
        }
        // Members whose road was removed were already reset to -1, and the test leaves them out.
        for (int h : orbit.members)
            if (orbit_[static_cast<size_t>(h)] == o) {
                orbit_[static_cast<size_t>(h)] = -1;
                seeds_.push_back(h);
            }
        // Trace appends to `members` and sets `bounded` only for a face, so a slot has to be blank
        // before it is reused.
        orbit = Orbit();
        freeOrbits_.push_back(o);
    }
    touchedOrbits_.clear();
    // Seeds can repeat or name a road removed since; the two tests drop both, and half-edges that
    // an earlier seed's trace has placed.
    for (int h : seeds_)
        if (live_[static_cast<size_t>(h >> 1)] && orbit_[static_cast<size_t>(h)] < 0) Trace(h, added);
    seeds_.clear();
    std::sort(removed.begin(), removed.end(), [](const Face& x, const Face& y) { return x.order < y.order; });
    std::sort(added.begin(), added.end());
}

// Follows next_ from the seed until it returns, which it does because each live half-edge has one
// successor and one predecessor once Update has relinked the nodes.
void LoopTracker::Trace(int seed, std::vector<uint64_t>& added) {
    int o;
    if (!freeOrbits_.empty()) {
        o = freeOrbits_.back();
        freeOrbits_.pop_back();
    } else {
        o = static_cast<int>(orbits_.size());
        orbits_.emplace_back();
    }
    Orbit& orbit = orbits_[static_cast<size_t>(o)];
    // The orbit, and its half-edge first in road order: the full search walks the face from there.
    int start = seed;
    int h = seed;
    do {
        orbit.members.push_back(h);
        orbit_[static_cast<size_t>(h)] = o;
        // The start does not depend on the seed, so the same orbit gets the same order whichever
        // half-edge led to it.
        if (Order(h) < Order(start)) start = h;
        h = next_[static_cast<size_t>(h)];
    } while (h != seed);
    orbit.order = Order(start);

    // The walk of the full search: a half-edge directly followed by its twin cancels (a dead end).
    std::vector<int>& out = walk_;
    out.clear();
    double area = 0;
    h = start;
    do {
        // With half-edges 0, 2, 3, 4 the walk goes out along 2 and straight back along 3, its
        // twin, leaving 0, 4. Longer dead ends unwind the same way, one pop per road.
        if (!out.empty() && out.back() == (h ^ 1))
            out.pop_back();
        else
            out.push_back(h);
        area += edges_[static_cast<size_t>(h >> 1)].area[h & 1];
        h = next_[static_cast<size_t>(h)];
    } while (h != start);
    size_t lo = 0;
    // A walk that starts inside a dead end has its twins at the two ends of the list instead: 2,
    // 0, 4, 6, 3 trims to 0, 4, 6. `lo` advances so that nothing is shifted.
    while (out.size() - lo >= 2 && out[lo] == (out.back() ^ 1)) {
        ++lo;
        out.pop_back();
    }
    // Fewer than two half-edges means the orbit enclosed nothing, as around a tree of roads; an
    // area that is not positive belongs to the outer side of a network. The orbit itself stays
    // recorded as not bounded. Written as a negation, the test also turns away NaN.
    if (out.size() - lo < 2 || !(area > 0)) return;
    orbit.bounded = true;
    Face face;
    face.order = orbit.order;
    const size_t n = out.size() - lo;
    face.cycle.nodes.reserve(n);
    face.cycle.roads.reserve(n);
    face.cycle.forward.reserve(n);
    for (size_t i = lo; i < out.size(); ++i) {
        const int half = out[i];
        const Edge& edge = edges_[static_cast<size_t>(half >> 1)];
        // The node is the one the half-edge leaves; an even half-edge runs along the road's own
        // direction.
        face.cycle.nodes.emplace_back(nodes_[static_cast<size_t>(edge.from[half & 1])].node);
        face.cycle.roads.emplace_back(edge.road);
        face.cycle.forward.push_back((half & 1) == 0);
    }
    faces_.emplace(face.order, std::move(face));
    added.push_back(orbit.order);
}

}  // namespace rc
