#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/Vector3.h"
#include "platform/scene/Component.h"
#include "platform/scene/Material.h"

namespace rc {

class Graph;
class Road;

// A node of the road graph, on its visual: a scene object named as the node, drawn as a sphere, whose child
// carries the node tag and the collider on the node layer. The graph creates and destroys it.
class GraphNode final : public Component {
public:
    Ref<Graph> graph;
    // The roads that end here, in the order they were made.
    std::vector<Ref<Road>> roads;

    GraphNode() = default;
    GraphNode(const GraphNode&) = default;
    // Tells the graph that lists it that its entry is going.
    ~GraphNode() override;

    static void Settings(SettingList<GraphNode>& s);

    // The node's name, unique among the graph's nodes: its visual's name.
    const std::string& name() const;
    Vector3 position() const;
    // The visual takes this material (none: the renderer's default look).
    void ChangeMaterial(std::shared_ptr<Material> material);
    // The road between this node and `other`, or nullptr.
    Road* RoadTo(const GraphNode& other) const;

private:
    friend class Graph;
    int index_ = -1;       // the node's place in the graph's arrays while it looks for loops
    Ref<Graph> listedIn_;  // the graph whose node list holds this node
};

}  // namespace rc
