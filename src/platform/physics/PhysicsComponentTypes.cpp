/*
 * Calls ComponentType::Of once for each collider, terrain and body class of this package, so that
 * they are registered without an object having to use them first; a component added to the package
 * needs its own line here.
 */
#include "platform/physics/PhysicsComponentTypes.h"

#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/Terrain.h"
#include "platform/physics/TerrainCollider.h"
#include "platform/scene/ComponentType.h"

namespace rc {

void RegisterPhysicsComponentTypes() {
    ComponentType::Of<BoxCollider>();
    ComponentType::Of<SphereCollider>();
    ComponentType::Of<CapsuleCollider>();
    ComponentType::Of<MeshCollider>();
    ComponentType::Of<TerrainCollider>();
    ComponentType::Of<Terrain>();
    ComponentType::Of<Rigidbody>();
}

}  // namespace rc
