#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Ref.h"
#include "platform/core/Vector3.h"
#include "platform/geometry/Vector2z.h"
#include "platform/scene/Component.h"
#include "platform/services/Mesh.h"

namespace rc {

class Graph;
class GraphNode;

// A road of the graph: a strip of `width` along `points`, drawn and solid (a MeshCollider) on the road layer.
// Made by the graph's ConnectNodes, or by scene code that replots it and hands it to the graph's AddRoad.
class Road final : public Component {
public:
    float width = 24;
    // The longest piece between two points of `points`; longer pieces are split by Replot.
    int segmentLength = 6;
    // Kept for the designer's terrain work; the package does not shape the terrain itself.
    int flattenAmount = 12;
    Color color = Color::Gray();
    Color highlightColor = Color::Yellow();
    Ref<GraphNode> startNode;
    Ref<GraphNode> endNode;
    // The shape the designer edits, from the start node to the end node.
    std::vector<Vector3> controlPoints;
    // The road's centre line from one end to the other, as last replotted.
    std::vector<Vector3> points;

    Road() = default;
    Road(const Road&) = default;
    // Tells the graph that lists it that its entry is going.
    ~Road() override;

    static void Settings(SettingList<Road>& s);

    // Makes `newPoints` the centre line (non-finite points and repeats dropped, long pieces split) and
    // rebuilds the mesh and the collider along it. Fewer than two usable points leave the road without a
    // surface, with a warning. Without control points the road takes its two ends as its control points.
    void Replot(const std::vector<Vector3>& newPoints);
    // After a replot or a node move: the centre line's ends and the control points' ends go back onto the
    // end nodes, and the road is listed at both of them.
    void UpdateRoadNodes();
    void Select();
    void Deselect();
    bool selected() const { return selected_; }
    // The mesh of the last replot (nullptr before the first).
    std::shared_ptr<const Mesh> mesh() const { return mesh_; }
    // The ground-plane box around `points` as last replotted, for quick rejection in the graph test.
    Vector2z boundsMin() const { return boundsMin_; }
    Vector2z boundsMax() const { return boundsMax_; }

private:
    friend class Graph;
    void ApplyColor();

    std::shared_ptr<Mesh> mesh_;
    Vector2z boundsMin_, boundsMax_;
    bool selected_ = false;
    // The graph that keeps this road in its spatial index, told when a replot moves the road's bounds.
    Ref<Graph> filedIn_;
    // The road's place in its graph's road list: grows with every road the graph takes in.
    uint64_t order_ = 0;
};

}  // namespace rc
