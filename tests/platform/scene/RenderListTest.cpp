/*
 * Checks that the render list follows the scene: components enter and leave it as they are
 * enabled, activated, created or destroyed. The single test changes one small scene step by step,
 * so each expectation rests on the steps before it. After a first look at the entries' kinds it
 * compares component pointers through Drawables() and Lights().
 */
#include "platform/scene/RenderList.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/scene/Light.h"
#include "platform/scene/MeshRenderer.h"
#include "platform/scene/ParticleSystemRenderer.h"
#include "platform/scene/SpriteRenderer.h"
#include "support/EngineFixture.h"

namespace rc {
namespace {

class RenderListTest : public testing::EngineFixture {
protected:
    std::vector<Component*> Listed(const std::vector<RenderList::Entry>& entries) {
        std::vector<Component*> out;
        for (const RenderList::Entry& e : entries) out.push_back(e.component);
        return out;
    }
    // Asks for the engine's list afresh on each call, so the result reflects the changes made just
    // before it.
    std::vector<Component*> Drawables() { return Listed(RenderList::Of(*engine).drawables()); }
    std::vector<Component*> Lights() { return Listed(RenderList::Of(*engine).lights()); }
};

TEST_F(RenderListTest, RenderersAndLightsAreListedInSceneOrderWhileEnabledOnActiveObjects) {
    SceneObject& a = engine->CreateObject("a");
    MeshRenderer& mesh = a.AddComponent<MeshRenderer>();
    Light& lightA = a.AddComponent<Light>();
    SceneObject& b = engine->CreateObject("b");
    SpriteRenderer& sprite = b.AddComponent<SpriteRenderer>();
    ParticleSystemRenderer& particles = b.AddComponent<ParticleSystemRenderer>();
    Light& lightB = b.AddComponent<Light>();
    engine->CreateTemplate("template").AddComponent<MeshRenderer>();

    // Four renderers exist by now, but the one on the template is left out, so three remain.
    const std::vector<RenderList::Entry>& entries = RenderList::Of(*engine).drawables();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].kind, RenderList::Kind::Mesh);
    EXPECT_EQ(entries[1].kind, RenderList::Kind::Sprite);
    EXPECT_EQ(entries[2].kind, RenderList::Kind::Particles);

    // Enabled again later, they keep their place in the scene's order, not the order they joined in.
    mesh.SetEnabled(false);
    lightA.SetEnabled(false);
    sprite.SetEnabled(false);
    EXPECT_EQ(Drawables(), (std::vector<Component*>{&particles}));
    EXPECT_EQ(Lights(), (std::vector<Component*>{&lightB}));
    // A list that merely appended would now read particles, sprite, mesh, and lightB before
    // lightA.
    sprite.SetEnabled(true);
    lightA.SetEnabled(true);
    mesh.SetEnabled(true);
    EXPECT_EQ(Drawables(), (std::vector<Component*>{&mesh, &sprite, &particles}));
    EXPECT_EQ(Lights(), (std::vector<Component*>{&lightA, &lightB}));

    // An inactive object's components leave; so do destroyed ones, and a new object comes last.
    a.SetActive(false);
    EXPECT_EQ(Drawables(), (std::vector<Component*>{&sprite, &particles}));
    EXPECT_EQ(Lights(), (std::vector<Component*>{&lightB}));
    engine->DestroyImmediate(particles);
    MeshRenderer& later = engine->CreateObject("c").AddComponent<MeshRenderer>();
    // mesh returns after later has joined, yet comes first, because a was created before c.
    a.SetActive(true);
    EXPECT_EQ(Drawables(), (std::vector<Component*>{&mesh, &sprite, &later}));
    // Destroying the object takes its sprite and its light out of both lists.
    engine->DestroyImmediate(b);
    EXPECT_EQ(Drawables(), (std::vector<Component*>{&mesh, &later}));
    EXPECT_EQ(Lights(), (std::vector<Component*>{&lightA}));
}

}  // namespace
}  // namespace rc
