#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/Vector3.h"
#include "platform/roads/GraphCycle.h"
#include "platform/roads/GraphDesigner.h"
#include "platform/roads/GraphIndex.h"
#include "platform/roads/LoopTracker.h"
#include "platform/roads/NameIndex.h"
#include "platform/roads/PlanarFaces.h"
#include "platform/scene/Component.h"
#include "platform/scene/Material.h"
#include "platform/services/Mesh.h"

namespace rc {

class Cell;
class GraphNode;
class Road;
class SceneObject;

// The road network the city designer edits: nodes, the roads between them and the cells (city blocks) that
// the roads enclose. Every scene object the graph makes is a child of the graph's object, and the graph
// destroys it when it is no longer needed. The graph's object is expected at the origin, unrotated and
// unscaled: positions are world positions.
//
// The graph test refuses a road that would
//   1. join a node to itself, or duplicate a road between the same two nodes;
//   2. cross or touch another road's centre line anywhere but at a node the two roads share;
//   3. pass closer than minNodeDistance to a node other than its own two ends;
//   4. leave either end node within minRoadAngle degrees of a road already there.
// A node is refused closer than minNodeDistance (on the ground plane) to another node or to a road's centre
// line; a move is refused when the node would be so placed, or when a road at it would fail the graph test.
class Graph final : public Component {
public:
    // Tags of the terrain, cells, roads and node colliders; each is also the name of the layer those objects
    // lie on (named on free user layers at Awake when no layer has the name yet).
    std::string terrainTag = "Terrain";
    std::string cellTag = "Cell";
    std::string roadTag = "Road";
    std::string nodeTag = "Node";
    Ref<GraphDesigner> designer;
    float minNodeDistance = 5;
    float minRoadAngle = 20;
    // Diameter of a node's sphere per unit of node scale.
    float nodeSizePerScale = 0.1f;
    // Every new node starts with it; loaded from "ZoZiResources/NodeMaterial" at Awake when not set.
    std::shared_ptr<Material> nodeMaterial;
    // Counts the nodes made; new nodes are named "Node" + the counter. The designer steps it back after
    // destroying a node it could not connect. Set from text it takes 0 to kMaxNodeCounter, which leaves room
    // for more nodes than a designer ever makes before the counter could overflow.
    int nodeCounter = 0;
    static constexpr int kMaxNodeCounter = 1'000'000'000;

    static void Settings(SettingList<Graph>& s);
    void Awake() override;

    // The designer's flatten amount, or 12 without a designer.
    int FlattenAmount() const;
    int nodeLayer() const { return nodeLayer_; }
    int roadLayer() const { return roadLayer_; }
    int cellLayer() const { return cellLayer_; }
    int terrainLayer() const { return terrainLayer_; }

    // The nodes in the order they were made (destroyed ones left out).
    const std::vector<Ref<GraphNode>>& masterNodes() const { return masterNodes_; }
    // How many of masterNodes() still exist.
    int LiveNodeCount() const;
    GraphNode* FindNode(std::string_view name) const;
    const std::vector<Ref<Road>>& roads() const { return roads_; }
    Road* FindRoad(std::string_view name) const;
    const std::vector<Ref<Cell>>& cells() const { return cells_; }

    // A node at `position` with a visual of `scale`, or nullptr where a node may not go.
    GraphNode* NewNode(Vector3 position, float scale);
    // A straight road from a to b; false (and nothing made) when the graph test refuses it.
    bool ConnectNodes(GraphNode* a, GraphNode* b, float width, int segmentLength, int flattenAmount);
    // Removes the node and every road that ends at it.
    void DestroyNode(GraphNode* node);
    // Moves the node; its roads follow with their shapes stretched. False (nothing changed) when refused.
    // `node` stays the same node.
    bool MoveNode(Ref<GraphNode>& node, Vector3 position);
    // Removes the road at once (its collider too); false when no road has the name.
    bool DestroyRoad(std::string_view name);
    // The closed loops of the network: the bounded faces of the road graph.
    std::vector<GraphCycle> FindCycles() const;
    // One cell per loop: cells of loops that still exist keep their parameters and are remade only when
    // their outline changed; cells of loops that are gone are removed.
    void UpdateCells(const std::vector<GraphCycle>& cycles);
    // The same as UpdateCells(FindCycles()), or ClearCells() when there is no loop, but it finds again only
    // the loops next to the roads that changed since its last call (a road made, removed or replotted) and
    // visits only their cells. The first call, and one after more than a quarter of the roads (and more than
    // 64) changed, does the full search. Nodes are expected to move only through MoveNode and roads to change
    // their points or width only through Road::Replot.
    void UpdateCellsFromLoops();
    void ClearCells();
    void ChangeNodeScale(float scale);
    void HideNodeGraphics() { SetNodeGraphics(false); }
    void ShowNodeGraphics() { SetNodeGraphics(true); }
    void HideCellGraphics() { SetCellGraphics(false); }
    void ShowCellGraphics() { SetCellGraphics(true); }
    // Remakes the cells that the road borders after it was reshaped.
    void UpdateRoadCell(Road& road);
    // Takes in a road made outside ConnectNodes (it must have a Road component). Its ends join nodes within
    // minNodeDistance of them, when there are two different ones without a road between them yet.
    bool AddRoad(SceneObject& roadObject);
    // Removes every node, road and cell; the counters start again from 0.
    void ClearGraph();

