/*
 * Gives a graph node its name and position through its scene object, finds the road to a neighbour
 * by scanning the node's own list, and reports the node's destruction to the graph that lists it.
 */
#include "platform/roads/GraphNode.h"

#include "platform/roads/Graph.h"
#include "platform/roads/Road.h"
#include "platform/scene/MeshRenderer.h"
#include "platform/scene/SceneObject.h"

namespace rc {

GraphNode::~GraphNode() {
    // Goes by listedIn_, not the public `graph`; a node without a listing graph reports to nobody.
    if (Graph* g = listedIn_.Get()) g->NodeGone(*this);
}

void GraphNode::Settings(SettingList<GraphNode>& s) {
    s.Add("graph", &GraphNode::graph).Add("roads", &GraphNode::roads);
}

const std::string& GraphNode::name() const {
    return sceneObject().name;
}

Vector3 GraphNode::position() const {
    return transform().position();
}

void GraphNode::ChangeMaterial(std::shared_ptr<Material> material) {
    if (auto* renderer = GetComponent<MeshRenderer>()) renderer->SetSharedMaterial(std::move(material));
}

Road* GraphNode::RoadTo(const GraphNode& other) const {
    // A road matches in either direction.
    for (const Ref<Road>& r : roads) {
        Road* road = r.Get();
        if (!road) continue;
        if ((road->startNode.Get() == this && road->endNode.Get() == &other) ||
            (road->endNode.Get() == this && road->startNode.Get() == &other))
            return road;
    }
    return nullptr;
}

}  // namespace rc
