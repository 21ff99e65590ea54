#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <set>
#include <string>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/scene/Engine.h"
#include "platform/scene/MeshFilter.h"
#include "platform/scene/MeshRenderer.h"
#include "platform/scene/SceneObject.h"
#include "scenes/GameScenes.h"
#include "support/AdsClassState.h"

namespace rc {
namespace {

// Every drawn part below `o`, with the lowest and highest world height of their meshes and their materials.
struct Look {
    int parts = 0;
    std::set<const Material*> materials;
    float bottom = std::numeric_limits<float>::max(), top = std::numeric_limits<float>::lowest();
    bool collides = false;
};

void Gather(const SceneObject& o, Look& look) {
    for (const Transform* t : o.transform().children()) {
        const SceneObject& part = t->sceneObject();
        if (part.GetComponent<Collider>()) look.collides = true;
        const auto* filter = part.GetComponent<MeshFilter>();
        const auto* renderer = part.GetComponent<MeshRenderer>();
        if (filter && filter->mesh && renderer && renderer->enabled()) {
            ++look.parts;
            look.materials.insert(renderer->sharedMaterial().get());
            for (const Vector3& v : filter->mesh->vertices) {
                const float y = part.transform().TransformPoint(v).y;
                look.bottom = std::min(look.bottom, y);
                look.top = std::max(look.top, y);
            }
        }
        Gather(part, look);
    }
}

// The platform's passengers are people of several colours, standing on the platform (its top is at 0) at
// about a person's height; their block keeps its collider switched off and is not drawn, and no part of
// the look collides.
TEST(StationPeopleTest, ThePassengersArePeopleStandingOnThePlatformThatDoNotCollide) {
    rc::testing::AdsClassState adsState;
    Engine::Options o;
    o.scenes = &GameScenes();
    Engine engine(o);
    ASSERT_TRUE(engine.LoadSceneNow("demo"));
    int passengers = 0;
    for (SceneObject* any : engine.AllObjects()) {  // they wait switched off
        if (!any->name.starts_with("Passenger") || !any->GetComponent<BoxCollider>() ||
            any->name.starts_with("PassengerArea"))
            continue;
        SCOPED_TRACE(any->name);
        ++passengers;
        EXPECT_FALSE(any->GetComponent<BoxCollider>()->enabled());
        EXPECT_FALSE(any->GetComponent<MeshRenderer>()->enabled()) << "the block is not drawn";
        Look look;
        Gather(*any, look);
        EXPECT_FALSE(look.collides);
        EXPECT_GE(look.parts, 5);
        EXPECT_GE(look.materials.size(), 4u);
        EXPECT_NEAR(look.bottom, 0, 0.02f) << "on the floor";
        EXPECT_GT(look.top, 1.55f);
        EXPECT_LT(look.top, 1.95f);
    }
    EXPECT_EQ(passengers, 6);
}

}  // namespace
}  // namespace rc