    // The graph test for a road along `points` from a to b, leaving out the roads in `ignore`.
    bool PassesGraphTest(const std::vector<Vector3>& points, const GraphNode& a, const GraphNode& b,
                         const std::vector<const Road*>& ignore) const;

private:
    friend class Road;
    friend class GraphNode;
    friend class Cell;
    // A node, road or cell this graph lists is being destroyed: its entry will read as empty, so the next
    // Compact has something to remove.
    void ListedGone() { listGaps_ = true; }
    // A road or node this graph lists is being destroyed (by any path): it leaves the kept loops too.
    void RoadGone(const Road& road);
    void NodeGone(const GraphNode& node);
    // Notes a road made, taken in or replotted, for the next UpdateCellsFromLoops.
    void NoteRoad(Road& road);
    // The geometry a loop search reads from a connected road.
    static LoopTracker::Geometry LoopGeometry(Road& road, Vector3 start, Vector3 end);
    // The kept loops brought up to date; true when they were traced from none.
    bool TrackLoops(std::vector<LoopTracker::Face>& removed, std::vector<uint64_t>& added);
    // Traces the kept loops from none, over every road in the graph; `added` receives them all.
    void LoadLoops(std::vector<uint64_t>& added);
    // Gives every kept loop the cell UpdateCells gave it (cells_ in loop order), when that is one each.
    void LinkCells();
    // UpdateCells given every kept loop, then LinkCells.
    void UpdateCellsOfLoops();
    // A road filed in the index was replotted: file it over its new bounds.
    void RoadReplotted(Road& road);
    void FileNode(GraphNode& node);
    void FileRoad(Road& road);
    // The nodes (roads) that may lie in `area`: those the index has near it, or all of them.
    const std::vector<GraphNode*>& NodesNear(const GraphIndex::Area& area) const;
    const std::vector<Road*>& RoadsNear(const GraphIndex::Area& area) const;
    void EnsureReady();
    int EnsureLayer(const std::string& name);
    bool NearNodeOrRoad(Vector3 position, const GraphNode* self) const;
    void DestroyRoadObject(Road& road);
    void SetNodeGraphics(bool visible);
    void SetCellGraphics(bool visible);
    void Compact();
    Cell& CreateCell(const GraphCycle& cycle, std::string key);

    std::vector<Ref<GraphNode>> masterNodes_;
    std::vector<Ref<Road>> roads_;
    std::vector<Ref<Road>> addedRoads_;  // taken in by AddRoad
    std::vector<Ref<Cell>> cells_;
    std::shared_ptr<Mesh> nodeMesh_;
    // Keeps its buffers from one search for loops to the next.
    mutable PlanarFaces faceFinder_;
    // The loops kept from the last UpdateCellsFromLoops, the roads changed since, and whether the kept loops
    // must be traced from none (first call, cleared graph).
    LoopTracker loops_;
    std::vector<Ref<Road>> changedRoads_;
    bool loopsStale_ = true;
    // Whether cells_ holds exactly the kept loops' cells, in their order, with keys of distinct hashes (kept
    // in cellKeyHashes_); otherwise the next update gives UpdateCells every loop.
    bool cellsLinked_ = false;
    std::unordered_map<uint64_t, int> cellKeyHashes_;
    // Beside cells_ while linked: each cell's loop order and the std::hash of its key.
    std::vector<uint64_t> cellOrders_;
    std::vector<size_t> cellKeyStdHashes_;
    uint64_t roadOrder_ = 0;
    // Nodes by position and roads by bounds, kept up to date by every operation that makes, moves or removes
    // them (nodes move only through MoveNode).
    GraphIndex index_;
    // masterNodes_ and roads_ by name (a copy of the graph scans its lists instead).
    NameIndex<GraphNode> nodeNames_;
    NameIndex<Road> roadNames_;
    mutable std::vector<GraphNode*> nearNodes_;
    mutable std::vector<Road*> nearRoads_;
    int nodeLayer_ = 0, roadLayer_ = 0, cellLayer_ = 0, terrainLayer_ = 0;
    int cellCounter_ = 0;
    bool ready_ = false;
    // Whether a listed node, road or cell may have gone since the last Compact; without that the lists have
    // no empty entries and Compact has nothing to walk.
    bool listGaps_ = false;
    // The graph whose nodes, roads and cells report to it: a copy lists the original's and hears nothing, so
    // it always compacts.
    const Graph* listOwner_ = this;
    bool nodeGraphics_ = true;
    bool cellGraphics_ = true;
};

}  // namespace rc
