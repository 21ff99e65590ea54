/*
 * Drives an Animator frame by frame and checks its current state, the positions it writes and the
 * events it fires. Make takes a controller built from hand-made clips, sets up a train with a
 * door, a probe and the Animator, and runs one frame to start it. The tests then set triggers and
 * call Step, whose default frame is a sixtieth of a second, so 60 steps play one second of a clip.
 * Fired events land in probe->calls with their frame number, which lets a test check order and
 * timing together.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/scene/Animator.h"
#include "support/EngineFixture.h"

namespace rc {
namespace {

// Records which of its operations animation events called, and in which frame.
class EventProbe : public Component {
public:
    // The strings registered here are the names that clip events use, so they must match the
    // spelling in the clips' event lists.
    static void Settings(SettingList<EventProbe>& s) {
        s.Operation("OpenDoors", &EventProbe::OpenDoors)
            .Operation("A", &EventProbe::A)
            .Operation("B", &EventProbe::B);
        s.Operation("C", &EventProbe::C);
    }
    void OpenDoors() { Note("OpenDoors"); }
    void A() { Note("A"); }
    void B() { Note("B"); }
    void C() { Note("C"); }

    std::vector<std::pair<std::string, long long>> calls;

private:
    void Note(const char* what) { calls.emplace_back(what, time().frameCount); }
};

using Calls = std::vector<std::pair<std::string, long long>>;

// Returned non-const so that a test can still add tracks and events before a controller takes the
// clip.
std::shared_ptr<AnimationClip> Clip(std::string name, float length, WrapMode wrap = WrapMode::Once) {
    auto c = std::make_shared<AnimationClip>();
    c->name = std::move(name);
    c->length = length;
    c->wrapMode = wrap;
    return c;
}

// A train that waits out of sight, rolls in to the platform over 1 s (opening its doors at the end), stands,
// leaves over 2 s, and can be reset from anywhere.
std::shared_ptr<const AnimatorController> TrainController() {
    auto arrive = Clip("arrive", 1);
    arrive->positionTrack = {{0, {0, 0, -10}}, {1, {0, 0, 0}}};
    arrive->childTracks = {{"Door", {{0, {0, 0, 0}}, {1, {0, 0, 0.8f}}}, {}}};
    arrive->events = {{1, "OpenDoors"}};
    auto depart = Clip("depart", 2);
    depart->positionTrack = {{0, {0, 0, 0}}, {2, {0, 0, 20}}};
    depart->events = {{2, "C"}};
    auto c = std::make_shared<AnimatorController>();
    c->name = "Train";
    // Arriving names AtPlatform as its exit, so the end of its clip moves it on without a trigger;
    // Departing has no exit and stays.
    c->states = {{"Waiting", nullptr, "", 1},
                 {"Arriving", arrive, "AtPlatform", 1},
                 {"AtPlatform", nullptr, "", 1},
                 {"Departing", depart, "", 1}};
    // An entry gives trigger, source state and target state; the empty source of "reset" matches
    // whichever state is current.
    c->transitions = {{"LaunchTrain", "Waiting", "Arriving"},
                      {"depart", "AtPlatform", "Departing"},
                      {"reset", "", "Waiting"}};
    return c;
}

class AnimatorTest : public testing::EngineFixture {
protected:
    Animator& Make(std::shared_ptr<const AnimatorController> controller) {
        SceneObject& o = engine->CreateObject("train");
        // The arrive clip's child track looks the door up by this name.
        engine->CreateObject("Door", &o.transform());
        probe = &o.AddComponent<EventProbe>();
        // The callback moves the captured controller away, so it is good for a single call, made
        // before Make returns.
        Animator& a = o.AddComponent<Animator>([&](Animator& an) { an.controller = std::move(controller); });
        Step();  // started
        return a;
    }
    EventProbe* probe = nullptr;
};

TEST_F(AnimatorTest, ATriggerRunsItsClipAlongTheTracksAndFiresTheEventOnceOnTime) {
    Animator& a = Make(TrainController());
    Step(5);
    EXPECT_EQ(a.currentState(), "Waiting");

    a.SetTrigger("LaunchTrain");
    // Read before stepping, so the frame that completes the one-second clip is start + 60.
    const long long start = engine->time.frameCount;
    Step(30);
    EXPECT_EQ(a.currentState(), "Arriving");
    // Half of the clip has played: z is -10 + 10 * 0.5 = -5, and the door is at 0.8 * 0.5 = 0.4.
    EXPECT_NEAR(a.transform().localPosition->z, -5, 1e-4);
    EXPECT_NEAR(a.transform().Find("Door")->localPosition->z, 0.4f, 1e-5);
    EXPECT_TRUE(probe->calls.empty());

    // The event sits at the clip's very end; the exit transition follows in the same frame.
    Step(29);
    EXPECT_TRUE(probe->calls.empty());
    Step(1);
    EXPECT_EQ(probe->calls, (Calls{{"OpenDoors", start + 60}}));
    EXPECT_EQ(a.currentState(), "AtPlatform");
    EXPECT_EQ(a.transform().localPosition, Vector3(0, 0, 0));
    Step(60);
    EXPECT_EQ(probe->calls.size(), 1u);
}

TEST_F(AnimatorTest, ATriggerStaysPendingUntilATransitionTakesIt) {
    Animator& a = Make(TrainController());
    a.SetTrigger("depart");  // nothing leaves Waiting on it
    Step(10);
    EXPECT_EQ(a.currentState(), "Waiting");
    EXPECT_TRUE(a.IsTriggerPending("depart"));

    a.SetTrigger("LaunchTrain");
    Step(60);  // arrives and exits to the platform
    EXPECT_EQ(a.currentState(), "AtPlatform");
    // Entering AtPlatform does not use up the trigger in the same frame; it is taken on a later
    // one.
    EXPECT_TRUE(a.IsTriggerPending("depart"));
    Step(60);
    EXPECT_EQ(a.currentState(), "Departing");
    EXPECT_FALSE(a.IsTriggerPending("depart"));
    // 60 of the clip's 120 frames have played, so z is 20 * 60 / 120 = 10. The frame that takes
    // the transition already advances the new clip.
    EXPECT_NEAR(a.transform().localPosition->z, 10, 1e-4);
    // Without an exit the state holds the clip's end, and its end event fires once.
    Step(90);
    EXPECT_EQ(a.currentState(), "Departing");
    EXPECT_EQ(a.transform().localPosition, Vector3(0, 0, 20));
    EXPECT_EQ(probe->calls.back().first, "C");
    EXPECT_EQ(probe->calls.size(), 2u);

    // From any state; a trigger reset before it is taken is gone.
    a.SetTrigger("reset");
    Step();
    EXPECT_EQ(a.currentState(), "Waiting");
    a.SetTrigger("LaunchTrain");
    a.ResetTrigger("LaunchTrain");
    Step();
    EXPECT_EQ(a.currentState(), "Waiting");
}

TEST_F(AnimatorTest, ACopyCarriesOnFromTheOriginalsStateOnItsOwn) {
    Animator& a = Make(TrainController());
    a.SetTrigger("LaunchTrain");
    Step(30);
    // The copy is made 0.5 s into the arrival. Another 30 frames finish it there, while the reset
    // sent to the original leaves the copy alone.
    Animator* copy = engine->Instantiate(a.sceneObject()).GetComponent<Animator>();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->currentState(), "Arriving");
    a.SetTrigger("reset");
    Step(30);
    EXPECT_EQ(a.currentState(), "Waiting");
    EXPECT_EQ(copy->currentState(), "AtPlatform");
}

TEST_F(AnimatorTest, EventsCrossedInOneFrameFireInTimeOrderOncePerPass) {
    auto spin = Clip("spin", 0.5f, WrapMode::Loop);
    spin->events = {{0.5f, "C"}, {0.2f, "B"}, {0.05f, "A"}};  // listed out of order
    auto c = std::make_shared<AnimatorController>();
    c->states = {{"Spin", spin, "", 1}};
    Make(c);
    probe->calls.clear();
    const long long f = engine->time.frameCount;
    Step(3, 0.3);  // 0.3, 0.6 (past the end into the second pass), 0.9
    // The first frame covers 0 to 0.3 and crosses A and B. The second covers 0.3 to 0.6, crossing
    // C at 0.5 and then A of the next pass at 0.55. The third reaches B at 0.7.
    EXPECT_EQ(probe->calls, (Calls{{"A", f + 1}, {"B", f + 1}, {"C", f + 2}, {"A", f + 2}, {"B", f + 3}}));
}

TEST_F(AnimatorTest, UnknownTriggersAndMissingTargetsAreWarned) {
    auto honk = Clip("honk", 0.5f, WrapMode::Loop);
    honk->events = {{0.1f, "Honk"}};
    honk->childTracks = {{"Horn", {{0, {0, 1, 0}}}, {}}};
    auto c = std::make_shared<AnimatorController>();
    c->states = {{"Idle", honk, "", 1}};
    Animator& a = Make(c);
    a.SetTrigger("Fly");
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Animator on \"train\": no trigger named \"Fly\""));
    EXPECT_FALSE(a.IsTriggerPending("Fly"));
    Step(120);  // many passes: each problem is reported once
    EXPECT_TRUE(log.Contains(LogLevel::Warning,
                             "Animator on \"train\": no operation \"Honk\" for an animation event"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "animation \"honk\" on \"train\": no child \"Horn\""));
    // The count proves that four passes of the half-second clip add no repeats: one warning each
    // for the trigger, the operation and the child.
    EXPECT_EQ(log.Count(LogLevel::Warning), 3);
}

}  // namespace
}  // namespace rc
