#pragma once

#include <btBulletDynamicsCommon.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Quaternion.h"
#include "platform/core/Vector3.h"
#include "platform/physics/Collider.h"
#include "platform/physics/TransformChain.h"

namespace rc {

class ColliderWatches;
class SceneObject;
class TerrainCollider;
class TerrainData;
class Transform;
struct BodySlot;

// The physics world's bookkeeping of one registered collider: what it is simulated with, its shape and its
// Bullet object, and the pose last given to Bullet. Made and owned by BodySync; the contact events and ray
// queries read it.
struct ColliderSlot {
    Collider* collider;  // valid while registered: colliders leave in OnDisable
    const Transform* transform;
    const SceneObject* sceneObject;
    uint64_t serial;
    std::size_t index = 0;  // in the collider list and the watches
    ColliderWatches* watches = nullptr;
    bool touched = false;       // in the watches' touched list: to be compared at the next sync
    std::size_t touchedAt = 0;  // its place in that list, while touched
    bool queued = false;        // in the dirty list: its placement is to be looked at again
    bool awake = false;         // in the awake list: a static object active until the end of the next step
    std::size_t queuedAt = 0;   // its place in the dirty list, while queued
    std::size_t awakeAt = 0;    // its place in the awake list, while awake
    bool placed = false;
    bool trigger = false;
    bool child = false;        // part of body's compound; otherwise a Bullet object of its own
    BodySlot* body = nullptr;  // the body it is simulated with or follows
    int childIndex = -1;
    TransformChain chain;  // its transform and parents as last synced, when the watch has no room
    Collider::ShapeSpec spec;
    Vector3 scale;
    bool hasShape = false;  // the ShapeSpec and scale above are those of the built shape
    Collider::Shape shape;
    std::unique_ptr<btCollisionObject> object;
    bool objectInWorld = false;
    // Last pose given to Bullet: world pose for own objects, pose within the body for compound children.
    Vector3 position;
    Quaternion rotation;
    bool posed = false;       // the pose above was accepted: a refused pose falls back on it
    bool refusedOut = false;  // refused with nothing good to keep: out of Bullet until its values change
    bool refusing = false;    // refused (and said so) since it was last placed as its settings ask
    std::vector<Collider::Shape> retired;  // replaced shapes a compound may hold until it is rebuilt
    // Terrains: the collider, the map the field reads and the map's heights as last synced.
    const TerrainCollider* terrainCollider = nullptr;
    const TerrainData* terrainData = nullptr;
    uint64_t terrainVersion = 0;
};

}  // namespace rc
