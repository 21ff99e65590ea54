/*
 * Keeps what is derived from a road's centre line (bounds, ribbon mesh, collider, colour) in step
 * with it. Replot filters and subdivides the points, updates the bounds, tells the graph, then
 * builds one mesh that the filter and the collider share. UpdateRoadNodes pulls the ends onto the
 * nodes and calls Replot only when an end moved. Selection is a flag that ApplyColor turns into
 * the material's colour, also at the end of a replot.
 */
#include "platform/roads/Road.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/physics/MeshCollider.h"
#include "platform/roads/Graph.h"
#include "platform/roads/GraphNode.h"
#include "platform/roads/RoadGeometry.h"
#include "platform/scene/MeshFilter.h"
#include "platform/scene/MeshRenderer.h"
#include "platform/scene/SceneObject.h"

namespace rc {

namespace {

bool Finite(Vector3 p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// A ribbon of `width` along the points, in the object's local space, facing up (clockwise from above).
std::shared_ptr<Mesh> Ribbon(const std::vector<Vector3>& points, float width, const Transform& space,
                             const std::string& name) {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = name;
    const size_t n = points.size();
    float along = 0;
    for (size_t i = 0; i < n; ++i) {
        // The tangent at an inner point runs from its predecessor to its successor, so
        // neighbouring pieces share their corner vertices at a bend. At the two ends the index is
        // clamped and the tangent follows the single adjoining piece.
        const Vector3 before = points[i == 0 ? 0 : i - 1], after = points[i + 1 < n ? i + 1 : n - 1];
        Vector3 tangent{after.x - before.x, 0, after.z - before.z};
        tangent = tangent.Normalized();
        const Vector3 left{-tangent.z, 0, tangent.x};
        if (i > 0) along += Vector3::Distance(points[i - 1], points[i]);
        mesh->vertices.push_back(space.InverseTransformPoint(points[i] + left * (width / 2)));
        mesh->vertices.push_back(space.InverseTransformPoint(points[i] - left * (width / 2)));
        mesh->normals.push_back(Vector3::Up());
        mesh->normals.push_back(Vector3::Up());
        // Measured in road widths so the texture keeps its proportions: with width 24, a point 48
        // along the road gets v = 2.
        const float v = width > 0 ? along / width : 0;
        mesh->uv.push_back({0, v});
        mesh->uv.push_back({1, v});
    }
    for (size_t i = 0; i + 1 < n; ++i) {
        // Each point added a left and a right vertex, so piece i starts at vertex 2i; piece 1 uses
        // 2, 3, 4 and 5.
        const int l = static_cast<int>(2 * i), r = l + 1, l2 = l + 2, r2 = l + 3;
        for (int k : {l, l2, r2, l, r2, r}) mesh->triangles.push_back(k);
    }
    return mesh;
}

}  // namespace

Road::~Road() {
    if (Graph* g = filedIn_.Get()) g->RoadGone(*this);
}

void Road::Settings(SettingList<Road>& s) {
    s.Add("width", &Road::width)
        .Add("segmentLength", &Road::segmentLength)
        .Add("flattenAmount", &Road::flattenAmount)
        .Add("color", &Road::color)
        .Add("highlightColor", &Road::highlightColor)
        .Add("startNode", &Road::startNode)
        .Add("endNode", &Road::endNode)
        .Add("controlPoints", &Road::controlPoints)
        .Add("points", &Road::points);
}

// `newPoints` may be the road's own `points`, as in UpdateRoadNodes, so it is read completely into
// `clean` before `points` is assigned.
void Road::Replot(const std::vector<Vector3>& newPoints) {
    std::vector<Vector3> clean;
    bool dropped = false;
    for (const Vector3& p : newPoints) {
        if (!Finite(p)) {
            dropped = true;
            continue;
        }
        // Only consecutive repeats are dropped; a line that returns to its first point keeps both
        // ends.
        if (clean.empty() || !(clean.back() == p)) clean.push_back(p);
    }
    if (dropped)
        Log::Warning("Road \"" + sceneObject().name + "\": points that are not finite were left out");
    if (!(std::isfinite(width) && width > 0)) {
        Log::Warning("Road \"" + sceneObject().name + "\": width must be positive; using 1");
        width = 1;
    }
    points = RoadGeometry::Subdivide(clean, static_cast<float>(std::max(segmentLength, 1)));
    // Starting from the first point keeps the origin out of the box; with no points the box is
    // zero.
    boundsMin_ = points.empty() ? Vector2z{} : RoadGeometry::Flat(points[0]);
    boundsMax_ = boundsMin_;
    for (const Vector3& p : points) {
        boundsMin_ = {std::min(boundsMin_.x, p.x), std::min(boundsMin_.z, p.z)};
        boundsMax_ = {std::max(boundsMax_.x, p.x), std::max(boundsMax_.z, p.z)};
    }
    // Told only once points and bounds are both new, since the graph's index depends on them.
    if (Graph* graph = filedIn_.Get()) graph->RoadReplotted(*this);
    if (controlPoints.empty() && points.size() >= 2) controlPoints = {points.front(), points.back()};

    auto* filter = GetComponent<MeshFilter>();
    if (!filter) filter = &sceneObject().AddComponent<MeshFilter>();
    auto* renderer = GetComponent<MeshRenderer>();
    if (!renderer) {
        renderer = &sceneObject().AddComponent<MeshRenderer>();
        auto material = std::make_shared<Material>("Standard");
        material->name = "RoadMaterial";
        renderer->SetSharedMaterial(std::move(material));
    }
    if (points.size() < 2) {
        Log::Warning("Road \"" + sceneObject().name + "\" needs two points or more; it has no surface");
        // An empty mesh replaces the old surface, and having no triangles it also switches the
        // collider off below.
        mesh_ = std::make_shared<Mesh>();
    } else {
        mesh_ = Ribbon(points, width, transform(), sceneObject().name);
    }
    filter->mesh = mesh_;
    auto* collider = GetComponent<MeshCollider>();
    if (!collider)
        collider = &sceneObject().AddComponent<MeshCollider>([&](MeshCollider& c) { c.mesh = mesh_; });
    collider->mesh = mesh_;
    collider->SetEnabled(!mesh_->triangles.empty());
    ApplyColor();
}

void Road::UpdateRoadNodes() {
    GraphNode* start = startNode.Get();
    GraphNode* end = endNode.Get();
    bool moved = false;
    if (start && !points.empty() && !(points.front() == start->position())) {
        points.front() = start->position();
        moved = true;
    }
    // Needs two points, because with one this would overwrite the start just set.
    if (end && points.size() >= 2 && !(points.back() == end->position())) {
        points.back() = end->position();
        moved = true;
    }
    if (start && !controlPoints.empty()) controlPoints.front() = start->position();
    if (end && controlPoints.size() >= 2) controlPoints.back() = end->position();
    for (GraphNode* node : {start, end}) {
        if (!node) continue;
        const bool listed = std::any_of(node->roads.begin(), node->roads.end(),
                                        [&](const Ref<Road>& r) { return r.Get() == this; });
        // Checking first keeps repeated calls from listing the road twice, also when both ends are
        // the same node.
        if (!listed) node->roads.emplace_back(this);
    }
    if (moved) Replot(points);
}

void Road::Select() {
    selected_ = true;
    ApplyColor();
}

void Road::Deselect() {
    selected_ = false;
    ApplyColor();
}

void Road::ApplyColor() {
    // Before the first replot there may be no renderer; the flag is kept and the colour is applied
    // once Replot adds one.
    if (auto* renderer = GetComponent<MeshRenderer>())
        renderer->material()->SetColor(selected_ ? highlightColor : color);
}

}  // namespace rc
