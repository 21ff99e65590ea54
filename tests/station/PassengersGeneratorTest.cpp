/*
 * Checks which of a generator's passengers are shown, a choice rolled at the start and again when
 * a body tagged Player enters its trigger box. Generator ties a number of spawn points to one such
 * box, and Shown counts the points whose isSpawn flag is set. One test compares the share shown
 * over many points with the chance; the other moves a tagged and then an untagged body into the
 * box.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/SceneObject.h"
#include "station/PassengersGenerator.h"
#include "support/EngineFixture.h"

namespace rc {
namespace {

class PassengersGeneratorTest : public testing::EngineFixture {
protected:
    PassengersGenerator& Generator(int points, float chance) {
        SceneObject& g = engine->CreateObject("Passengers");
        g.AddComponent<BoxCollider>([](BoxCollider& b) {
            b.size = {4, 4, 4};
            b.isTrigger = true;
        });
        std::vector<Ref<PickUpItemsSpawn>> spawns;
        for (int i = 0; i < points; ++i) {
            SceneObject& item = engine->CreateObject("Passenger");
            spawns.push_back(
                &engine->CreateObject("Stop").AddComponent<PickUpItemsSpawn>([&](PickUpItemsSpawn& s) {
                    s.itemModel = &item;
                    s.manualSpawner = true;
                }));
        }
        return g.AddComponent<PassengersGenerator>([&](PassengersGenerator& p) {
            p.spawnPoints = spawns;
            p.itemChance = chance;
        });
    }
    static int Shown(const PassengersGenerator& g) {
        int n = 0;
        for (const auto& s : g.spawnPoints) n += s.Get()->isSpawn ? 1 : 0;
        return n;
    }
};

TEST_F(PassengersGeneratorTest, TheChanceShowsOneMoreInAHundredThanItsValue) {
    struct Case {
        float chance;
        double expected;
    };
    // The expected share is the whole part of the chance plus one, in hundredths: 50 gives 0.51,
    // and 99.5 gives 99 + 1, which is every item.
    for (const Case c : {Case{0, 0.01}, Case{50, 0.51}, Case{99.5f, 1.0}, Case{100, 1.0}}) {
        PassengersGenerator& g = Generator(4000, c.chance);
        Step();  // rolled once before the first frame
        const double shown = Shown(g) / 4000.0;
        // Over 4000 points a share of 0.51 has a standard deviation of about 0.008, so 0.025
        // leaves roughly three of them for luck.
        EXPECT_NEAR(shown, c.expected, 0.025) << "chance " << c.chance;
        engine->DestroyImmediate(g.sceneObject());
    }
}

TEST_F(PassengersGeneratorTest, ThePlayerEnteringRerollsAndAHiddenItemRestartsItsTimer) {
    PassengersGenerator& g = Generator(40, 50);
    for (auto& s : g.spawnPoints) s.Get()->manualSpawner = false;
    Step();
    std::vector<bool> before;
    for (auto& s : g.spawnPoints) before.push_back(s.Get()->isSpawn);

    SceneObject& player = engine->CreateObject("Player");
    player.tag = "Player";
    // Ten units up is clear of the box, which reaches 2 from the origin, so the later move to the
    // origin counts as an entry.
    player.transform().localPosition = {0, 10, 0};
    player.AddComponent<BoxCollider>();
    player.AddComponent<Rigidbody>([](Rigidbody& r) { r.SetKinematic(true); });
    Step(2, 0.02);
    player.transform().localPosition = {0, 0, 0};
    Step(2, 0.02);

    bool changed = false;
    for (size_t i = 0; i < before.size(); ++i) {
        PickUpItemsSpawn& s = *g.spawnPoints[i].Get();
        changed |= s.isSpawn != before[i];
        if (!s.isSpawn) {
            EXPECT_GT(s.respawnTimeLeft(), 29.9f);
        }
    }
    // Forty rolls near one half would all repeat by luck only about once in a million million
    // runs.
    EXPECT_TRUE(changed);

    // Leaving and entering again rolls again; something else tagged differently does not.
    player.tag = "Untagged";
    player.transform().localPosition = {0, 10, 0};
    Step(2, 0.02);
    player.transform().localPosition = {0, 0, 0};
    // Taken after the move but before the frames that notice it, so a roll caused by the untagged
    // body would show up below.
    std::vector<bool> after;
    for (auto& s : g.spawnPoints) after.push_back(s.Get()->isSpawn);
    Step(2, 0.02);
    for (size_t i = 0; i < after.size(); ++i) EXPECT_EQ(g.spawnPoints[i].Get()->isSpawn, after[i]);
}

}  // namespace
}  // namespace rc
