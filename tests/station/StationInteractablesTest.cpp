/*
 * Checks the things a passenger can use in the station: a gate that opens on entry, a hinged door,
 * and soda and ticket machines worked with E. Helpers build each one around a trigger volume or a
 * hinge, and Movers play the people and props that walk in and out. Trigger events and presses at
 * the machines are handled in physics steps of 0.02 s, so the length of a frame decides how often
 * a press counts. Sounds, child objects, flags and drawn prompts serve as the evidence.
 */
#include <gtest/gtest.h>

#include "platform/physics/BoxCollider.h"
#include "platform/scene/Engine.h"
#include "station/Gate.h"
#include "station/ServiceDoor.h"
#include "station/StationRig.h"
#include "station/TicketMachine.h"
#include "station/VendingMachine.h"
#include "support/EngineFixture.h"

namespace rc::testing {
namespace {

class StationInteractablesTest : public EngineFixture {
protected:
    void Frames(int n, double dt = 0.02) { Step(n, dt); }

    SceneObject& TriggerVolume(const std::string& name, Vector3 at, Vector3 size) {
        return testing::TriggerVolume(*engine, name, at, size);
    }

    Gate& MakeGate(int parts) {
        SceneObject& o = TriggerVolume("Gate", {0, 0, 0}, {2, 2, 2});
        Gate& gate = o.AddComponent<Gate>();
        // Ten seconds keeps the sound of a first entry countable beside that of a second one 2 s
        // later.
        gate.gateSound = FakeClip("gate", 10);
        for (int i = 0; i < parts; ++i) {
            SceneObject& arm = engine->CreateObject("Arm" + std::to_string(i), &o.transform());
            // The collider sits below the part, as a model's would.
            engine->CreateObject("Blade", &arm.transform()).AddComponent<BoxCollider>();
            gate.gates.emplace_back(arm.transform());
        }
        return gate;
    }

    // Trigger boxes, such as the gate's own volume, are passed over because they never block
    // anyone. One disabled solid collider is enough for false; a gate without solid colliders
    // gives true.
    static bool Blocking(const Gate& gate) {
        for (const BoxCollider* c : gate.sceneObject().GetComponentsInChildren<BoxCollider>())
            if (!c->isTrigger && !c->enabled()) return false;
        return true;
    }

    // The template stands at an odd place, so a can found at the tray position must have been put
    // there by the machine. With `configured` false only the font is left out.
    VendingMachine& MakeSodaMachine(bool configured = true) {
        SceneObject& can = engine->CreateTemplate("SodaCan");
        can.transform().localPosition = {7, 7, 7};
        SceneObject& o = TriggerVolume("SodaMachine", {10, 0, 0}, {2, 2, 2});
        VendingMachine& m = o.AddComponent<VendingMachine>();
        m.sodaPrefab = can;
        m.vendingMachine = FakeClip("soda");
        if (configured) m.font = "DejaVuSans";
        return m;
    }

