/*
 * Adds the roof, window, chimney and plant room objects that tell building types apart. Dress
 * measures the footprint once, then shapes each part in a MeshBuilder with the footprint's
 * centroid as origin and the building's base as height zero. AddPart moves the result through
 * world space into the building's own space and hangs it below the building as a child object. A
 * part whose builder failed is logged and dropped while the others are still made. The materials
 * are shared by all buildings, and calling Dress twice on one building would add a second set of
 * parts.
 */
#include "platform/roads/BuildingLook.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "platform/core/Log.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Material.h"
#include "platform/scene/MeshFilter.h"
#include "platform/scene/MeshRenderer.h"
#include "platform/services/MeshBuilder.h"

namespace rc {

namespace {

// Makes a new material on each call; the functions below keep their result in a static, so each
// colour is made once, and changing such a material changes every building that uses it.
std::shared_ptr<Material> Paint(const char* name, Color color) {
    auto m = std::make_shared<Material>("Standard");
    m->name = name;
    m->SetColor(color);
    return m;
}

const std::shared_ptr<Material>& RoofTiles() {
    static const auto m = Paint("RoofTiles", {0.58f, 0.24f, 0.17f, 1});
    return m;
}
const std::shared_ptr<Material>& RoofMetal() {
    static const auto m = Paint("RoofMetal", {0.5f, 0.53f, 0.56f, 1});
    return m;
}
const std::shared_ptr<Material>& Brick() {
    static const auto m = Paint("Brick", {0.48f, 0.22f, 0.16f, 1});
    return m;
}
const std::shared_ptr<Material>& WindowGlass() {
    static const auto m = Paint("WindowGlass", {0.16f, 0.24f, 0.34f, 1});
    return m;
}
const std::shared_ptr<Material>& PlantRoom() {
    static const auto m = Paint("PlantRoom", {0.4f, 0.42f, 0.45f, 1});
    return m;
}

// Builders take outlines in their x-y plane and extrude along z: this turns that plane onto the ground (x, z)
// with z pointing up.
const Quaternion kUpright = Quaternion::Euler(-90, 0, 0);

// Outline points for the builder, the footprint scaled about its centroid; y is -z because kUpright turns
// the builder's y onto -z.
std::vector<Vector2> Outline(const std::vector<Vector3>& footprint, Vector3 centroid, float scale) {
    std::vector<Vector2> out;
    for (const Vector3& p : footprint)
        out.push_back({(p.x - centroid.x) * scale, -(p.z - centroid.z) * scale});
    return out;
}

// The footprint's smaller extent across: how wide the building is.
float Width(const std::vector<Vector3>& footprint) {
    // Needs at least one point, which Dress guarantees. The extents run along the world's x and z
    // axes: a 12 by 8 footprint lined up with them gives 8.
    float lo = footprint[0].x, hi = lo, loZ = footprint[0].z, hiZ = loZ;
    for (const Vector3& p : footprint) {
        lo = std::min(lo, p.x);
        hi = std::max(hi, p.x);
        loZ = std::min(loZ, p.z);
        hiZ = std::max(hiZ, p.z);
    }
    return std::min(hi - lo, hiZ - loZ);
}

// Bands of windows: a thin shell just outside the walls, `tall` high, centred on each of `levels`.
void WindowBands(MeshBuilder& b, const std::vector<Vector3>& footprint, Vector3 centroid, float inflate,
                 const std::vector<float>& levels, float tall) {
    const std::vector<Vector2> outline = Outline(footprint, centroid, inflate);
    for (float y : levels) b.Prism({0, y, 0}, outline, tall, kUpright);
}

void AddPart(Engine& engine, SceneObject& building, const char* name, const MeshBuilder& b, Vector3 origin,
             const std::shared_ptr<Material>& material) {
    if (!b.ok()) {
        Log::Warning(building.name + ": its " + name + " is left out, " + b.error());
        return;
    }
    auto mesh = std::make_shared<Mesh>(b.mesh());
    // Built around the footprint's centroid in world space; placed into the building's own space.
    const Transform& t = building.transform();
    // Adding the origin gives world positions, and the inverse transform then cancels the
    // building's own placement, which the child inherits when drawn.
    for (Vector3& v : mesh->vertices) v = t.InverseTransformPoint(origin + v);
    for (Vector3& n : mesh->normals) n = t.InverseTransformDirection(n);
    SceneObject& part = engine.CreateObject(building.name + " " + name, &building.transform());
    part.layer = building.layer;
    part.AddComponent<MeshFilter>().mesh = std::move(mesh);
    part.AddComponent<MeshRenderer>().SetSharedMaterial(material);
}

}  // namespace

void BuildingLook::Dress(Engine& engine, SceneObject& building, BuildingType type,
                         const std::vector<Vector3>& footprint, float height) {
    // Fewer than three corners enclose no area. Writing the height test as a negation also turns
    // away NaN, which a plain "height <= 0" would let through.
    if (footprint.size() < 3 || !(height > 0)) return;
    Vector3 centroid = Vector3::Zero();
    for (const Vector3& p : footprint) centroid += p / static_cast<float>(footprint.size());
    // The base height replaces the mean, so that y in the builders counts from the foot of the
    // walls.
    centroid.y = footprint.front().y;
    const float width = Width(footprint);
    // A thin shell 5 cm proud of walls this wide: the windows' inflation about the centroid.
    const float proud = 1 + 0.1f / std::max(width, 0.5f);
    switch (type) {
        case BuildingType::Residential: {
            MeshBuilder roof(building.name + " roof");
            // Scaling by 1.12 makes the eaves overhang the walls. A width of 8 gives a roof 2.8
            // high, while a width of 20 would give 7 and is held to 4.
            roof.Pyramid({0, height, 0}, Outline(footprint, centroid, 1.12f),
                         std::clamp(width * 0.35f, 0.8f, 4.0f), kUpright);
            AddPart(engine, building, "Roof", roof, centroid, RoofTiles());
            MeshBuilder windows(building.name + " windows");
            std::vector<float> levels;
            // One band per storey of 3, kept if 0.6 above its centre is still below the wall top.
            // With height 6 the centres are 1.6 and 4.6; 7.6 no longer fits.
            for (float y = 1.6f; y + 0.6f < height; y += 3) levels.push_back(y);
            WindowBands(windows, footprint, centroid, proud, levels, 0.9f);
            // Walls of 2.2 or lower get no band, and the part is skipped instead of being built
            // from an empty mesh.
            if (!levels.empty()) AddPart(engine, building, "Windows", windows, centroid, WindowGlass());
            break;
        }
        case BuildingType::Industrial: {
            MeshBuilder roof(building.name + " roof");
            roof.Pyramid({0, height, 0}, Outline(footprint, centroid, 1.04f),
                         std::clamp(width * 0.12f, 0.4f, 2.0f), kUpright);
            AddPart(engine, building, "Roof", roof, centroid, RoofMetal());
            // The chimney stands halfway from the middle to the first corner, well above the roof.
            const Vector3 corner = footprint.front() - centroid;
            MeshBuilder chimney(building.name + " chimney");
            // The stack rises at least 4 above the walls and the roof at most 2, so it clears the
            // roof at any size. Walls of 10 give 18, walls of 4 give 8.
            const float stack = height + std::clamp(height * 0.8f, 4.0f, 12.0f);
            // No kUpright is passed here, so the corner's z goes in unchanged, without the sign
            // flip that Outline makes.
            chimney.Frustum({corner.x * 0.5f, stack / 2, corner.z * 0.5f},
                            std::clamp(width * 0.08f, 0.3f, 1.0f), std::clamp(width * 0.06f, 0.25f, 0.8f),
                            stack, 10);
            AddPart(engine, building, "Chimney", chimney, centroid, Brick());
            MeshBuilder windows(building.name + " windows");
            // The band reaches at most 0.825 of the wall height, below the eaves: for walls of 4
            // it is 0.6 tall and centred at 3.
            WindowBands(windows, footprint, centroid, proud, {height * 0.75f},
                        std::min(1.0f, height * 0.15f));
            AddPart(engine, building, "Windows", windows, centroid, WindowGlass());
            break;
        }
        case BuildingType::Downtown: {
            MeshBuilder windows(building.name + " windows");
            std::vector<float> levels;
            // Storeys are 3.5 apart here. Height 10 gives centres at 2.5 and 6, since 9.5 would
            // need walls higher than 10.5.
            for (float y = 2.5f; y + 1 < height; y += 3.5f) levels.push_back(y);
            WindowBands(windows, footprint, centroid, proud, levels, 1.6f);
            if (!levels.empty()) AddPart(engine, building, "Windows", windows, centroid, WindowGlass());
            MeshBuilder top(building.name + " plant room");
            const float room = std::clamp(height * 0.08f, 1.5f, 4.0f);
            // Raising the centre by half the room's height rests its floor on the roof: walls of
            // 30 give a room 2.4 high centred at 31.2.
            top.Prism({0, height + room / 2, 0}, Outline(footprint, centroid, 0.5f), room, kUpright);
            AddPart(engine, building, "PlantRoom", top, centroid, PlantRoom());
            break;
        }
    }
}

}  // namespace rc
