/*
 * Checks how a renderer shares, copies and exposes its materials. sharedMaterial() gives what the
 * renderer draws with at the moment, while material() first swaps in a private copy if there is
 * none yet, so a colour set through it stays with that renderer. SetUp() makes one grey material
 * that MakeRenderer() hands to its renderers, and the last test turns to the settings that
 * component types expose by name.
 */
#include "platform/scene/Renderer.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/scene/MeshFilter.h"
#include "platform/scene/MeshRenderer.h"
#include "platform/scene/SpriteRenderer.h"
#include "support/EngineFixture.h"

namespace rc {
namespace {

class RendererTest : public testing::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        shared = std::make_shared<Material>();
        shared->name = "Cell";
        shared->SetColor(Color::Gray());
    }
    // Each renderer is given the same pointer, not a copy, so a test can see whether a change made
    // through one of them reaches the shared material.
    MeshRenderer& MakeRenderer(const char* name) {
        return engine->CreateObject(name).AddComponent<MeshRenderer>(
            [&](MeshRenderer& r) { r.SetSharedMaterial(shared); });
    }
    std::shared_ptr<Material> shared;
};

TEST_F(RendererTest, MaterialGivesTheRendererItsOwnCopyAndLeavesTheSharedOneAlone) {
    MeshRenderer& a = MakeRenderer("a");
    MeshRenderer& b = MakeRenderer("b");

    const std::shared_ptr<Material> own = a.material();
    ASSERT_NE(own, shared);
    EXPECT_EQ(own->name, "Cell (Instance)");
    own->SetColor(Color::Blue());
    EXPECT_EQ(shared->color(), Color::Gray());
    EXPECT_EQ(b.sharedMaterial(), shared);
    EXPECT_EQ(a.sharedMaterial(), own);  // the copy is now what the renderer draws with
    EXPECT_EQ(a.material(), own);        // and stays its own

    // A new shared material replaces the copy; the next material() copies that one.
    auto other = std::make_shared<Material>();
    other->name = "Road";
    a.SetSharedMaterial(other);
    const auto second = a.material();
    EXPECT_NE(second, other);
    EXPECT_EQ(second->name, "Road (Instance)");
}

TEST_F(RendererTest, ACopiedRendererMakesACopyOfItsOwn) {
    MeshRenderer& original = MakeRenderer("original");
    const auto own = original.material();
    own->SetColor(Color::Red());

    SceneObject& clone = engine->Instantiate(original.sceneObject());
    auto& copy = *clone.GetComponent<MeshRenderer>();
    EXPECT_EQ(copy.sharedMaterial(), own);  // the same material, as copies share
    // The clone starts out with the original's private copy but does not count it as its own, so
    // material() copies once more. Without that, painting the clone green would turn the original
    // green too.
    const auto copyOwn = copy.material();
    EXPECT_NE(copyOwn, own);
    EXPECT_EQ(copyOwn->color(), Color::Red());
    copyOwn->SetColor(Color::Green());
    EXPECT_EQ(own->color(), Color::Red());
    EXPECT_EQ(original.material(), own);
}

TEST_F(RendererTest, ARendererWithoutMaterialsGetsADefaultOne) {
    auto& r = engine->CreateObject("bare").AddComponent<SpriteRenderer>();
    EXPECT_EQ(r.sharedMaterial(), nullptr);
    // With nothing to copy, material() falls back on a default material and stores the copy in
    // sharedMaterials, which then has one entry.
    const auto m = r.material();
    ASSERT_TRUE(m);
    EXPECT_EQ(m->name, "Default-Material (Instance)");
    EXPECT_EQ(r.sharedMaterials.size(), 1u);
}

TEST_F(RendererTest, RendererClassesShareTheBaseSettings) {
    for (const ComponentType* type :
         {&ComponentType::Of<MeshRenderer>(), &ComponentType::Of<SpriteRenderer>()})
        for (const char* name : {"sharedMaterials", "sortingOrder", "sortingLayerName"})
            EXPECT_NE(type->FindSetting(name), nullptr) << type->name << "." << name;

    auto& sprite = engine->CreateObject("sprite").AddComponent<SpriteRenderer>();
    sprite.SetSharedMaterial(shared);
    const ComponentType& type = ComponentType::Of<SpriteRenderer>();
    // Settings pass their values as text: "3" is parsed into the number 3, and the material list
    // reads back as names in brackets. That list can be shown this way but not set.
    ASSERT_TRUE(type.FindSetting("sortingOrder")->Set(sprite, "3"));
    EXPECT_EQ(sprite.sortingOrder, 3);
    EXPECT_EQ(type.FindSetting("sharedMaterials")->Get(sprite), "[Cell]");
    EXPECT_FALSE(type.FindSetting("sharedMaterials")->Writable());

    auto& filter = sprite.sceneObject().AddComponent<MeshFilter>();
    filter.mesh = std::make_shared<Mesh>(Mesh::Cube());
    filter.mesh->name = "Cube";
    EXPECT_EQ(ComponentType::Of<MeshFilter>().FindSetting("mesh")->Get(filter), "Cube");
}

}  // namespace
}  // namespace rc
