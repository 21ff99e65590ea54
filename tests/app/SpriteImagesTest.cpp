#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "ads/AdsManager.h"
#include "mission/PickUpItem.h"
#include "mission/RLGame.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SpriteRenderer.h"
#include "platform/ui/FilledSprite.h"
#include "platform/ui/Image.h"
#include "platform/ui/SpriteWidget.h"
#include "scenes/GameScenes.h"
#include "support/EngineFixture.h"

namespace rc {
namespace {

// Every sprite name a scene can show: the images its widgets and sprite renderers name, the variants its
// sprite pickups choose from and the lever image the mission switches to.
std::set<std::string> SpriteNames(const Engine& engine) {
    std::set<std::string> names;
    auto add = [&](const std::string& name) {
        if (!name.empty()) names.insert(name);
    };
    for (const SceneObject* o : engine.AllObjects()) {
        if (const auto* w = o->GetComponent<SpriteWidget>()) add(w->spriteName);
        if (const auto* i = o->GetComponent<Image>()) add(i->spriteName);
        if (const auto* f = o->GetComponent<FilledSprite>()) add(f->spriteName);
        if (const auto* r = o->GetComponent<SpriteRenderer>()) add(r->sprite);
        if (const auto* p = o->GetComponent<PickUpItem>(); p && p->renderer)
            for (const std::string& v : p->variants) add(v);
        if (const auto* g = o->GetComponent<RLGame>()) add(g->leverOn);
    }
    return names;
}

class SpriteImagesTest : public testing::EngineFixture {
protected:
    void SetUp() override {
        AdsManager::ResetClassState();
        options.scenes = &GameScenes();
        EngineFixture::SetUp();
    }
    void TearDown() override {
        EngineFixture::TearDown();
        AdsManager::ResetClassState();
    }
};

// The renderer draws a sprite from <assets>/<name>.png and warns when there is none; every name that any
// scene uses has its image, so no scene draws a plain quad.
TEST_F(SpriteImagesTest, EverySpriteThatAnySceneNamesHasAnImageUnderTheAssets) {
    std::set<std::string> seen;
    for (const SceneEntry* scene : GameScenes().All()) {
        SCOPED_TRACE(scene->name);
        ASSERT_TRUE(engine->LoadSceneNow(scene->name));
        Step(2);
        for (const std::string& name : SpriteNames(*engine)) {
            seen.insert(name);
            const std::filesystem::path file =
                engine->resources.Root() / (name.ends_with(".png") ? name : name + ".png");
            EXPECT_TRUE(std::filesystem::is_regular_file(file))
                << "the sprite '" << name << "' of the scene " << scene->name << " has no image " << file;
        }
    }
    // The walk reached the scenes' sprites at all: the mission's gauges, the shop's dial and the backdrops
    // among them.
    for (const char* name :
         {"speedometer", "needle", "steering_wheel", "lever_on", "coin", "reward_ring", "menu_background"})
        EXPECT_TRUE(seen.contains(name)) << name;
}

}  // namespace
}  // namespace rc
