/*
 * Keeps a network of nodes and roads as scene objects, with cells for the loops its roads enclose.
 * NewNode, ConnectNodes and MoveNode test a change against what lies near before making it, then
 * file it in index_. New and replotted roads are noted in changedRoads_, and cells follow when
 * UpdateCellsFromLoops runs: it patches the cell list from the loops that changed, or hands every
 * loop to UpdateCells. Patching rests on cells_, cellOrders_ and cellKeyStdHashes_ staying
 * parallel, which cellsLinked_ vouches for. A graph whose listOwner_ is another one scans its
 * lists and searches all loops instead.
 */
#include "platform/roads/Graph.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>

#include "platform/core/Log.h"
#include "platform/core/RandomGenerator.h"
#include "platform/physics/SphereCollider.h"
#include "platform/roads/Cell.h"
#include "platform/roads/GraphNode.h"
#include "platform/roads/PlanarFaces.h"
#include "platform/roads/Road.h"
#include "platform/roads/RoadGeometry.h"
#include "platform/scene/Engine.h"
#include "platform/scene/MeshFilter.h"
#include "platform/scene/MeshRenderer.h"

namespace rc {

namespace {

constexpr int kDefaultFlattenAmount = 12;

bool Finite(Vector3 p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// The ground-plane box around a polyline, grown by `margin`.
struct Box {
    // Starts inside out, so the first point sets all four sides. Without points the box overlaps
    // and contains nothing.
    double minX = INFINITY, minZ = INFINITY, maxX = -INFINITY, maxZ = -INFINITY;
    explicit Box(const std::vector<Vector3>& points, double margin = 0) {
        for (const Vector3& p : points) {
            minX = std::min(minX, static_cast<double>(p.x));
            maxX = std::max(maxX, static_cast<double>(p.x));
            minZ = std::min(minZ, static_cast<double>(p.z));
            maxZ = std::max(maxZ, static_cast<double>(p.z));
        }
        minX -= margin;
        minZ -= margin;
        maxX += margin;
        maxZ += margin;
    }
    Box(Vector2z lo, Vector2z hi, double margin = 0)
        : minX(lo.x - margin), minZ(lo.z - margin), maxX(hi.x + margin), maxZ(hi.z + margin) {}
    // Boxes that merely touch count as overlapping, so the exact tests still get to see them.
    bool Overlaps(const Box& o) const {
        return minX <= o.maxX && o.minX <= maxX && minZ <= o.maxZ && o.minZ <= maxZ;
    }
    bool Contains(Vector3 p) const { return minX <= p.x && p.x <= maxX && minZ <= p.z && p.z <= maxZ; }
    GraphIndex::Area area() const { return {minX, minZ, maxX, maxZ}; }
};

// The direction a polyline leaves its first point in, on the ground plane.
Vector2z Leaving(Vector3 from, Vector3 to) {
    return {to.x - from.x, to.z - from.z};
}

// A road's centre line with its ends exactly on its nodes.
std::vector<Vector3> Centreline(const Road& road) {
    // Both nodes must be live. A road with fewer than two points counts as the straight line
    // between its nodes.
    std::vector<Vector3> line = road.points;
    if (line.size() < 2) line = {road.startNode->position(), road.endNode->position()};
    line.front() = road.startNode->position();
    line.back() = road.endNode->position();
    return line;
}

// Point j of a connected road's centre line, with its ends on its nodes.
Vector3 LinePoint(const Road& road, size_t j, Vector3 start, Vector3 end) {
    // Gives the same points as Centreline without building a vector. With 5 stored points, 0 is
    // the start node, 4 the end node and 1 to 3 come from the road; with none, 1 is already the
    // end.
    if (j == 0) return start;
    if (j + 1 >= std::max<size_t>(road.points.size(), 2)) return end;
    return road.points[j];
}

// The points moved by `delta` where they start (or end) and less and less towards the other end, by length
// along the line, so that a straight road stays straight and a bent one keeps its bends.
std::vector<Vector3> Stretch(const std::vector<Vector3>& line, Vector3 delta, bool atStart) {
    // On a straight line of length 10 whose start moves by 4, the start moves 4, the middle 2 and
    // the end 0.
    std::vector<double> along(line.size(), 0);
    for (size_t i = 1; i < line.size(); ++i)
        along[i] = along[i - 1] + Vector3::Distance(line[i - 1], line[i]);
    // When all points coincide the length is zero, and the share is taken from the place in the
    // list instead.
    const double total = along.empty() ? 0 : along.back();
    std::vector<Vector3> out = line;
    for (size_t i = 0; i < line.size(); ++i) {
        double t =
            total > 0 ? along[i] / total : static_cast<double>(i) / std::max<size_t>(line.size() - 1, 1);
        const float weight = static_cast<float>(atStart ? 1 - t : t);
        out[i] = line[i] + delta * weight;
    }
    return out;
}

constexpr uint64_t kHashStart = 1469598103934665603ull;

// Chaining calls gives the same value as hashing the joined text, which lets UpdateCells hash a
// loop's key without building it. Going through unsigned char keeps bytes above 127 from being
// sign-extended.
uint64_t HashMore(uint64_t h, std::string_view text) {
    for (unsigned char c : text) h = (h ^ c) * 1099511628211ull;
    return h;
}

uint64_t Hash(const std::string& text) {
    return HashMore(kHashStart, text);
}

}  // namespace

void Graph::Settings(SettingList<Graph>& s) {
    s.Add("terrainTag", &Graph::terrainTag)
        .Add("cellTag", &Graph::cellTag)
        .Add("roadTag", &Graph::roadTag)
        .Add("nodeTag", &Graph::nodeTag)
        .Add("designer", &Graph::designer)
        .Add("minNodeDistance", &Graph::minNodeDistance)
        .Add("minRoadAngle", &Graph::minRoadAngle)
        .Add("nodeSizePerScale", &Graph::nodeSizePerScale)
        .Add("nodeMaterial", &Graph::nodeMaterial)
        .Add("nodeCounter", &Graph::nodeCounter, 0, kMaxNodeCounter);
}

void Graph::Awake() {
    EnsureReady();
}

// Runs its setup once; the flag makes the later calls from NewNode, ConnectNodes, UpdateCells and
// Awake cheap. A nodeMaterial that is already set is kept, and the one sphere mesh is shared by
// the nodes made here.
void Graph::EnsureReady() {
    if (ready_) return;
    ready_ = true;
    terrainLayer_ = EnsureLayer(terrainTag);
    cellLayer_ = EnsureLayer(cellTag);
    roadLayer_ = EnsureLayer(roadTag);
    nodeLayer_ = EnsureLayer(nodeTag);
    if (!nodeMaterial) nodeMaterial = engine().resources.LoadMaterial("ZoZiResources/NodeMaterial");
    nodeMesh_ = std::make_shared<Mesh>(Mesh::Sphere(12, 8));
}

// A layer that already has the name is reused, so several graphs with the same tags share layers.
// Otherwise the first unnamed layer from 3 up takes the name.
int Graph::EnsureLayer(const std::string& name) {
    Layers& layers = engine().layers;
    if (const int existing = layers.NameToLayer(name); existing >= 0) return existing;
    for (int layer = 3; layer < Layers::kCount; ++layer)
        if (layers.LayerToName(layer).empty() && layers.SetName(layer, name)) return layer;
    Log::Warning("Graph: no free layer for \"" + name + "\"; those objects stay on Default");
    return Layers::kDefault;
}

int Graph::FlattenAmount() const {
    const GraphDesigner* d = designer.Get();
    return d ? d->FlattenAmount() : kDefaultFlattenAmount;
}

// Drops references to destroyed objects, after which the lists hold live entries only. The early
// way out applies only to a graph that owns its lists, as another would not learn of gaps.
void Graph::Compact() {
    if (!listGaps_ && listOwner_ == this) return;
    listGaps_ = false;
    auto empty = [](const auto& r) { return !r; };
    masterNodes_.erase(std::remove_if(masterNodes_.begin(), masterNodes_.end(), empty), masterNodes_.end());
    roads_.erase(std::remove_if(roads_.begin(), roads_.end(), empty), roads_.end());
    cells_.erase(std::remove_if(cells_.begin(), cells_.end(), empty), cells_.end());
}

// A const method cannot compact, so while there may be gaps it counts the live entries.
int Graph::LiveNodeCount() const {
    if (!listGaps_ && listOwner_ == this) return static_cast<int>(masterNodes_.size());
    return static_cast<int>(std::count_if(masterNodes_.begin(), masterNodes_.end(),
                                          [](const Ref<GraphNode>& n) { return static_cast<bool>(n); }));
}

// The name index is used only by the owner of the lists; any other graph scans and takes the first
// live match.
GraphNode* Graph::FindNode(std::string_view name) const {
    if (listOwner_ == this) return nodeNames_.Find(name, masterNodes_);
    for (const Ref<GraphNode>& n : masterNodes_)
        if (GraphNode* node = n.Get(); node && node->name() == name) return node;
    return nullptr;
}

Road* Graph::FindRoad(std::string_view name) const {
    if (listOwner_ == this) return roadNames_.Find(name, roads_);
    for (const Ref<Road>& r : roads_)
        if (Road* road = r.Get(); road && road->sceneObject().name == name) return road;
    return nullptr;
}

// `self` is the node being moved. It and the roads ending at it are passed over, or a node could
// not be shifted by less than minNodeDistance.
bool Graph::NearNodeOrRoad(Vector3 position, const GraphNode* self) const {
    const Vector2z p = RoadGeometry::Flat(position);
    const double d = minNodeDistance;
    // Whatever is closer than minNodeDistance lies in the square of that half side around the point.
    const GraphIndex::Area around{p.x - d, p.z - d, p.x + d, p.z + d};
    for (const GraphNode* node : NodesNear(around)) {
        if (node == self) continue;
        // A segment with equal ends makes this a point distance. Heights are left out, so nodes
        // stacked above one another count as near.
        if (RoadGeometry::DistanceToSegment(p, RoadGeometry::Flat(node->position()),
                                            RoadGeometry::Flat(node->position())) < minNodeDistance)
            return true;
    }
    for (const Road* road : RoadsNear(around)) {
        if (self && (road->startNode.Get() == self || road->endNode.Get() == self)) continue;
        // The box is grown by the distance asked for, so a point outside it cannot be too close to
        // the road.
        if (!Box(road->boundsMin(), road->boundsMax(), minNodeDistance).Contains(position)) continue;
        if (RoadGeometry::DistanceToPolyline(p, road->points) < minNodeDistance) return true;
    }
    return false;
}

// When the index cannot answer, all live nodes are returned, so callers must still test each one.
// The result is a member buffer that the next call reuses: finish with it before asking again.
const std::vector<GraphNode*>& Graph::NodesNear(const GraphIndex::Area& area) const {
    if (!index_.NodesNear(area, nearNodes_))
        for (const Ref<GraphNode>& n : masterNodes_)
            if (GraphNode* node = n.Get()) nearNodes_.push_back(node);
    return nearNodes_;
}

// Works like NodesNear but with its own buffer, so a node result and a road result can be held
// together.
const std::vector<Road*>& Graph::RoadsNear(const GraphIndex::Area& area) const {
    if (!index_.RoadsNear(area, nearRoads_))
        for (const Ref<Road>& r : roads_)
            if (Road* road = r.Get()) nearRoads_.push_back(road);
    return nearRoads_;
}

// Reads the node's present position, so call it after the node has been placed or moved.
void Graph::FileNode(GraphNode& node) {
    index_.PutNode(node, RoadGeometry::Flat(node.position()));
}

void Graph::FileRoad(Road& road) {
    // TrackLoops and LoadLoops take up only roads that carry this mark.
    road.filedIn_ = this;
    index_.PutRoad(road, road.boundsMin(), road.boundsMax());
}

// A road that index_ already holds is filed again because its bounds may have changed. One it does
// not hold is only noted.
void Graph::RoadReplotted(Road& road) {
    if (index_.HasRoad(road)) FileRoad(road);
    NoteRoad(road);
}

// Collects roads for the next loop update. The list may grow to 64 entries, or a quarter of the
// roads if that is more: 250 for 1000 roads. Past that the graph is marked stale and the list
// dropped. A road noted twice takes two places.
void Graph::NoteRoad(Road& road) {
    if (loopsStale_) return;
    // Past a quarter of the roads the next search traces every face anyway.
    if (changedRoads_.size() > std::max<size_t>(64, roads_.size() / 4)) {
        loopsStale_ = true;
        changedRoads_.clear();
        return;
    }
    changedRoads_.emplace_back(road);
}

void Graph::RoadGone(const Road& road) {
    ListedGone();
    loops_.Remove(road);
}

// The loops must let go of the node along with the lists, as they hold nodes of their own.
void Graph::NodeGone(const GraphNode& node) {
    ListedGone();
    loops_.RemoveNode(node);
}

// Returns null, with no object made, when the position is not finite or too close to a node or
// road.
GraphNode* Graph::NewNode(Vector3 position, float scale) {
    EnsureReady();  // also before Awake, inside a scene build
    Compact();
    if (!Finite(position) || !std::isfinite(scale)) {
        Log::Warning("Graph: a node needs a finite position and scale");
        return nullptr;
    }
    if (NearNodeOrRoad(position, nullptr)) return nullptr;
    // Names stay unique even when the counter was stepped back over a node that still exists.
    std::string name = "Node" + std::to_string(nodeCounter);
    while (FindNode(name)) name = "Node" + std::to_string(++nodeCounter);
    // Moves past the name just used. With the counter at 3 and Node3 and Node4 present, the new
    // node is Node5 and the counter ends at 6.
    ++nodeCounter;

    SceneObject& visual = engine().CreateObject(name, &transform());
    visual.layer = nodeLayer_;
    visual.transform().SetPosition(position);
    visual.transform().localScale = Vector3::One() * (scale * nodeSizePerScale);
    visual.AddComponent<MeshFilter>([&](MeshFilter& f) { f.mesh = nodeMesh_; });
    auto& renderer = visual.AddComponent<MeshRenderer>();
    renderer.SetSharedMaterial(nodeMaterial);
    renderer.SetEnabled(nodeGraphics_);
    // Besides its graph the node gets listedIn_, without which the loop search would pass over its
    // roads.
    auto& node = visual.AddComponent<GraphNode>([&](GraphNode& n) {
        n.graph = this;
        n.listedIn_ = this;
    });
    // The collider sits on a child object, and that child carries nodeTag, not the visible sphere.
    // Whoever looks a node up from a hit has to go to the parent.
    SceneObject& hit = engine().CreateObject(name + " Collider", &visual.transform());
    hit.tag = nodeTag;
    hit.layer = nodeLayer_;
    hit.AddComponent<SphereCollider>();
    masterNodes_.emplace_back(node);
    nodeNames_.Added(node);
    FileNode(node);
    return &node;
}

// Tells whether a road along `points` from a to b would fit, changing nothing. The first point
// must lie at a and the last at b. Roads in `ignore` do not count in any of the tests; MoveNode
// passes the roads that move along, whose old shapes no longer matter.
bool Graph::PassesGraphTest(const std::vector<Vector3>& points, const GraphNode& a, const GraphNode& b,
                            const std::vector<const Road*>& ignore) const {
    // The end directions below read the second and the second last point, so a line needs at least
    // two.
    if (&a == &b || points.size() < 2) return false;
    auto ignored = [&](const Road* r) { return std::find(ignore.begin(), ignore.end(), r) != ignore.end(); };
    // 1. No second road between the same nodes.
    if (const Road* twin = a.RoadTo(b); twin && !ignored(twin)) return false;
    // 3. Clear of every other node.
    const Box box(points, minNodeDistance);
    for (const GraphNode* node : NodesNear(box.area())) {
        if (node == &a || node == &b || !box.Contains(node->position())) continue;
        if (RoadGeometry::DistanceToPolyline(RoadGeometry::Flat(node->position()), points) < minNodeDistance)
            return false;
    }
    // 4. Not too sharp against the roads already at either end.
    const size_t n = points.size();
    // Both directions point away from their node, as AngleBetween compares them with other roads
    // leaving that node.
    const Vector2z leavingA = Leaving(points[0], points[1]);
    const Vector2z leavingB = Leaving(points[n - 1], points[n - 2]);
    for (const auto& [node, leaving] : {std::pair{&a, leavingA}, std::pair{&b, leavingB}}) {
        for (const Ref<Road>& r : node->roads) {
            const Road* road = r.Get();
            if (!road || ignored(road) || !road->startNode || !road->endNode) continue;
            const Vector3 start = road->startNode->position(), end = road->endNode->position();
            // The other road may start or end here, so its direction is taken from the end that
            // touches this node. A road of 5 points that ends here leaves from its end towards
            // point 3.
            const size_t m = std::max<size_t>(road->points.size(), 2);
            const Vector2z other = road->startNode.Get() == node
                                       ? Leaving(start, LinePoint(*road, 1, start, end))
                                       : Leaving(end, LinePoint(*road, m - 2, start, end));
            // An angle of exactly minRoadAngle is still allowed.
            if (RoadGeometry::AngleBetween(leaving, other) < minRoadAngle) return false;
        }
    }
    // 2. No crossing, except where two roads meet at a node they share.
    const Box tight(points);
    // No margin is needed here: lines can cross only where their boxes overlap.
    for (const Road* road : RoadsNear(tight.area())) {
        if (ignored(road) || road->points.size() < 2) continue;
        if (!Box(road->boundsMin(), road->boundsMax()).Overlaps(tight)) continue;
        // A road taken in by AddRoad may have no nodes; its own first and last points then serve
        // as its ends.
        const bool connected = road->startNode && road->endNode;
        const Vector3 start = connected ? road->startNode->position() : road->points.front();
        const Vector3 end = connected ? road->endNode->position() : road->points.back();
        const size_t m = road->points.size();
        // The piece of this road that starts at node x, as an index into its points, or -1.
        auto pieceAt = [&](const GraphNode* x) -> long {
            if (road->startNode.Get() == x) return 0;
            if (road->endNode.Get() == x) return static_cast<long>(m) - 2;
            return -1;
        };
        // Roads that share a node touch there by right, so just the two pieces meeting at it are
        // excused. The other pieces of the same road are still tested.
        const long sharedA = pieceAt(&a), sharedB = pieceAt(&b);
        for (size_t i = 0; i + 1 < n; ++i) {
            const Vector2z p = RoadGeometry::Flat(points[i]), q = RoadGeometry::Flat(points[i + 1]);
            for (size_t j = 0; j + 1 < m; ++j) {
                // With a straight new line i = 0 is both its first and its last piece, so both
                // exceptions can apply to it. A road of 5 points ending at a is excused at j = 3
                // only; -1 matches no j.
                if (i == 0 && static_cast<long>(j) == sharedA) continue;
                if (i == n - 2 && static_cast<long>(j) == sharedB) continue;
                if (RoadGeometry::SegmentsIntersect(p, q, RoadGeometry::Flat(LinePoint(*road, j, start, end)),
                                                    RoadGeometry::Flat(LinePoint(*road, j + 1, start, end))))
                    return false;
            }
        }
    }
    return true;
}

// Makes a straight road between two nodes of this graph. Each refusal comes before the object is
// created, so false means no road was added.
bool Graph::ConnectNodes(GraphNode* a, GraphNode* b, float width, int segmentLength, int flattenAmount) {
    EnsureReady();  // also before Awake, inside a scene build
    Compact();
    if (!a || !b) {
        Log::Warning("Graph: ConnectNodes needs two nodes");
        return false;
    }
    if (a->graph.Get() != this || b->graph.Get() != this) {
        Log::Warning("Graph: ConnectNodes was given a node of another graph");
        return false;
    }
    if (!(std::isfinite(width) && width > 0)) {
        Log::Warning("Graph: a road needs a positive width");
        return false;
    }
    if (segmentLength < 1) {
        Log::Warning("Graph: segment length " + std::to_string(segmentLength) + " is below 1; using 1");
        segmentLength = 1;
    }
    const Vector3 from = a->position(), to = b->position();
    if (!PassesGraphTest({from, to}, *a, *b, {})) return false;

    // Names of connected roads are unique by their node names; only a road taken in by AddRoad can clash.
    std::string name = "Road_" + a->name() + "_" + b->name();
    auto taken = [&](const std::string& candidate) {
        return std::any_of(addedRoads_.begin(), addedRoads_.end(),
                           [&](const Ref<Road>& r) { return r && r->sceneObject().name == candidate; });
    };
    for (int k = 2; taken(name); ++k) name = "Road_" + a->name() + "_" + b->name() + "_" + std::to_string(k);
    SceneObject& object = engine().CreateObject(name, &transform());
    object.tag = roadTag;
    object.layer = roadLayer_;
    // The nodes, the width and the segment length are set before Replot is called below.
    Road& road = object.AddComponent<Road>([&](Road& r) {
        r.width = width;
        r.segmentLength = segmentLength;
        r.flattenAmount = flattenAmount;
        r.startNode = a;
        r.endNode = b;
        // Two inner control points, at the thirds, give the designer a handle on each half of the road.
        r.controlPoints = {from, Vector3::LerpUnclamped(from, to, 1.0f / 3),
                           Vector3::LerpUnclamped(from, to, 2.0f / 3), to};
    });
    road.Replot({from, to});
    // Both nodes list the road; RoadTo and the angle test in PassesGraphTest rely on these lists.
    a->roads.emplace_back(road);
    b->roads.emplace_back(road);
    roads_.emplace_back(road);
    roadNames_.Added(road);
    // A number that rises with each road taken in; the loop tracker gets it along with the road's
    // shape.
    road.order_ = roadOrder_++;
    // FileRoad reads the road's bounds, so it has to follow Replot.
    FileRoad(road);
    NoteRoad(road);
    return true;
}

// Takes the road out of its nodes' lists, the road list, the name and place indices and the loops
// while the reference is still good. The object goes last, and `road` must not be used after the
// call.
void Graph::DestroyRoadObject(Road& road) {
    for (GraphNode* node : {road.startNode.Get(), road.endNode.Get()}) {
        if (!node) continue;
        std::erase_if(node->roads, [&](const Ref<Road>& r) { return !r || r.Get() == &road; });
    }
    std::erase_if(roads_, [&](const Ref<Road>& r) { return !r || r.Get() == &road; });
    roadNames_.Removed(road);
    index_.RemoveRoad(road);
    loops_.Remove(road);
    engine().DestroyImmediate(road.sceneObject());
}

void Graph::DestroyNode(GraphNode* node) {
    Compact();
    if (!node) {
        Log::Warning("Graph: DestroyNode needs a node");
        return;
    }
    // A copy, because DestroyRoadObject erases from node->roads while this loop runs.
    std::vector<Ref<Road>> ending = node->roads;
    for (const Ref<Road>& r : ending)
        if (Road* road = r.Get()) DestroyRoadObject(*road);
    // Its roads are gone by now, so no road is left pointing at the node when its object is
    // destroyed.
    std::erase_if(masterNodes_, [&](const Ref<GraphNode>& n) { return !n || n.Get() == node; });
    nodeNames_.Removed(*node);
    index_.RemoveNode(*node);
    engine().DestroyImmediate(node->sceneObject());
}

// Moves a node and bends its roads along, or changes nothing and returns false. New shapes are
// worked out and tested as candidates first, and written only once all of them have passed.
bool Graph::MoveNode(Ref<GraphNode>& nodeRef, Vector3 position) {
    Compact();
    GraphNode* node = nodeRef.Get();
    if (!node) {
        Log::Warning("Graph: MoveNode needs a node");
        return false;
    }
    if (!Finite(position)) {
        Log::Warning("Graph: a node needs a finite position");
        return false;
    }
    if (NearNodeOrRoad(position, node)) return false;
    // Must be taken before the node moves, since Stretch shifts the old lines by this difference.
    const Vector3 delta = position - node->position();

    struct Candidate {
        Road* road;
        std::vector<Vector3> points;
        std::vector<Vector3> controlPoints;
    };
    std::vector<Candidate> candidates;
    std::vector<const Road*> moving;
    for (const Ref<Road>& r : node->roads) {
        Road* road = r.Get();
        if (!road || !road->startNode || !road->endNode) continue;
        // A road listed twice at the node gives one candidate; two would be tested against each
        // other and fail.
        if (std::find(moving.begin(), moving.end(), road) != moving.end()) continue;
        const bool atStart = road->startNode.Get() == node;
        // The control points are stretched like the line, so that the road's handles keep matching
        // its shape.
        candidates.push_back(
            {road, Stretch(Centreline(*road), delta, atStart), Stretch(road->controlPoints, delta, atStart)});
        moving.push_back(road);
    }
    // The moving roads are passed as ignored, so new shapes are not held against old ones. That
    // leaves the moving roads untested against each other, which the next loops make up for.
    for (const Candidate& c : candidates)
        if (!PassesGraphTest(c.points, *c.road->startNode, *c.road->endNode, moving)) return false;
    // The moved roads among themselves: they share the moved node.
    for (size_t i = 0; i < candidates.size(); ++i)
        for (size_t j = i + 1; j < candidates.size(); ++j) {
            const Candidate& x = candidates[i];
            const Candidate& y = candidates[j];
            const bool xStart = x.road->startNode.Get() == node, yStart = y.road->startNode.Get() == node;
            const size_t xn = x.points.size(), yn = y.points.size();
            const Vector2z xLeave =
                xStart ? Leaving(x.points[0], x.points[1]) : Leaving(x.points[xn - 1], x.points[xn - 2]);
            const Vector2z yLeave =
                yStart ? Leaving(y.points[0], y.points[1]) : Leaving(y.points[yn - 1], y.points[yn - 2]);
            if (RoadGeometry::AngleBetween(xLeave, yLeave) < minRoadAngle) return false;
            // The piece that touches the moved node: the first, or the last if the road ends
            // there. A line of 4 points has pieces 0 to 2, so that is 0 or 2.
            const size_t xShared = xStart ? 0 : xn - 2, yShared = yStart ? 0 : yn - 2;
            for (size_t a = 0; a + 1 < xn; ++a)
                for (size_t b = 0; b + 1 < yn; ++b) {
                    // Only the two pieces that meet at the moved node may touch.
                    if (a == xShared && b == yShared) continue;
                    if (RoadGeometry::SegmentsIntersect(
                            RoadGeometry::Flat(x.points[a]), RoadGeometry::Flat(x.points[a + 1]),
                            RoadGeometry::Flat(y.points[b]), RoadGeometry::Flat(y.points[b + 1])))
                        return false;
                }
        }

    // The node must be in place before FileNode, which reads its position.
    node->transform().SetPosition(position);
    FileNode(*node);
    for (Candidate& c : candidates) {
        c.road->controlPoints = std::move(c.controlPoints);
        c.road->Replot(c.points);
        c.road->UpdateRoadNodes();
    }
    return true;
}

bool Graph::DestroyRoad(std::string_view name) {
    Compact();
    Road* road = FindRoad(name);
    if (!road) return false;
    DestroyRoadObject(*road);
    return true;
}

// Besides the ends and their directions this gives the road's share of a loop's signed area, by
// the shoelace sum against the origin. Shares add up around a loop: for (0,0), (4,0), (4,3) the
// three sides give 0, 6 and 0, the triangle's area of 6. Walked backwards a road counts with the
// opposite sign. The products are taken in double, as float would lose digits far from the origin.
LoopTracker::Geometry Graph::LoopGeometry(Road& road, Vector3 start, Vector3 end) {
    const size_t m = std::max<size_t>(road.points.size(), 2);
    double area = 0;
    Vector3 previous = start;
    for (size_t j = 1; j < m; ++j) {
        const Vector3 p = LinePoint(road, j, start, end);
        area += 0.5 * (static_cast<double>(previous.x) * p.z - static_cast<double>(p.x) * previous.z);
        previous = p;
    }
    return {road.startNode.Get(), road.endNode.Get(), Leaving(start, LinePoint(road, 1, start, end)),
            Leaving(end, LinePoint(road, m - 2, start, end)), area};
}

// Searches the whole network from scratch and keeps nothing for the next call except buffers. Each
// road becomes one edge with two directed sides: side 2e runs from start to end and side 2e + 1
// back.
std::vector<GraphCycle> Graph::FindCycles() const {
    std::vector<const GraphNode*> nodes;
    std::vector<Vector3> positions;
    std::vector<Vector2z> points;
    nodes.reserve(masterNodes_.size());
    positions.reserve(masterNodes_.size());
    points.reserve(masterNodes_.size());
    for (const Ref<GraphNode>& n : masterNodes_) {
        GraphNode* node = n.Get();
        if (!node) continue;
        // index_ is a scratch number on the node that LoadLoops writes too, so it means something
        // only until the next search.
        node->index_ = static_cast<int>(nodes.size());
        nodes.push_back(node);
        positions.push_back(node->position());
        points.push_back(RoadGeometry::Flat(positions.back()));
    }
    // Looks back from the number to the node, so a number left over from another search or graph
    // is refused with -1 instead of naming the wrong node.
    auto indexOf = [&](const GraphNode* node) {
        return node && node->index_ >= 0 && static_cast<size_t>(node->index_) < nodes.size() &&
                       nodes[static_cast<size_t>(node->index_)] == node
                   ? node->index_
                   : -1;
    };
    std::vector<PlanarFaces::Edge> edges;
    std::vector<const Road*> edgeRoads;
    std::vector<Vector2z> directions;
    std::vector<double> areas;
    edges.reserve(roads_.size());
    edgeRoads.reserve(roads_.size());
    directions.reserve(2 * roads_.size());
    areas.reserve(2 * roads_.size());
    for (const Ref<Road>& r : roads_) {
        const Road* road = r.Get();
        if (!road) continue;
        const int a = indexOf(road->startNode.Get()), b = indexOf(road->endNode.Get());
        // Roads without two different nodes of this list bound no loop and are left out. edges and
        // edgeRoads still match, as both are filled below.
        if (a < 0 || b < 0 || a == b) continue;
        const LoopTracker::Geometry geometry = LoopGeometry(
            const_cast<Road&>(*road), positions[static_cast<size_t>(a)], positions[static_cast<size_t>(b)]);
        edges.push_back({a, b});
        edgeRoads.push_back(road);
        // Two entries per edge, in the order of its sides: edge 3 fills places 6 and 7. The areas
        // follow the same order, with the sign turned for the way back.
        directions.push_back(geometry.leavingStart);
        directions.push_back(geometry.leavingEnd);
        areas.push_back(geometry.area);
        areas.push_back(-geometry.area);
    }
    std::vector<GraphCycle> cycles;
    const PlanarFaces::FaceList& faces = faceFinder_.Find(points, edges, directions, areas);
    cycles.reserve(faces.size());
    for (size_t f = 0; f < faces.size(); ++f) {
        const std::span<const int> face = faces[f];
        GraphCycle cycle;
        cycle.nodes.reserve(face.size());
        cycle.roads.reserve(face.size());
        cycle.forward.reserve(face.size());
        // Side 7, for example, is edge 3 walked backwards: the corner is the road's end node and
        // forward is false.
        for (int h : face) {
            cycle.nodes.emplace_back(
                const_cast<GraphNode*>(nodes[static_cast<size_t>(PlanarFaces::From(edges, h))]));
            cycle.roads.emplace_back(const_cast<Road*>(edgeRoads[static_cast<size_t>(h >> 1)]));
            cycle.forward.push_back((h & 1) == 0);
        }
        cycles.push_back(std::move(cycle));
    }
    return cycles;
}

// The key is moved into the cell, so the colour has to be drawn from it first.
Cell& Graph::CreateCell(const GraphCycle& cycle, std::string key) {
    SceneObject& object = engine().CreateObject("Cell" + std::to_string(cellCounter_++), &transform());
    object.tag = cellTag;
    object.layer = cellLayer_;
    // The colour follows the loop, so a loop that comes back keeps its colour.
    RandomGenerator colours(Hash(key));
    // Values in a braced list are evaluated left to right, so the three draws have a fixed order
    // and the same key gives the same colour.
    const Color colour{colours.Range(0.25f, 1.0f), colours.Range(0.25f, 1.0f), colours.Range(0.25f, 1.0f), 1};
    return object.AddComponent<Cell>([&](Cell& c) {
        c.graph = this;
        c.listedIn_ = this;
        c.cycle = cycle;
        c.key = std::move(key);
        // Taken from c.key, as the parameter has been moved from. This is std::hash, not Hash:
        // UpdateCellsFromLoops needs it to repeat the order of a map keyed by strings.
        c.keyHash_ = std::hash<std::string_view>{}(c.key);
        c.randomColor = colour;
    });
}

// Makes the cells match `cycles`, which must name every loop that should have one. A loop with a
// known key keeps its cell object, others get a new one, and cells whose loop is not given are
// destroyed. The list ends up in the order of `cycles`.
void Graph::UpdateCells(const std::vector<GraphCycle>& cycles) {
    EnsureReady();  // also before Awake, inside a scene build
    Compact();
    // A loop's key is its node names from the smallest, each followed by "|". Keys are compared and hashed
    // from the names where they lie, so that only new cells build one.
    struct Existing {
        Cell* cell;
        int next = -1;  // the next cell of the same hash
        bool claimed = false;
        bool shadowed = false;  // an earlier cell has the same key: this one is never found
    };
    std::vector<Existing> existing;
    existing.reserve(cells_.size());
    std::unordered_map<uint64_t, int> byHash;
    byHash.reserve(cells_.size());
    for (const Ref<Cell>& c : cells_) {
        Cell* cell = c.Get();
        if (!cell) continue;
        const int index = static_cast<int>(existing.size());
        existing.push_back({cell});
        // byHash holds the first cell of each hash, and further ones hang on through `next`. If
        // cells 0, 4 and 7 share a hash, the map gives 0, then 4, then 7.
        auto [slot, fresh] = byHash.try_emplace(Hash(cell->key), index);
        if (fresh) continue;
        int last = slot->second;
        // Walks to the end of the chain, so that `last` is where the new cell is hung on. The cell
        // itself is not in the chain yet and cannot match its own key.
        for (int i = last; i >= 0; i = existing[static_cast<size_t>(i)].next) {
            last = i;
            if (existing[static_cast<size_t>(i)].cell->key == cell->key) existing.back().shadowed = true;
        }
        existing[static_cast<size_t>(last)].next = index;
    }
    // The loop's nodes and roads, looked up once.
    struct Side {
        const GraphNode* node;
        const Road* road;
        const GraphNode* start;
        const GraphNode* end;
    };
    std::vector<Side> sides;
    // Captures sides by reference, so it tests whichever loop is loaded at the time. `first` is
    // the corner with the smallest name, where a key begins.
    auto keyMatches = [&sides](const std::string& key, size_t first) {
        const size_t n = sides.size();
        size_t at = 0;
        for (size_t i = 0; i < n; ++i) {
            const std::string& name = sides[(first + i) % n].node->name();
            // The length test has to come first, since it keeps the read of the separator inside
            // the key.
            if (key.size() < at + name.size() + 1 || key.compare(at, name.size(), name) != 0 ||
                key[at + name.size()] != '|')
                return false;
            at += name.size() + 1;
        }
        // A key with names left over belongs to a longer loop.
        return at == key.size();
    };
    // Cells given to loops in this call, by the hash of their key: open addressing, at most half full.
    std::vector<std::pair<uint64_t, const Cell*>> seen(std::bit_ceil(2 * cycles.size() + 2));
    // The size is a power of two, so the mask replaces a division. Five loops give 16 slots, and
    // as free ones remain, every probe comes to an end.
    const size_t seenMask = seen.size() - 1;
    auto seenSlot = [seenMask](uint64_t hash) { return static_cast<size_t>(hash ^ (hash >> 32)) & seenMask; };
    std::vector<Ref<Cell>> kept;
    kept.reserve(cycles.size());
    std::vector<Vector3> outline;
    std::vector<float> widths;
    for (const GraphCycle& cycle : cycles) {
        const size_t n = cycle.nodes.size();
        // The three lists run side by side, one entry per corner; a loop where they differ in
        // length is passed over.
        if (n < 2 || cycle.roads.size() != n || cycle.forward.size() != n) continue;
        bool live = true;
        sides.clear();
        for (size_t i = 0; i < n && live; ++i) {
            Side side{cycle.nodes[i].Get(), cycle.roads[i].Get(), nullptr, nullptr};
            if (side.road) {
                side.start = side.road->startNode.Get();
                side.end = side.start ? side.road->endNode.Get() : nullptr;
            }
            live = side.node && side.road && side.start && side.end;
            sides.push_back(side);
        }
        if (!live) {
            Log::Warning("Graph: a loop names a node or road that is gone; it gets no cell");
            continue;
        }
        // The loop's identity: its node names from the smallest, so that a loop keeps its cell.
        size_t first = 0;
        // Names compare as text, so "Node10" comes before "Node2". The loop Node2, Node10, Node5
        // gets the key "Node10|Node5|Node2|" whichever corner it starts from.
        for (size_t i = 1; i < n; ++i)
            if (sides[i].node->name() < sides[first].node->name()) first = i;
        // Gives the same value as Hash of the finished key, which is what byHash was filled with.
        uint64_t hash = kHashStart;
        for (size_t i = 0; i < n; ++i)
            hash = HashMore(HashMore(hash, sides[(first + i) % n].node->name()), "|");
        bool repeated = false;
        // Probes until an empty slot. Equal hashes are confirmed by comparing names, so two
        // different loops that share a hash both get a cell.
        for (size_t at = seenSlot(hash); seen[at].second && !repeated; at = (at + 1) & seenMask)
            repeated = seen[at].first == hash && keyMatches(seen[at].second->key, first);
        if (repeated) continue;

        outline.clear();
        widths.clear();
        for (size_t i = 0; i < n; ++i) {
            const Road& road = *sides[i].road;
            const Vector3 start = sides[i].start->position(), end = sides[i].end->position();
            const size_t m = std::max<size_t>(road.points.size(), 2);
            // Every point of the road but the one at the next node, in the loop's direction.
            for (size_t k = 0; k + 1 < m; ++k) {
                // The next road supplies the corner left out here. A road of 4 points walked
                // backwards adds points 3, 2 and 1. Each width belongs to the stretch from its
                // point to the next.
                outline.push_back(LinePoint(road, cycle.forward[i] ? k : m - 1 - k, start, end));
                widths.push_back(road.width);
            }
        }
        Cell* cell = nullptr;
        if (const auto found = byHash.find(hash); found != byHash.end())
            for (int i = found->second; i >= 0 && !cell; i = existing[static_cast<size_t>(i)].next) {
                Existing& e = existing[static_cast<size_t>(i)];
                // A claimed cell belongs to an earlier loop of this call.
                if (e.claimed || e.shadowed || !keyMatches(e.cell->key, first)) continue;
                e.claimed = true;
                cell = e.cell;
                // The key may be the same while the roads or the starting corner differ, so the
                // stored loop is replaced too.
                cell->cycle = cycle;
            }
        if (!cell) {
            std::string key;
            for (size_t i = 0; i < n; ++i) key += sides[(first + i) % n].node->name() + "|";
            cell = &CreateCell(cycle, std::move(key));
            cell->SetGraphicsVisible(cellGraphics_);
        }
        size_t free = seenSlot(hash);
        while (seen[free].second) free = (free + 1) & seenMask;
        seen[free] = {hash, cell};
        // Untouched loops skip SetOutline, so a cell is given a new shape only when its points or
        // widths changed.
        if (cell->outline != outline || cell->outlineWidths != widths) cell->SetOutline(outline, widths);
        kept.emplace_back(cell);
    }
    const bool removing = std::any_of(existing.begin(), existing.end(),
                                      [](const Existing& e) { return !e.claimed && !e.shadowed; });
    if (removing) {
        // Cells of loops that are gone go in the order of a map from key to cell that held every cell and
        // lost those that were kept.
        std::unordered_map<std::string, Cell*> gone;
        gone.reserve(cells_.size());
        for (const Existing& e : existing) gone.emplace(e.cell->key, e.cell);
        for (const Existing& e : existing)
            if (e.claimed) gone.erase(e.cell->key);
        for (auto& [key, cell] : gone) engine().DestroyImmediate(cell->sceneObject());
    }
    cells_ = std::move(kept);
    // The new list need not match the tracked loops one to one; LinkCells or UpdateRoadCell sets
    // the flag again when it does.
    cellsLinked_ = false;
}

// Brings loops_ up to date. False means that just the noted roads were worked in and that
// `removed` and `added` tell the difference; true means everything was traced anew, so `removed`
// is empty and the caller cannot patch.
bool Graph::TrackLoops(std::vector<LoopTracker::Face>& removed, std::vector<uint64_t>& added) {
    // A road is in the search when it joins two different live nodes of this graph, as in FindCycles.
    auto put = [&](Road& road) {
        GraphNode* a = road.startNode.Get();
        GraphNode* b = road.endNode.Get();
        if (road.filedIn_.Get() != this || !a || !b || a == b || a->listedIn_.Get() != this ||
            b->listedIn_.Get() != this) {
            // A road that no longer qualifies, for instance because it lost a node, has to leave
            // the tracker, or its old loops would live on.
            loops_.Remove(road);
            return;
        }
        loops_.Put(road, road.order_, LoopGeometry(road, a->position(), b->position()));
    };
    const bool traced = loopsStale_;
    loopsStale_ = false;
    if (traced) {
        changedRoads_.clear();
        removed.clear();
        LoadLoops(added);
        return true;
    }
    // Roads destroyed since they were noted are skipped; DestroyRoadObject has already taken them
    // out of loops_.
    for (const Ref<Road>& r : changedRoads_)
        if (Road* road = r.Get()) put(*road);
    changedRoads_.clear();
    loops_.Update(removed, added);
    return false;
}

void Graph::LoadLoops(std::vector<uint64_t>& added) {
    // The roads that TrackLoops would put in, in road order, and their nodes in the order first met.
    std::vector<GraphNode*> nodes;
    std::vector<Vector3> positions;
    std::vector<Vector2z> points;
    nodes.reserve(masterNodes_.size());
    positions.reserve(masterNodes_.size());
    points.reserve(masterNodes_.size());
    // Numbers a node the first time it is met and finds it again later. Roads A to B and B to C
    // give A 0, B 1 and C 2. The look back into `nodes` rules out numbers from earlier searches.
    auto place = [&](GraphNode* node) {
        const int at = node->index_;
        if (at >= 0 && static_cast<size_t>(at) < nodes.size() && nodes[static_cast<size_t>(at)] == node)
            return at;
        node->index_ = static_cast<int>(nodes.size());
        nodes.push_back(node);
        positions.push_back(node->position());
        points.push_back(RoadGeometry::Flat(positions.back()));
        return node->index_;
    };
    std::vector<Road*> roads;
    std::vector<uint64_t> orders;
    std::vector<PlanarFaces::Edge> edges;
    std::vector<Vector2z> directions;
    std::vector<double> areas;
    roads.reserve(roads_.size());
    orders.reserve(roads_.size());
    edges.reserve(roads_.size());
    directions.reserve(2 * roads_.size());
    areas.reserve(2 * roads_.size());
    for (const Ref<Road>& r : roads_) {
        Road* road = r.Get();
        if (!road) continue;
        GraphNode* a = road->startNode.Get();
        GraphNode* b = road->endNode.Get();
        // Comparing ids where TrackLoops compares objects: this graph is live, so the two agree.
        if (road->filedIn_.Id() != Id() || !a || !b || a == b || a->listedIn_.Id() != Id() ||
            b->listedIn_.Id() != Id())
            continue;
        // Placed in two steps, start before end, so the numbering does not vary.
        const int ia = place(a), ib = place(b);
        const LoopTracker::Geometry geometry =
            LoopGeometry(*road, positions[static_cast<size_t>(ia)], positions[static_cast<size_t>(ib)]);
        roads.push_back(road);
        orders.push_back(road->order_);
        edges.push_back({ia, ib});
        directions.push_back(geometry.leavingStart);
        directions.push_back(geometry.leavingEnd);
        areas.push_back(geometry.area);
        areas.push_back(-geometry.area);
    }
    loops_.Clear();
    // roads, orders and edges have one entry per road, while directions and areas have two, the
    // way out and the way back.
    loops_.Load(nodes, points, roads, orders, edges, directions, areas, added);
}

// Pairs the cells with the tracked loops by place, which fits only right after UpdateCells was
// given those loops in that order. cellsLinked_ becomes true only if every pair holds and no two
// keys share a hash; otherwise the next update goes through all loops again.
void Graph::LinkCells() {
    auto& faces = loops_.faces();
    cellsLinked_ = false;
    cellKeyHashes_.clear();
    cellOrders_.clear();
    cellKeyStdHashes_.clear();
    // The sizes differ when UpdateCells passed over a loop, for example a repeated one.
    if (cells_.size() != faces.size()) return;
    size_t i = 0;
    for (auto& [order, face] : faces) {
        Cell* cell = cells_[i++].Get();
        face.cell = cell;
        // UpdateCellsFromLoops searches this list by halving, so it depends on the orders rising.
        cellOrders_.push_back(order);
        if (cell) cellKeyStdHashes_.push_back(cell->keyHash_);
        // Also catches a cell whose key was changed after its hash was stored. The tables stay
        // half filled then, which does no harm while cellsLinked_ is false.
        if (!cell || cell->keyHash_ != std::hash<std::string_view>{}(cell->key) ||
            ++cellKeyHashes_[Hash(cell->key)] > 1)
            return;
    }
    cellsLinked_ = true;
}

void Graph::UpdateCellsOfLoops() {
    std::vector<GraphCycle> cycles;
    cycles.reserve(loops_.faces().size());
    for (const auto& [order, face] : loops_.faces()) cycles.push_back(face.cycle);
    UpdateCells(cycles);
    LinkCells();
}

// Has three ways to the same result. A graph that does not own its lists searches everything, a
// traced or unlinked one hands all loops to UpdateCells, and otherwise only the loops that came or
// went are touched. The last way must leave the cells, their order and the order of destruction as
// UpdateCells would.
void Graph::UpdateCellsFromLoops() {
    EnsureReady();  // also before Awake, inside a scene build
    Compact();
    if (listOwner_ != this) {  // a copy hears nothing of its roads' changes
        const std::vector<GraphCycle> cycles = FindCycles();
        if (!cycles.empty())
            UpdateCells(cycles);
        else if (!cells_.empty())
            ClearCells();
        return;
    }
    std::vector<LoopTracker::Face> removed;
    std::vector<uint64_t> added;
    const bool traced = TrackLoops(removed, added);
    auto& faces = loops_.faces();
    if (faces.empty()) {
        if (!cells_.empty()) ClearCells();
        // An empty list fits an empty set of loops, so later loops can be patched in. This has to
        // follow ClearCells, which resets the flag.
        cellsLinked_ = true;
        cellKeyHashes_.clear();
        cellOrders_.clear();
        cellKeyStdHashes_.clear();
        return;
    }
    // The cells should equal the loops before the change. If a road cuts one of 10 loops in two, 1
    // is removed, 2 are added and 11 remain: 10 + 2 = 11 + 1.
    if (traced || !cellsLinked_ || cells_.size() + added.size() != faces.size() + removed.size())
        return UpdateCellsOfLoops();

    // The new loops' keys (node names from the smallest, each followed by "|"). A key whose hash another
    // cell has could name a cell that stays: UpdateCells, given every loop, sorts that out.
    struct NewLoop {
        LoopTracker::Face* face;
        std::string key;
        uint64_t hash;
    };
    std::vector<NewLoop> fresh;
    fresh.reserve(added.size());
    for (const LoopTracker::Face& face : removed) {
        const Cell* cell = face.cell.Get();
        if (!cell) return UpdateCellsOfLoops();
        // The hashes of gone loops are released before the new keys are entered, so a loop that
        // comes back under its old key does not clash with itself. Giving up halfway is harmless,
        // as LinkCells fills the table anew.
        if (const auto it = cellKeyHashes_.find(Hash(cell->key));
            it != cellKeyHashes_.end() && --it->second == 0)
            cellKeyHashes_.erase(it);
    }
    for (uint64_t order : added) {
        LoopTracker::Face& face = loops_.face(order);
        const std::vector<Ref<GraphNode>>& nodes = face.cycle.nodes;
        const size_t n = nodes.size();
        size_t first = 0;
        for (size_t i = 1; i < n; ++i)
            if (nodes[i]->name() < nodes[first]->name()) first = i;
        std::string key;
        for (size_t i = 0; i < n; ++i) key += nodes[(first + i) % n]->name() + "|";
        const uint64_t hash = Hash(key);
        // The hash belongs to a cell that stays or to another new loop, so keys would have to be
        // compared; the full update does that.
        if (!cellKeyHashes_.try_emplace(hash, 1).second) return UpdateCellsOfLoops();
        // Keeps a pointer into loops_, which must not change until the end of this call.
        fresh.push_back({&face, std::move(key), hash});
    }

    // In loop order, as UpdateCells goes: a new loop takes the cell of a gone loop with its key, or a new
    // one.
    std::vector<bool> claimed(removed.size(), false);
    std::vector<Vector3> outline;
    std::vector<float> widths;
    for (NewLoop& loop : fresh) {
        const GraphCycle& cycle = loop.face->cycle;
        Cell* cell = nullptr;
        for (size_t i = 0; i < removed.size() && !cell; ++i) {
            Cell* candidate = removed[i].cell.Get();
            // The candidate is not null, since a missing cell led to the full update above. A
            // match here is a loop whose nodes are the same although its roads or their shapes
            // changed.
            if (claimed[i] || candidate->key != loop.key) continue;
            claimed[i] = true;
            cell = candidate;
            cell->cycle = cycle;
        }
        if (!cell) {
            cell = &CreateCell(cycle, std::move(loop.key));
            cell->SetGraphicsVisible(cellGraphics_);
        }
        // Must yield the same points and widths as UpdateCells does for the same loop, or the
        // comparison below would see changes where there are none.
        outline.clear();
        widths.clear();
        for (size_t i = 0; i < cycle.nodes.size(); ++i) {
            const Road& road = *cycle.roads[i];
            const Vector3 start = road.startNode->position(), end = road.endNode->position();
            const size_t m = std::max<size_t>(road.points.size(), 2);
            for (size_t k = 0; k + 1 < m; ++k) {
                outline.push_back(LinePoint(road, cycle.forward[i] ? k : m - 1 - k, start, end));
                widths.push_back(road.width);
            }
        }
        if (cell->outline != outline || cell->outlineWidths != widths) cell->SetOutline(outline, widths);
        // Without this link the cell could not be found when the loop goes.
        loop.face->cell = cell;
    }
    if (std::find(claimed.begin(), claimed.end(), false) != claimed.end()) {
        // Cells of gone loops go in the order UpdateCells removes them in (destruction order reaches the
        // object table's ids and the physics world): that of a map from key to cell that held every cell.
        // Its order follows from the keys' hashes and the order they went in, so a map keyed by the cells'
        // places in the list with their keys' hashes (kept beside the list) has it too: the keys all differ.
        struct KeyHash {
            const std::vector<size_t>* hashes;
            size_t operator()(size_t place) const { return (*hashes)[place]; }
        };
        // Starts and reserves just as the map in UpdateCells does, since the number of buckets
        // also affects the order.
        std::unordered_map<size_t, Cell*, KeyHash> all(0, KeyHash{&cellKeyStdHashes_});
        all.reserve(cells_.size());
        // Each place goes in, with null for the cells that stay. UpdateCells erases those instead,
        // but erasing does not change the order of the rest, so passing over nulls comes to the
        // same.
        for (size_t i = 0; i < cells_.size(); ++i) all.emplace(i, nullptr);
        for (size_t i = 0; i < removed.size(); ++i) {
            if (claimed[i]) continue;
            const auto at = std::lower_bound(cellOrders_.begin(), cellOrders_.end(), removed[i].order);
            if (at != cellOrders_.end() && *at == removed[i].order)
                all[static_cast<size_t>(at - cellOrders_.begin())] = removed[i].cell.Get();
        }
        for (auto& [place, cell] : all)
            if (cell) engine().DestroyImmediate(cell->sceneObject());
    }
    // The list in loop order: out with the gone loops' cells, in with the new loops' at their places.
    for (const LoopTracker::Face& face : removed) {
        // cells_, cellKeyStdHashes_ and cellOrders_ are cut at the same place, or the later
        // lookups by order would hit the wrong cell.
        const auto at = std::lower_bound(cellOrders_.begin(), cellOrders_.end(), face.order);
        if (at == cellOrders_.end() || *at != face.order) continue;  // not while linked
        const std::ptrdiff_t place = at - cellOrders_.begin();
        cells_.erase(cells_.begin() + place);
        cellKeyStdHashes_.erase(cellKeyStdHashes_.begin() + place);
        cellOrders_.erase(at);
    }
    for (const NewLoop& loop : fresh) {
        // Searched afresh for each loop, as every insertion shifts the places behind it. Taking 20
        // out of the orders 10, 20, 30 and adding 25 and 27 gives places 1 and 2, and the list 10,
        // 25, 27, 30.
        const auto at = std::lower_bound(cellOrders_.begin(), cellOrders_.end(), loop.face->order);
        const std::ptrdiff_t place = at - cellOrders_.begin();
        cells_.insert(cells_.begin() + place, loop.face->cell);
        cellKeyStdHashes_.insert(cellKeyStdHashes_.begin() + place, loop.face->cell->keyHash_);
        cellOrders_.insert(at, loop.face->order);
    }
}

void Graph::ClearCells() {
    cellsLinked_ = false;
    // The list is emptied before the first object goes, so whatever looks at cells_ during the
    // destruction finds no half-destroyed entries.
    std::vector<Ref<Cell>> cells = std::move(cells_);
    cells_.clear();
    for (const Ref<Cell>& c : cells)
        if (Cell* cell = c.Get()) engine().DestroyImmediate(cell->sceneObject());
}

// Refreshes the cells after a road was reshaped. It hands over the loops of all cells, not just
// those along the road, because UpdateCells destroys each cell whose loop it is not given.
void Graph::UpdateRoadCell(Road& road) {
    Compact();
    std::vector<GraphCycle> cycles;
    bool borders = false;
    for (const Ref<Cell>& c : cells_) {
        const Cell* cell = c.Get();
        // Compact has just run, so the cell is live.
        if (std::find(cell->cycle.roads.begin(), cell->cycle.roads.end(), Ref<Road>(&road)) !=
            cell->cycle.roads.end())
            borders = true;
        cycles.push_back(cell->cycle);
    }
    // The loops themselves are unchanged by a reshape; UpdateCells remakes those whose outline moved. The
    // cells stay those of the kept loops, in their order.
    if (!borders) return;
    const bool linked = cellsLinked_;
    const std::vector<Ref<Cell>> before = cells_;
    UpdateCells(cycles);
    // UpdateCells drops the link. If the list holds the same cells in the same order, the pairing
    // with the loops still stands and the next update can patch.
    cellsLinked_ = linked && cells_ == before;
}

// Reaches existing nodes only; NewNode takes a scale of its own. With a nodeSizePerScale of 0.5, a
// scale of 2 gives a size of 1.
void Graph::ChangeNodeScale(float scale) {
    if (!std::isfinite(scale)) {
        Log::Warning("Graph: node scale must be finite");
        return;
    }
    for (const Ref<GraphNode>& n : masterNodes_)
        if (GraphNode* node = n.Get())
            node->transform().localScale = Vector3::One() * (scale * nodeSizePerScale);
}

void Graph::SetNodeGraphics(bool visible) {
    // Remembered so that NewNode gives later nodes the same visibility.
    nodeGraphics_ = visible;
    for (const Ref<GraphNode>& n : masterNodes_)
        if (GraphNode* node = n.Get())
            if (auto* renderer = node->GetComponent<MeshRenderer>()) renderer->SetEnabled(visible);
}

void Graph::SetCellGraphics(bool visible) {
    // Remembered for cells made later, which get it right after CreateCell.
    cellGraphics_ = visible;
    for (const Ref<Cell>& c : cells_)
        if (Cell* cell = c.Get()) cell->SetGraphicsVisible(visible);
}

// Takes in a road made elsewhere and returns false if the object has no Road or the road is
// already listed. A road that finds no nodes is listed all the same, but the loop search leaves it
// out.
bool Graph::AddRoad(SceneObject& roadObject) {
    Compact();
    Road* road = roadObject.GetComponent<Road>();
    if (!road) {
        Log::Warning("Graph: AddRoad was given \"" + roadObject.name + "\", which has no Road");
        return false;
    }
    if (std::find(roads_.begin(), roads_.end(), Ref<Road>(road)) != roads_.end()) return false;
    // A road that already has a node at either end keeps it; nodes are sought only when both are
    // missing.
    if (road->points.size() >= 2 && !road->startNode && !road->endNode) {
        auto nearest = [&](Vector3 p) -> GraphNode* {
            GraphNode* best = nullptr;
            double bestDistance = minNodeDistance;
            for (const Ref<GraphNode>& n : masterNodes_) {
                // Both points are flattened first, so a difference in height does not matter. The
                // node must be closer than minNodeDistance.
                const double d = Vector3::Distance(RoadGeometry::Flat(n->position()).vector3(),
                                                   RoadGeometry::Flat(p).vector3());
                if (d < bestDistance) {
                    bestDistance = d;
                    best = n.Get();
                }
            }
            return best;
        };
        GraphNode* a = nearest(road->points.front());
        GraphNode* b = nearest(road->points.back());
        // Both ends or neither: the road stays unconnected if an end has no node near, if both
        // find the same one, or if those two are already joined.
        if (a && b && a != b && !a->RoadTo(*b)) {
            road->startNode = a;
            road->endNode = b;
            road->UpdateRoadNodes();
        }
    }
    roads_.emplace_back(road);
    roadNames_.Added(*road);
    road->order_ = roadOrder_++;
    FileRoad(*road);
    NoteRoad(*road);
    std::erase_if(addedRoads_, [](const Ref<Road>& r) { return !r; });
    // ConnectNodes checks new names against this list, as an added road can bear any name.
    addedRoads_.emplace_back(road);
    return true;
}

// Cells go first, then roads, then nodes, so that each kind is gone before what it refers to. Each
// list is emptied before its objects are destroyed.
void Graph::ClearGraph() {
    ClearCells();
    std::vector<Ref<Road>> roads = std::move(roads_);
    roads_.clear();
    for (const Ref<Road>& r : roads)
        if (Road* road = r.Get()) engine().DestroyImmediate(road->sceneObject());
    std::vector<Ref<GraphNode>> nodes = std::move(masterNodes_);
    masterNodes_.clear();
    for (const Ref<GraphNode>& n : nodes)
        if (GraphNode* node = n.Get()) engine().DestroyImmediate(node->sceneObject());
    addedRoads_.clear();
    index_.Clear();
    nodeNames_.Clear();
    roadNames_.Clear();
    loops_.Clear();
    changedRoads_.clear();
    // With nothing tracked any more, the next update has to load the whole network.
    loopsStale_ = true;
    cellsLinked_ = false;
    // New nodes and cells are numbered from 0 again, which cannot clash as the old ones are gone.
    nodeCounter = 0;
    cellCounter_ = 0;
}

}  // namespace rc