    // Cans are the direct children of the machine, to which the helper above adds none of its own.
    std::vector<Transform*> Cans(const VendingMachine& m) const { return m.transform().children(); }
};

TEST_F(StationInteractablesTest, AGateOpensForThreeSecondsFromEachEntryButTheFirstRoutineClosesIt) {
    Gate& gate = MakeGate(2);
    SceneObject& walker = Mover(*engine, "Walker", {5, 0, 0});
    Frames(1);
    walker.transform().SetPosition({0, 0, 0});
    Frames(1);
    EXPECT_FALSE(Blocking(gate));
    Vector3 where;
    EXPECT_EQ(PointSounds(*engine, "gate", &where), 1);
    EXPECT_EQ(where, gate.transform().position());
    Frames(50);  // 1 s
    walker.transform().SetPosition({5, 0, 0});
    Frames(50);
    walker.transform().SetPosition({0, 0, 0});  // 2 s after the first entry
    Frames(1);
    EXPECT_EQ(PointSounds(*engine, "gate"), 2);
    // Since the first entry 50 + 50 + 1 + 48 frames have passed, which is 2.98 s, so the gate is
    // still open; the two frames after that reach 3.02 s.
    Frames(48);
    EXPECT_FALSE(Blocking(gate));
    Frames(2);  // 3 s after the first entry
    EXPECT_TRUE(Blocking(gate));
    // Runs on to 5.02 s, when the wait from the second entry is up too, to show that the gate
    // neither reopens nor stays open for it.
    Frames(100);
    EXPECT_TRUE(Blocking(gate));
}

TEST_F(StationInteractablesTest, AGateWithoutPartsRemovesItself) {
    Gate& gate = MakeGate(0);
    SceneObject& o = gate.sceneObject();
    Frames(1);
    EXPECT_TRUE(log.Contains(LogLevel::Info, Gate::kNoPartsMessage));
    EXPECT_EQ(o.GetComponent<Gate>(), nullptr);
}

class ServiceDoorTest : public StationInteractablesTest {
protected:
    // The player is made before the door because the door looks for one while it is being added;
    // without one it logs a message and removes itself. The door stays at the origin, so
    // `playerAt` is also the offset from it.
    ServiceDoor& MakeDoor(Vector3 playerAt) {
        player = &Mover(*engine, "Player", playerAt, "Player");
        SceneObject& hinge = engine->CreateObject("ServiceDoor");
        ServiceDoor& door = hinge.AddComponent<ServiceDoor>([](ServiceDoor& d) {
            d.openSound = FakeClip("open");
            d.closeSound = FakeClip("close");
        });
        return door;
    }
    SceneObject* player = nullptr;
};

// The last case tells a sphere from a box: 1.8 on each axis is below 3, but the distance is the
// root of 9.72, about 3.12.
TEST_F(ServiceDoorTest, TheRangeIsASphereOfThreeWithThreeItselfOutside) {
    const struct {
        Vector3 at;
        bool inRange;
    } cases[] = {
        {{2.99f, 0, 0}, true}, {{3, 0, 0}, false}, {{0, 2.9f, 0}, true}, {{1.8f, 1.8f, 1.8f}, false}};
    ServiceDoor& door = MakeDoor({10, 0, 0});
    for (const auto& c : cases) {
        player->transform().SetPosition(c.at);
        Frames(1);
        EXPECT_EQ(door.playerInRange(), c.inRange) << c.at.x << " " << c.at.y << " " << c.at.z;
        EXPECT_EQ(Drawn(*engine, "Press E to open") != nullptr, c.inRange);
    }
    TapE(*engine);  // out of range: nothing happens
    Frames(60);
    EXPECT_EQ(door.transform().localRotation, Quaternion::Identity());
    EXPECT_EQ(PointSounds(*engine, "open"), 0);
}

TEST_F(ServiceDoorTest, EDuringASwingStartsASecondSwingAndEachFlipsTheStatus) {
    ServiceDoor& door = MakeDoor({2, 0, 0});
    Frames(1);
    TapE(*engine);
    EXPECT_EQ(PointSounds(*engine, "open"), 1);
    // These frames last 0.05 s in all, well inside the swing, so the next tap comes while the
    // first swing is still running.
    Frames(3, 1.0 / 60);
    EXPECT_FALSE(door.doorStatus());
    EXPECT_NE(Drawn(*engine, "Press E to open"), nullptr);  // the old action until the swing ends
    TapE(*engine);
    EXPECT_EQ(PointSounds(*engine, "open"), 2);  // the same way again
    Frames(120, 1.0 / 60);
    // Both swings ended, each flipping the status: the door stands open but counts as shut.
    EXPECT_NEAR(door.transform().localEulerAngles().y, 90, 0.5);
    EXPECT_FALSE(door.doorStatus());
    EXPECT_NE(Drawn(*engine, "Press E to open"), nullptr);
    // Because the door counts as shut, this press swings it towards open again: the status turns
    // true while the angle stays near 90. Only the press after that one closes it.
    TapE(*engine);
    Frames(120, 1.0 / 60);
    EXPECT_TRUE(door.doorStatus());
    EXPECT_NEAR(door.transform().localEulerAngles().y, 90, 0.5);
    TapE(*engine);
    EXPECT_EQ(PointSounds(*engine, "close"), 1);
    Frames(120, 1.0 / 60);
    EXPECT_FALSE(door.doorStatus());
    const float y = door.transform().localEulerAngles().y;
    // Angles wrap at 360, so the distance from shut is the smaller way round: 0.1 and 359.9 are
    // both 0.1 away.
    EXPECT_LT(std::min(y, 360 - y), 0.5f);
    EXPECT_GT(std::min(y, 360 - y), 0);  // it stops short of the target without snapping
}

TEST_F(ServiceDoorTest, ADoorWithoutAPlayerOrMarkedStaticRemovesItself) {
    SceneObject& lonely = engine->CreateObject("Door");
    lonely.AddComponent<ServiceDoor>();
    // No frame has run yet, so the message must come from adding the component. It is checked
    // before the player exists; the static door below does have a player and is removed for being
    // static alone.
    EXPECT_TRUE(log.Contains(LogLevel::Info, ServiceDoor::kNoPlayerMessage));
    Mover(*engine, "Player", {1, 0, 0}, "Player");
    SceneObject& fixed = engine->CreateObject("StaticDoor");
    fixed.isStatic = true;
    fixed.AddComponent<ServiceDoor>();
    Frames(1);
    EXPECT_EQ(lonely.GetComponent<ServiceDoor>(), nullptr);
    EXPECT_EQ(fixed.GetComponent<ServiceDoor>(), nullptr);
}

// A press is seen by as many physics steps as fit in its frame: none in 0.01 s, one in 0.02 s,
// three in 0.061 s. Each of them yields a can and a sound.
TEST_F(StationInteractablesTest, OnePressCountsInEveryPhysicsStepOfItsFrame) {
    const struct {
        double frame;
        int presses;
    } cases[] = {{0.01, 0}, {0.02, 1}, {0.061, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frame);
        // SetUp has already run for the test itself, so every case first tears down and then
        // builds a fresh engine, leaving no cans, sounds or leftover step time from the case
        // before.
        TearDown();
        SetUp();
        VendingMachine& soda = MakeSodaMachine();
        SceneObject& ticketObject = TriggerVolume("TicketMachine", {-10, 0, 0}, {2, 2, 2});
        TicketMachine& ticket = ticketObject.AddComponent<TicketMachine>();
        ticket.ticketing = FakeClip("ticket");
        SceneObject& player = Mover(*engine, "Player", {10, 0, 0}, "Player");
        // The machines stand 20 units apart, so a second body with the Player tag lets one press
        // reach both.
        SceneObject& twin = Mover(*engine, "PlayerTwin", {-10, 0, 0}, "Player");
        (void)player;
        (void)twin;
        Frames(2);  // entered, then staying
        ASSERT_TRUE(soda.inZone());
        ASSERT_TRUE(ticket.inZone());
        TapE(*engine, c.frame);
        EXPECT_EQ(static_cast<int>(Cans(soda).size()), c.presses);
        EXPECT_EQ(PointSounds(*engine, "soda"), c.presses);
        EXPECT_EQ(PointSounds(*engine, "ticket"), c.presses);
    }
}

TEST_F(StationInteractablesTest, CansPileUpInTheTrayAndOnlyThePlayerLeavingClearsTheSodaZone) {
    VendingMachine& soda = MakeSodaMachine();
    SceneObject& ticketObject = TriggerVolume("TicketMachine", {-10, 0, 0}, {2, 2, 2});
    TicketMachine& ticket = ticketObject.AddComponent<TicketMachine>();
    SceneObject& player = Mover(*engine, "Player", {10, 0, 0}, "Player");
    Frames(2);
    EXPECT_NE(Drawn(*engine, "Press E for a pop"), nullptr);
    for (int i = 0; i < 3; ++i) {
        TapE(*engine, 0.02);
        Frames(5);
    }
    ASSERT_EQ(Cans(soda).size(), 3u);
    for (Transform* can : Cans(soda)) {
        EXPECT_EQ(can->localPosition, VendingMachine::kTrayPosition);
        EXPECT_EQ(can->sceneObject().name, "SodaCan(Clone)");
    }
    // A crate passing through the soda machine leaves the player's presence alone...
    SceneObject& crate = Mover(*engine, "Crate", {10, 0, 0.5f});
    Frames(2);
    crate.transform().SetPosition({30, 0, 0});
    Frames(2);
    EXPECT_TRUE(soda.inZone());
    // ...while anything leaving the ticket machine clears it.
    player.transform().SetPosition({-10, 0, 0});
    Frames(2);
    EXPECT_FALSE(soda.inZone());
    EXPECT_TRUE(ticket.inZone());
    crate.transform().SetPosition({-10, 0, 0.5f});
    Frames(2);
    crate.transform().SetPosition({30, 0, 0});
    // A single frame of 0.02 s holds one physics step, which makes the cleared flag visible; a
    // second step would already have set it again.
    Frames(1);  // the player's stay of this step came before the crate's exit
    EXPECT_FALSE(ticket.inZone());
    Frames(1);
    EXPECT_TRUE(ticket.inZone());  // the player's next stay sets it again
    EXPECT_NE(Drawn(*engine, "Press E to interact"), nullptr);
}

TEST_F(StationInteractablesTest, ASodaMachineWithAMissingSettingStaysInert) {
    // Only the font is missing, yet the whole machine must stay off: no presence, no can and no
    // prompt.
    VendingMachine& soda = MakeSodaMachine(false);
    Mover(*engine, "Player", {10, 0, 0}, "Player");
    Frames(2);
    EXPECT_TRUE(log.Contains(LogLevel::Info, VendingMachine::kNotConfiguredMessage));
    TapE(*engine, 0.02);
    EXPECT_TRUE(Cans(soda).empty());
    EXPECT_FALSE(soda.inZone());
    EXPECT_EQ(Drawn(*engine, "Press E for a pop"), nullptr);
}

TEST_F(StationInteractablesTest, PromptsAreWhiteSize35InTheMiddleOfTheScreen) {
    MakeSodaMachine();
    Mover(*engine, "Player", {10, 0, 0}, "Player");
    Frames(2);
    const GuiState::Control* prompt = Drawn(*engine, "Press E for a pop");
    ASSERT_NE(prompt, nullptr);
    // The numbers come to x 590, y 377.5, 200 wide and 45 high. Vertically the rect is centred on
    // 400, while its left edge lies 50 left of the middle, not half its width.
    EXPECT_EQ(prompt->rect, (Rect{1280 / 2 - 50, 800 / 2 - 22.5f, 200, 45}));
    EXPECT_EQ(prompt->fontSize, 35);
    EXPECT_EQ(prompt->font, "DejaVuSans");
    EXPECT_EQ(prompt->color, Color::White());
}

}  // namespace
}  // namespace rc::testing
