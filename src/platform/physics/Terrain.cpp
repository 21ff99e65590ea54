/*
 * Keeps the enabled terrains in one process-wide list and converts world positions to map
 * coordinates and back. Enabling appends a terrain to that list and to the engine's render list,
 * disabling takes it out of both, and the end of the list decides which terrain is active. The
 * conversions start from the object's position and the map's size and leave heights to
 * TerrainData.
 */
#include "platform/physics/Terrain.h"

#include <algorithm>
#include <vector>

#include "platform/scene/RenderList.h"
#include "platform/scene/Transform.h"

namespace rc {

namespace {
// Enabled terrains, oldest first.
std::vector<Ref<Terrain>>& EnabledTerrains() {
    static std::vector<Ref<Terrain>> terrains;
    return terrains;
}
}  // namespace

void Terrain::Awake() {
    if (!terrainData) terrainData = std::make_shared<TerrainData>();
}

void Terrain::OnEnable() {
    if (!terrainData) terrainData = std::make_shared<TerrainData>();
    auto& list = EnabledTerrains();
    // Removing the terrain's own entry first keeps it listed once and moves it to the end; dead
    // references go in the same pass.
    std::erase_if(list, [this](const Ref<Terrain>& t) { return !t || t.Get() == this; });
    list.emplace_back(this);
    RenderList::Of(engine()).AddDrawable(*this, RenderList::Kind::Terrain);
}

void Terrain::OnDisable() {
    if (RenderList* list = RenderList::Find(engine())) list->Remove(*this);
    std::erase_if(EnabledTerrains(), [this](const Ref<Terrain>& t) { return !t || t.Get() == this; });
}

Terrain* Terrain::activeTerrain() {
    auto& list = EnabledTerrains();
    while (!list.empty() && !list.back()) list.pop_back();
    return list.empty() ? nullptr : list.back().Get();
}

Vector3 Terrain::GetPosition() const {
    return transform().position();
}

// Not clamped: on a map 1000 wide, 250 units from the corner gives 0.25 and −100 gives −0.1.
Vector2 Terrain::WorldToNormalized(Vector3 worldPosition) const {
    if (!terrainData) return {};
    const Vector3 p = worldPosition - GetPosition();
    const Vector3 s = terrainData->size();
    return {p.x / s.x, p.z / s.z};
}

Vector2 Terrain::WorldToHeightmap(Vector3 worldPosition) const {
    if (!terrainData) return {};
    const Vector2 uv = WorldToNormalized(worldPosition);
    const auto n = static_cast<float>(terrainData->heightmapResolution() - 1);
    return {uv.x * n, uv.y * n};
}

Vector3 Terrain::HeightmapToWorld(float x, float z) const {
    if (!terrainData) return GetPosition();
    const auto n = static_cast<float>(terrainData->heightmapResolution() - 1);
    const Vector3 scale = terrainData->heightmapScale();
    const Vector3 t = GetPosition();
    // The height is clamped at the map's edge, x and z are not.
    return {t.x + x * scale.x, t.y + terrainData->GetInterpolatedHeight(x / n, z / n), t.z + z * scale.z};
}

float Terrain::SampleHeight(Vector3 worldPosition) const {
    if (!terrainData) return 0;
    const Vector2 uv = WorldToNormalized(worldPosition);
    return terrainData->GetInterpolatedHeight(uv.x, uv.y);
}

}  // namespace rc
