/*
 * Checks a zone that slides the door leaves of parked railcars when a player inside it presses E.
 * MakeZone builds the trigger box, the cars and their leaves, and a Mover tagged Player is then
 * placed in the box. Stepping frames lets the trigger notice the player and the slide advance.
 * Results are read from the zone's flags, the leaf positions, the sounds played at a point and the
 * drawn prompt.
 */
#include <gtest/gtest.h>

#include "platform/physics/BoxCollider.h"
#include "platform/scene/Engine.h"
#include "station/ParkedRailcar_Interaction.h"
#include "station/StationRig.h"
#include "support/EngineFixture.h"

namespace rc::testing {
namespace {

class ParkedRailcarTest : public EngineFixture {
protected:
    void Frames(int n, double dt = 0.02) { Step(n, dt); }

    // A zone at the origin serving two cars, each with one pair of leaves.
    ParkedRailcar_Interaction& MakeZone(int cars = 2, bool font = true) {
        // The scope lasts until the return, so the cars, the font and the clips are all in place
        // before it closes.
        Engine::BuildScope scope(*engine);
        SceneObject& zone = engine->CreateObject("RailcarZone");
        BoxCollider& box = zone.AddComponent<BoxCollider>();
        box.isTrigger = true;
        box.size = {4, 2, 4};
        ParkedRailcar_Interaction& p = zone.AddComponent<ParkedRailcar_Interaction>();
        for (int i = 0; i < cars; ++i) {
            SceneObject& car = engine->CreateObject("Railcar" + std::to_string(i));
            car.transform().localPosition = {3, 0, 10.0f * static_cast<float>(i) - 5.3f};
            SceneObject& l = engine->CreateObject("Left", &car.transform());
            l.transform().localPosition = {-1.5f, 1.1f, -0.4f};
            l.AddComponent<LeftDoor>();
            SceneObject& r = engine->CreateObject("Right", &car.transform());
            r.transform().localPosition = {-1.5f, 1.1f, 0.4f};
            r.AddComponent<RightDoor>();
            p.railCars.emplace_back(car);
        }
        if (font) p.font = "DejaVuSans";
        // Five seconds is longer than a slide, so a sound started by one press can still be
        // counted when the test looks again about a second later.
        p.doorSlideOpen = FakeClip("slideOpen", 5);
        p.doorSlideClose = FakeClip("slideClose", 5);
        return p;
    }

    // Right leaves come first, then left ones: with two cars, 0 and 1 are right, 2 and 3 are left.
    // The positions are copied, so an earlier list keeps its values while the leaves move on.
    std::vector<Vector3> Leaves(const ParkedRailcar_Interaction& p) const {
        std::vector<Vector3> out;
        for (const auto& r : p.RightDoors()) out.push_back(r->transform().position());
        for (const auto& l : p.LeftDoors()) out.push_back(l->transform().position());
        return out;
    }
};

TEST_F(ParkedRailcarTest, PressesDuringTheSlideAreIgnoredAndLeavesComeBackExactly) {
    ParkedRailcar_Interaction& zone = MakeZone();
    SceneObject& player = Mover(*engine, "Player", {0.5f, 0, 0.5f}, "Player");
    Frames(2);
    ASSERT_EQ(zone.RightDoors().size(), 2u);
    ASSERT_EQ(zone.LeftDoors().size(), 2u);
    EXPECT_EQ(zone.RightDoors()[0]->transform().parent()->parent(), &zone.transform());  // cars adopted
    EXPECT_TRUE(zone.inZone());
    EXPECT_NE(Drawn(*engine, "Press E to open/close railcar"), nullptr);
    const std::vector<Vector3> start = Leaves(zone);

    TapE(*engine, 0.02);
    EXPECT_TRUE(zone.isMoving());
    Vector3 where;
    EXPECT_EQ(PointSounds(*engine, "slideOpen", &where), 1);
    EXPECT_EQ(where, player.transform().position());  // where the player stood, not at the cars
    // With the tap this makes 51 frames of 0.02 s, or 1.02 s, which must fall inside the slide:
    // past the start but short of the full 0.8.
    Frames(50);
    const float rightHalfway = zone.RightDoors()[0]->transform().position().z;
    EXPECT_GT(rightHalfway, start[0].z);
    EXPECT_LT(rightHalfway, start[0].z + 0.8f);
    // Still inside the box, which reaches 2 each way, but one unit from the first press, so the
    // closing sound cannot match by standing at the old place.
    player.transform().SetPosition({-0.5f, 0, 0.5f});
    Frames(1);
    TapE(*engine, 0.02);  // ignored: the slide is running
    EXPECT_EQ(PointSounds(*engine, "slideOpen"), 1);
    EXPECT_EQ(PointSounds(*engine, "slideClose"), 0);
    Frames(50);
    EXPECT_FALSE(zone.isMoving());
    EXPECT_TRUE(zone.opened());
    const std::vector<Vector3> open = Leaves(zone);
    EXPECT_FLOAT_EQ(open[0].z, start[0].z + 0.8f);  // right leaves toward +z
    EXPECT_FLOAT_EQ(open[2].z, start[2].z - 0.8f);  // left leaves toward −z
    EXPECT_EQ(open[0].x, start[0].x);

    TapE(*engine, 0.02);
    EXPECT_EQ(PointSounds(*engine, "slideClose", &where), 1);
    EXPECT_EQ(where, player.transform().position());
    Frames(101);
    EXPECT_FALSE(zone.opened());
    const std::vector<Vector3> shut = Leaves(zone);
    for (std::size_t i = 0; i < start.size(); ++i) {
        EXPECT_FLOAT_EQ(shut[i].z, start[i].z) << i;
        EXPECT_EQ(shut[i].x, start[i].x) << i;
        EXPECT_EQ(shut[i].y, start[i].y) << i;
    }
}

TEST_F(ParkedRailcarTest, OnlyTheFirstPhysicsStepOfAPressFrameIsAccepted) {
    ParkedRailcar_Interaction& zone = MakeZone();
    Mover(*engine, "Player", {0.5f, 0, 0.5f}, "Player");
    Frames(2);
    // The first of the three steps starts the slide, and the other two find it running.
    TapE(*engine, 0.061);  // three physics steps see the press
    EXPECT_EQ(PointSounds(*engine, "slideOpen"), 1);
    EXPECT_EQ(PointSounds(*engine, "slideClose"), 0);
    EXPECT_TRUE(zone.isMoving());
}

TEST_F(ParkedRailcarTest, LeavingTheZoneHidesThePromptAndMissingSettingsAreReported) {
    ParkedRailcar_Interaction& zone = MakeZone(1, false);
    SceneObject& player = Mover(*engine, "Player", {0.5f, 0, 0.5f}, "Player");
    Frames(2);
    EXPECT_TRUE(log.Contains(LogLevel::Info, ParkedRailcar_Interaction::kNoFontMessage));
    EXPECT_TRUE(zone.inZone());
    player.transform().SetPosition({10, 0, 0});
    Frames(2);
    EXPECT_FALSE(zone.inZone());
    EXPECT_EQ(Drawn(*engine, "Press E to open/close railcar"), nullptr);

    // Holds on to the object, not the component: the component is expected to be gone after the
    // next frame, and a reference to it would then be unusable.
    SceneObject& empty = MakeZone(0).sceneObject();
    Frames(1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, ParkedRailcar_Interaction::kNoCarsMessage));
    EXPECT_EQ(empty.GetComponent<ParkedRailcar_Interaction>(), nullptr);
}

}  // namespace
}  // namespace rc::testing
