/*
 * Turns a closed outline of roads into a surface mesh and, on request, into inner roads, lots and
 * buildings. SetOutline comes first, since Regenerate reads the outline and edge widths it stores;
 * on a cell already generated it calls Regenerate itself. Regenerate clears the old children, has
 * CellGenerator compute a flat layout, and then gives each point a height and builds objects from
 * it. Meshes are laid out in world space and converted to their object's local space at the end.
 * The visibility flag outlives rebuilding and is applied again to whatever was made.
 */
#include "platform/roads/Cell.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/geometry/EarClipper.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Terrain.h"
#include "platform/roads/Building.h"
#include "platform/roads/BuildingLook.h"
#include "platform/roads/CellGenerator.h"
#include "platform/roads/Graph.h"
#include "platform/roads/Lot.h"
#include "platform/roads/RoadGeometry.h"
#include "platform/scene/Engine.h"
#include "platform/scene/MeshFilter.h"
#include "platform/scene/MeshRenderer.h"

namespace rc {

namespace {

// The surface sits this far under the road centre lines so that the road strips draw over it.
constexpr float kSurfaceDrop = 0.02f;
// Inner roads sit this far above the cell's surface.
constexpr float kInnerRoadLift = 0.01f;

// The switch covers every named type; the grey after it answers for a number outside the enum.
Color BuildingColor(BuildingType type) {
    switch (type) {
        case BuildingType::Downtown:
            return {0.55f, 0.62f, 0.72f, 1};
        case BuildingType::Industrial:
            return {0.62f, 0.52f, 0.42f, 1};
        case BuildingType::Residential:
            return {0.86f, 0.78f, 0.62f, 1};
    }
    return Color::Gray();
}

std::shared_ptr<Material> PlainMaterial(const std::string& name, Color color) {
    auto m = std::make_shared<Material>("Standard");
    m->name = name;
    m->SetColor(color);
    return m;
}

// Every renderer at and below the object, inactive ones too, in the order GetComponentsInChildren lists them.
void SetRenderersEnabled(SceneObject& object, bool enabled) {
    for (const std::unique_ptr<Component>& c : object.Components())
        if (auto* renderer = dynamic_cast<MeshRenderer*>(c.get())) renderer->SetEnabled(enabled);
    for (Transform* child : object.transform().children()) SetRenderersEnabled(child->sceneObject(), enabled);
}

}  // namespace

Cell::~Cell() {
    // The reference may be empty, for a cell that no graph has listed or whose graph has gone
    // first.
    if (Graph* g = listedIn_.Get()) g->ListedGone();
}

void Cell::Settings(SettingList<Cell>& s) {
    s.Add("growthRate", &Cell::growthRate)
        .Add("roadWidth", &Cell::roadWidth)
        .Add("seed", &Cell::seed)
        .Add("minDegree", &Cell::minDegree)
        .Add("maxDegree", &Cell::maxDegree)
        .Add("minSegmentSize", &Cell::minSegmentSize)
        .Add("maxSegmentSize", &Cell::maxSegmentSize)
        .Add("snapSize", &Cell::snapSize)
        .Add("connectivity", &Cell::connectivity)
        .Add("lotSize", &Cell::lotSize)
        .Add("buildingType", &Cell::buildingType)
        .Add("lotsUseRoadHeight", &Cell::lotsUseRoadHeight)
        .Add("flattenAmount", &Cell::flattenAmount)
        .Add("randomColor", &Cell::randomColor)
        .Add("graph", &Cell::graph)
        .Add("outline", &Cell::outline)
        .Add("lots", &Cell::lots)
        .Add("buildings", &Cell::buildings);
}

// Copies the fields one by one, so a new generation parameter must be added here as well as in the
// class and Settings, or the generator would keep using its default.
CellParameters Cell::parameters() const {
    CellParameters p;
    p.growthRate = growthRate;
    p.roadWidth = roadWidth;
    p.seed = seed;
    p.minDegree = minDegree;
    p.maxDegree = maxDegree;
    p.minSegmentSize = minSegmentSize;
    p.maxSegmentSize = maxSegmentSize;
    p.snapSize = snapSize;
    p.connectivity = connectivity;
    p.buildingType = buildingType;
    p.lotSize = lotSize;
    return p;
}

void Cell::SetOutline(std::vector<Vector3> newOutline, std::vector<float> widths) {
    outline = std::move(newOutline);
    outlineWidths = std::move(widths);
    std::vector<Vector2z> flat = RoadGeometry::Flat(outline);
    std::vector<Vector3> corners = outline;
    if (RoadGeometry::SignedArea(flat) < 0) {
        // The flat points and the 3D corners are reversed together because the triangle indices
        // found on one are used on the other. The stored outline keeps its order, since
        // outlineWidths is matched to its edges by index.
        std::reverse(flat.begin(), flat.end());
        std::reverse(corners.begin(), corners.end());
    }
    auto mesh = std::make_shared<Mesh>();
    mesh->name = sceneObject().name;
    mesh->vertices.reserve(corners.size());
    mesh->normals.reserve(corners.size());
    mesh->uv.reserve(corners.size());
    for (const Vector3& c : corners) {
        mesh->vertices.push_back(c - Vector3{0, kSurfaceDrop, 0});
        mesh->normals.push_back(Vector3::Up());
        // World x and z serve as texture coordinates, so a repeating texture runs on without a
        // seam from one cell to the next.
        mesh->uv.push_back({c.x, c.z});
    }
    transform().InverseTransformPoints(mesh->vertices);
    const std::vector<int32_t> triangles = EarClipper::Triangulate(flat);
    mesh->triangles.assign(triangles.begin(), triangles.end());
    if (mesh->triangles.empty())
        Log::Warning("Cell \"" + sceneObject().name + "\": its outline has no surface");

    auto* filter = GetComponent<MeshFilter>();
    if (!filter) filter = &sceneObject().AddComponent<MeshFilter>();
    filter->mesh = mesh;
    auto* renderer = GetComponent<MeshRenderer>();
    if (!renderer) {
        renderer = &sceneObject().AddComponent<MeshRenderer>();
        // The random colour is read when the renderer is first added; a renderer already there
        // keeps its material.
        renderer->SetSharedMaterial(PlainMaterial("CellMaterial", randomColor));
    }
    renderer->SetEnabled(graphicsVisible_);
    auto* collider = GetComponent<MeshCollider>();
    if (!collider)
        collider = &sceneObject().AddComponent<MeshCollider>([&](MeshCollider& c) { c.mesh = mesh; });
    collider->mesh = mesh;
    // A mesh without triangles has nothing to collide with, so its collider is switched off until
    // a usable outline comes.
    collider->SetEnabled(!mesh->triangles.empty());
    if (generated_) Regenerate();
}

// The road height wins when asked for, and also stands in when no terrain is active. SampleHeight
// is relative to the terrain object: at y 5 with a sample of 12 the lot lies at 17.
float Cell::LotHeight(Vector3 at, float roadHeight) const {
    if (lotsUseRoadHeight) return roadHeight;
    if (const Terrain* terrain = Terrain::activeTerrain())
        return terrain->GetPosition().y + terrain->SampleHeight(at);
    return roadHeight;
}

void Cell::ClearGenerated() {
    // Works on a copy of the child list, because destroying a child changes the original. Every
    // child goes, including any that was put under the cell by other means.
    for (Transform* child : std::vector<Transform*>(transform().children()))
        engine().DestroyImmediate(child->sceneObject());
    lots.clear();
    buildings.clear();
    layout = {};
    generated_ = false;
}

void Cell::Regenerate() {
    ClearGenerated();
    // Set before the layout is known, so a cell whose outline yields nothing still counts as
    // generated and tries again at its next outline.
    generated_ = true;
    if (const Graph* g = graph.Get()) flattenAmount = g->FlattenAmount();
    layout = CellGenerator::Generate(RoadGeometry::Flat(outline), outlineWidths, parameters());
    float roadHeight = 0;
    // Mean height of the corners: 0, 3 and 6 give 3. An empty outline skips the loop, so nothing
    // is divided by zero.
    for (const Vector3& p : outline) roadHeight += p.y / static_cast<float>(outline.size());
    auto at = [&](Vector2z p) { return Vector3{p.x, LotHeight(p.vector3(), roadHeight), p.z}; };

    if (!layout.roads.empty()) {
        SceneObject& inner = engine().CreateObject(sceneObject().name + " Roads", &transform());
        inner.layer = sceneObject().layer;
        auto mesh = std::make_shared<Mesh>();
        mesh->name = inner.name;
        for (const PlanarFaces::Edge& e : layout.roads) {
            const Vector3 a = at(layout.nodes[static_cast<size_t>(e.a)]) + Vector3{0, kInnerRoadLift, 0};
            const Vector3 b = at(layout.nodes[static_cast<size_t>(e.b)]) + Vector3{0, kInnerRoadLift, 0};
            // The direction ignores height, which keeps the strip level across and its full width
            // even on a slope.
            const Vector3 d = Vector3{b.x - a.x, 0, b.z - a.z}.Normalized();
            // Half the width goes to each side: for a road heading along +z and 6 wide, left is
            // (-3, 0, 0).
            const Vector3 left = Vector3{-d.z, 0, d.x} * (roadWidth / 2);
            const int base = static_cast<int>(mesh->vertices.size());
            for (const Vector3& v : {a + left, a - left, b + left, b - left}) {
                mesh->vertices.push_back(v);
                mesh->normals.push_back(Vector3::Up());
            }
            // Vertices 0 and 1 are the left and right of the start, 2 and 3 those of the end. This
            // order runs clockwise seen from above, like the walls below seen from outside.
            for (int k : {0, 2, 3, 0, 3, 1}) mesh->triangles.push_back(base + k);
        }
        inner.transform().InverseTransformPoints(mesh->vertices);
        inner.AddComponent<MeshFilter>([&](MeshFilter& f) { f.mesh = mesh; });
        inner.AddComponent<MeshRenderer>().SetSharedMaterial(
            PlainMaterial("InnerRoadMaterial", Color::Gray()));
    }

    std::vector<Ref<Lot>> lotRefs;
    for (size_t i = 0; i < layout.lots.size(); ++i) {
        SceneObject& object =
            engine().CreateObject(sceneObject().name + " Lot" + std::to_string(i), &transform());
        object.layer = sceneObject().layer;
        Lot& lot = object.AddComponent<Lot>([&](Lot& l) {
            l.cell = this;
            for (const Vector2z& p : layout.lots[i].outline) l.outline.push_back(at(p));
            l.frontage = layout.lots[i].frontage;
        });
        // One reference per lot, in layout order, because buildings name their lot by its index.
        lotRefs.emplace_back(lot);
    }
    // One material serves all the buildings of this cell, and each Regenerate makes a new one.
    const auto material = PlainMaterial("BuildingMaterial", BuildingColor(buildingType));
    for (size_t i = 0; i < layout.buildings.size(); ++i) {
        const CellLayout::Building& b = layout.buildings[i];
        Lot* lot = lotRefs[static_cast<size_t>(b.lot)].Get();
        // The building hangs under its lot, so ClearGenerated removes it together with the lot.
        SceneObject& object =
            engine().CreateObject(sceneObject().name + " Building" + std::to_string(i), &lot->transform());
        object.layer = sceneObject().layer;
        // The lot's height under the building's first corner carries the whole prism.
        const float base = at(b.footprint.front()).y;
        auto mesh = std::make_shared<Mesh>();
        mesh->name = object.name;
        const size_t n = b.footprint.size();
        for (const Vector2z& p : b.footprint) {
            mesh->vertices.push_back({p.x, base + b.height, p.z});
            mesh->normals.push_back(Vector3::Up());
        }
        // The roof's vertices are the first in the mesh, so these indices need no offset.
        for (int32_t k : EarClipper::Triangulate(b.footprint)) mesh->triangles.push_back(k);
        for (size_t k = 0; k < n; ++k) {
            const Vector2z p = b.footprint[k], q = b.footprint[(k + 1) % n];
            // For a counter-clockwise footprint this points outwards: an edge from (0, 0) to (1,
            // 0) has the building on its +z side and gives (0, 0, -1).
            const Vector3 out = Vector3{q.z - p.z, 0, p.x - q.x}.Normalized();
            const int first = static_cast<int>(mesh->vertices.size());
            for (const Vector3& v : {Vector3{p.x, base, p.z}, Vector3{p.x, base + b.height, p.z},
                                     Vector3{q.x, base + b.height, q.z}, Vector3{q.x, base, q.z}}) {
                // Each wall has four vertices of its own, so that its normals stay flat and edges
                // look sharp. Four corners make 4 roof and 16 wall vertices; there is no floor.
                mesh->vertices.push_back(v);
                mesh->normals.push_back(out);
            }
            for (int t : {0, 1, 2, 0, 2, 3}) mesh->triangles.push_back(first + t);
        }
        object.transform().InverseTransformPoints(mesh->vertices);
        object.AddComponent<MeshFilter>([&](MeshFilter& f) { f.mesh = mesh; });
        object.AddComponent<MeshRenderer>().SetSharedMaterial(material);
        Building& building = object.AddComponent<Building>([&](Building& bd) {
            bd.lot = lot;
            bd.type = buildingType;
            bd.height = b.height;
            for (const Vector2z& p : b.footprint) bd.footprint.push_back({p.x, base, p.z});
        });
        // Runs after the building has its world-space footprint at base height, which the added
        // parts are measured from.
        BuildingLook::Dress(engine(), object, buildingType, building.footprint, b.height);
        buildings.emplace_back(building);
    }
    lots = std::move(lotRefs);
    // Comes last so that the new renderers, those of the building parts included, follow a cell
    // that was hidden before.
    SetGraphicsVisible(graphicsVisible_);
}

void Cell::SetGraphicsVisible(bool visible) {
    // Kept for SetOutline and Regenerate, which would otherwise show a hidden cell again.
    graphicsVisible_ = visible;
    SetRenderersEnabled(sceneObject(), visible);
}

}  // namespace rc
