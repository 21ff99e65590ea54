/*
 * Lays a Bullet height field over the map of the Terrain on the same object and works out where it
 * stands. The shape's description, text, build and pose each begin with the same cached terrain
 * lookup, and each copes with a missing terrain or map.
 */
#include "platform/physics/TerrainCollider.h"

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <btBulletDynamicsCommon.h>

#include "platform/core/Log.h"
#include "platform/core/SettingText.h"
#include "platform/scene/SceneObject.h"

namespace rc {

// Leaves terrain_ empty, so a copy finds the Terrain on its own object and not the source's.
TerrainCollider::TerrainCollider(const TerrainCollider& other) : Collider(other) {}

void TerrainCollider::Settings(SettingList<TerrainCollider>& s) {
    s.Add("isTrigger", &TerrainCollider::isTrigger);
}

void TerrainCollider::OnEnable() {
    terrain_ = GetComponent<Terrain>();
    if (!terrain_)
        Log::Error("TerrainCollider on \"" + sceneObject().name +
                   "\" has no Terrain on its object; it collides with nothing");
    Collider::OnEnable();
}

Terrain* TerrainCollider::terrain() const {
    Terrain* t = terrain_.Get();
    if (!t) {
        t = GetComponent<Terrain>();
        terrain_ = t;
    }
    return t;
}

Collider::ShapeSpec TerrainCollider::shapeSpec() const {
    ShapeSpec spec;
    const Terrain* t = terrain();
    if (t && t->terrainData) {
        spec.source = t->terrainData->id();
        // The layout version, not version(): writing heights leaves it alone, so the field stays
        // and reads the new values in place.
        spec.version = t->terrainData->layoutVersion();
    }
    return spec;
}

std::string TerrainCollider::ShapeText() const {
    const Terrain* t = terrain();
    return t && t->terrainData ? "terrain size " + SettingText<Vector3>::Format(t->terrainData->size())
                               : "no terrain";
}

Collider::Shape TerrainCollider::BuildShape(Vector3) const {
    const Terrain* t = terrain();
    if (!t || !t->terrainData) return {};
    std::shared_ptr<const TerrainData> data = t->terrainData;
    const int r = data->heightmapResolution();
    // Stored heights span 0..1 with y (axis 1) up; the local scaling stretches them to world
    // units.
    auto shape = std::make_unique<btHeightfieldTerrainShape>(r, r, data->heights(), 0.0f, 1.0f, 1, false);
    const Vector3 scale = data->heightmapScale();
    shape->setLocalScaling(btVector3(scale.x, scale.y, scale.z));
    // The field keeps a bare pointer into the height block, so the map goes with it to stay alive.
    return {std::move(shape), std::move(data)};
}

void TerrainCollider::ShapePose(Vector3 position, Quaternion, Vector3, Vector3& shapePosition,
                                Quaternion& shapeRotation) const {
    // Bullet centres a height field on its bounding box; the terrain's corner sits at its position.
    const Terrain* t = terrain();
    // At the origin, a 1000 × 600 × 1000 map gives (500, 300, 500).
    const Vector3 size = t && t->terrainData ? t->terrainData->size() : Vector3::Zero();
    shapePosition = position + size * 0.5f;
    shapeRotation = Quaternion::Identity();
}

}  // namespace rc
