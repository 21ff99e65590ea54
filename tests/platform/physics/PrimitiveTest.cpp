/*
 * Builds primitives with a single call and checks that they are ready to draw and to be hit by a
 * ray, without a simulation step.
 */
#include <gtest/gtest.h>

#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Primitive.h"
#include "platform/physics/SphereCollider.h"
#include "platform/scene/MeshFilter.h"
#include "platform/scene/MeshRenderer.h"
#include "support/EngineFixture.h"

namespace rc {
namespace {

using PrimitiveTest = testing::EngineFixture;

TEST_F(PrimitiveTest, APrimitiveIsSeenDrawnAndHit) {
    SceneObject& sphere = Primitive::Create(*engine, PrimitiveType::Sphere, "Node 1");
    sphere.transform().localPosition = {0, 0, 5};
    ASSERT_NE(sphere.GetComponent<MeshFilter>(), nullptr);
    EXPECT_FALSE(sphere.GetComponent<MeshFilter>()->mesh->vertices.empty());
    EXPECT_NE(sphere.GetComponent<MeshRenderer>()->sharedMaterial(), nullptr);

    RaycastHit hit;
    ASSERT_TRUE(
        PhysicsWorld::Of(*engine).Raycast(Ray({0, 0, 0}, {0, 0, 1}), 100, Layers::kDefaultRaycastMask, &hit));
    EXPECT_EQ(hit.collider.Get(), sphere.GetComponent<SphereCollider>());
    // The near side of the sphere lies at 5 - 0.5 = 4.5, so the cast sees both the radius of one
    // half and the position set after creation.
    EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);

    // Cubes share one mesh; their colliders are unit boxes.
    SceneObject& a = Primitive::Create(*engine, PrimitiveType::Cube);
    SceneObject& b = Primitive::Create(*engine, PrimitiveType::Cube);
    // No name was passed here, so the object takes the name of its type.
    EXPECT_EQ(a.name, "Cube");
    EXPECT_EQ(a.GetComponent<MeshFilter>()->mesh, b.GetComponent<MeshFilter>()->mesh);
}

}  // namespace
}  // namespace rc
