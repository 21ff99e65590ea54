#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "support/EngineFixture.h"

namespace rc {
namespace {

std::vector<std::string> trace;

// Writes every hook it sees to the trace, prefixed with its object's name.
class Recorder : public Component {
public:
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void OnGUI() override {
        const char* names[] = {"Layout", "Repaint", "MouseDown", "MouseUp", "KeyDown", "KeyUp"};
        Note(std::string("OnGUI:") + names[static_cast<int>(engine().guiEvent().type)]);
    }
    void Note(const std::string& what) { trace.push_back(sceneObject().name + "." + what); }
};

// Two classes that note their Update and OnGUI passes; Zulu is always used first in a process.
template <char Tag>
class Ticker : public Component {
public:
    void Update() override { trace.push_back(std::string(1, Tag) + ".Update"); }
    void OnGUI() override {
        if (engine().guiEvent().type == GuiEventType::Repaint)
            trace.push_back(std::string(1, Tag) + ".OnGUI");
    }
};
class ZuluTicker final : public Ticker<'Z'> {};
class AlphaTicker final : public Ticker<'A'> {};

class FrameLoopTest : public testing::EngineFixture {
protected:
    void SetUp() override {
        trace.clear();
        EngineFixture::SetUp();
    }
    // The trace so far; fixed steps are left out unless asked for, since 1/60 s frames hold 0 or 2 of them.
    std::vector<std::string> Take(bool withFixed = false) {
        auto t = std::exchange(trace, {});
        if (!withFixed) std::erase_if(t, [](const std::string& e) { return e.ends_with(".FixedUpdate"); });
        return t;
    }
};

using Trace = std::vector<std::string>;

TEST_F(FrameLoopTest, OneFrameRunsThePhasesInOrder) {
    SceneObject& o = engine->CreateObject("a");
    Recorder& r = o.AddComponent<Recorder>();
    EXPECT_EQ(Take(), (Trace{"a.Awake", "a.OnEnable"}));

    r.Invoke("late", 0, [&] { r.Note("invoke"); });
    r.StartRoutine("seconds", [](Recorder& self) -> Routine {
        co_await NextFrame();
        self.Note("routine:next");
        co_await EndOfFrame();
        self.Note("routine:end");
    }(r));
    engine->input.PressKey("E");
    engine->Destroy(o);
    // 0.04 s at time scale 1 holds two fixed steps of 0.02 s.
    Step(1, 0.04);
    EXPECT_EQ(Take(true), (Trace{"a.Start", "a.FixedUpdate", "a.FixedUpdate", "a.Update", "a.invoke",
                                 "a.routine:next", "a.LateUpdate", "a.OnGUI:Layout", "a.OnGUI:Repaint",
                                 "a.OnGUI:KeyDown", "a.routine:end", "a.OnDisable", "a.OnDestroy"}));
}

TEST_F(FrameLoopTest, RoutinesResumeAfterUpdateAndAtTheEndOfTheFrame) {
    Recorder& r = engine->CreateObject("a").AddComponent<Recorder>();
    Step();
    Take();
    r.StartRoutine("r", [](Recorder& self) -> Routine {
        self.Note("first step");
        co_await NextFrame();
        self.Note("next frame");
        co_await EndOfFrame();
        self.Note("end of frame");
        co_await EndOfFrame();
        self.Note("end of next frame");
    }(r));
    EXPECT_EQ(Take(), (Trace{"a.first step"}));
    Step();
    EXPECT_EQ(Take(), (Trace{"a.Update", "a.next frame", "a.LateUpdate", "a.OnGUI:Layout", "a.OnGUI:Repaint",
                             "a.end of frame"}));
    Step();
    EXPECT_EQ(Take(), (Trace{"a.Update", "a.LateUpdate", "a.OnGUI:Layout", "a.OnGUI:Repaint",
                             "a.end of next frame"}));
}

TEST_F(FrameLoopTest, FixedStepsFollowScaledTime) {
    struct Counter : Component {
        int steps = 0;
        void FixedUpdate() override {
            ++steps;
            seenDelta = time().deltaTime;
        }
        float seenDelta = 0;
    };
    Counter& c = engine->CreateObject("c").AddComponent<Counter>();
    Step(60);  // one second
    EXPECT_EQ(c.steps, 50);
    EXPECT_FLOAT_EQ(c.seenDelta, 0.02f);

    engine->time.timeScale = 0;
    Step(60);
    EXPECT_EQ(c.steps, 50);
    EXPECT_NEAR(engine->time.unscaledTime, 2.0, 1e-9);
    EXPECT_NEAR(engine->time.time, 1.0, 1e-6);

    // A long frame is capped, so at most 0.333 s of steps run.
    engine->time.timeScale = 1;
    Step(1, 5.0);
    EXPECT_EQ(c.steps, 50 + 16);
    EXPECT_FLOAT_EQ(engine->time.deltaTime, Time::kMaximumDeltaTime);
}

TEST_F(FrameLoopTest, StartWaitsForTheNextFrameWhenMadeMidFrame) {
    struct Spawner : Component {
        void Update() override {
            if (time().frameCount == 2) {
                SceneObject& child = engine().CreateObject("late");
                child.AddComponent<Recorder>();
            }
        }
    };
    engine->CreateObject("spawner").AddComponent<Spawner>();
    Step(2);
    EXPECT_EQ(Take(), (Trace{"late.Awake", "late.OnEnable"}));
    Step();
    EXPECT_EQ(Take(), (Trace{"late.Start", "late.Update", "late.LateUpdate", "late.OnGUI:Layout",
                             "late.OnGUI:Repaint"}));
}

TEST_F(FrameLoopTest, InactiveObjectsWaitForAwakeUntilActivated) {
    SceneObject& parent = engine->CreateObject("parent");
    parent.SetActive(false);
    SceneObject& child = engine->CreateObject("child", &parent.transform());
    Recorder& r = child.AddComponent<Recorder>();
    Step();
    EXPECT_TRUE(Take().empty());
    EXPECT_FALSE(r.isActiveAndEnabled());

    parent.SetActive(true);
    EXPECT_EQ(Take(), (Trace{"child.Awake", "child.OnEnable"}));
    parent.SetActive(false);
    parent.SetActive(true);
    EXPECT_EQ(Take(), (Trace{"child.OnDisable", "child.OnEnable"}));
}

TEST_F(FrameLoopTest, DisabledComponentStartsOnceEnabled) {
    Recorder& r = engine->CreateObject("a").AddComponent<Recorder>([](Recorder& c) { c.SetEnabled(false); });
    EXPECT_EQ(Take(), (Trace{"a.Awake"}));
    Step();
    EXPECT_TRUE(Take().empty());
    r.SetEnabled(true);
    EXPECT_EQ(Take(), (Trace{"a.OnEnable"}));
    Step();
    EXPECT_EQ(Take().front(), "a.Start");
    r.SetEnabled(false);
    Step();
    EXPECT_EQ(Take(), (Trace{"a.OnDisable"}));
}

TEST_F(FrameLoopTest, BuildScopeDefersAwakeUntilSettingsAreWired) {
    struct Reader : Component {
        int setting = 0;
        int seenInAwake = -1;
        void Awake() override { seenInAwake = setting; }
    };
    Reader* r;
    {
        Engine::BuildScope scope(*engine);
        r = &engine->CreateObject("r").AddComponent<Reader>();
        r->setting = 7;
        EXPECT_EQ(r->seenInAwake, -1);
    }
    EXPECT_EQ(r->seenInAwake, 7);
}

TEST_F(FrameLoopTest, HooksMayChangeTheSceneWhileItIsBeingWalked) {
    // Each updater destroys the next one at once and creates a new one; none of that may disturb the walk.
    struct Chaos : Component {
        Ref<SceneObject> victim;
        void Update() override {
            if (SceneObject* v = victim.Get()) engine().DestroyImmediate(*v);
            engine().CreateObject("spawn").AddComponent<Recorder>();
            sceneObject().SetActive(false);
        }
    };
    std::vector<Chaos*> all;
    for (int i = 0; i < 6; ++i)
        all.push_back(&engine->CreateObject("c" + std::to_string(i)).AddComponent<Chaos>());
    for (int i = 0; i + 1 < 6; i += 2)
        all[static_cast<std::size_t>(i)]->victim = &all[static_cast<std::size_t>(i) + 1]->sceneObject();
    Step(3);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    EXPECT_EQ(engine->FindObjectsOfType<Recorder>().size(), 3u);
}

TEST_F(FrameLoopTest, AnErrorInAHookIsLoggedAndTheFrameGoesOn) {
    struct Thrower : Component {
        void Update() override { throw std::runtime_error("boom"); }
    };
    engine->CreateObject("bad").AddComponent<Thrower>();
    engine->CreateObject("good").AddComponent<Recorder>();
    Step();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "uncaught error in Thrower.Update on \"bad\": boom"));
    const Trace t = Take();
    EXPECT_NE(std::find(t.begin(), t.end(), "good.Update"), t.end());
}

// Within one class's list a throwing hook does not stop the components after it, including one whose hook
// destroyed its own object before throwing.
TEST_F(FrameLoopTest, AnErrorInAHookLeavesTheRestOfItsClassRunning) {
    struct Flaky : Component {
        enum Mode { Note, Throw, DestroyAndThrow } mode = Note;
        void Update() override {
            if (mode == DestroyAndThrow) {
                engine().DestroyImmediate(sceneObject());
                throw std::runtime_error("boom");  // after this component is gone
            }
            if (mode == Throw) throw std::runtime_error("boom");
            trace.push_back(sceneObject().name + ".Update");
        }
    };
    const std::pair<const char*, Flaky::Mode> cases[] = {{"a", Flaky::Note},
                                                         {"b", Flaky::Throw},
                                                         {"c", Flaky::DestroyAndThrow},
                                                         {"d", Flaky::Throw},
                                                         {"e", Flaky::Note}};
    for (const auto& [name, mode] : cases) engine->CreateObject(name).AddComponent<Flaky>().mode = mode;
    Step();
    EXPECT_EQ(Take(), (Trace{"a.Update", "e.Update"}));
    EXPECT_EQ(engine->uncaughtErrors(), 3);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "uncaught error in Flaky.Update on \"b\": boom"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "uncaught error in a component.Update: boom"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "uncaught error in Flaky.Update on \"d\": boom"));
}

// Components of a class enabled during that class's own pass join its list for the next pass, in the order
// they joined, even when they are more than the list had room for; one that leaves again before the pass ends
// (disabled or destroyed) does not run at all.
TEST_F(FrameLoopTest, ComponentsJoiningTheListBeingWalkedRunFromTheNextPass) {
    struct Joiner : Component {
        std::vector<Joiner*> wake;  // enabled by this one's next Update
        Joiner* flicker = nullptr;  // enabled, disabled and enabled again
        Joiner* leave = nullptr;    // enabled then disabled
        Joiner* vanish = nullptr;   // enabled then destroyed
        void Update() override {
            trace.push_back(sceneObject().name + ".Update");
            for (Joiner* j : std::exchange(wake, {})) j->SetEnabled(true);
            for (Joiner* j : {flicker, leave, vanish})
                if (j) j->SetEnabled(true);
            if (flicker) flicker->SetEnabled(false), flicker->SetEnabled(true);
            if (leave) leave->SetEnabled(false);
            if (vanish) engine().DestroyImmediate(vanish->sceneObject());
            flicker = leave = vanish = nullptr;
        }
    };
    // Eight sleepers start together, then leave the list; only the lead and the tail are in it when they are
    // woken, so the list grows past the room it had while the tail is still to run.
    std::vector<Joiner*> sleepers;
    for (int i = 0; i < 8; ++i)
        sleepers.push_back(&engine->CreateObject("s" + std::to_string(i)).AddComponent<Joiner>());
    Step();
    for (Joiner* j : sleepers) j->SetEnabled(false);
    Step();
    Joiner& lead = engine->CreateObject("lead").AddComponent<Joiner>();
    engine->CreateObject("tail").AddComponent<Joiner>();
    Step();
    Take();
    lead.flicker = sleepers[1];
    lead.leave = sleepers[2];
    lead.vanish = sleepers[3];
    lead.wake = {sleepers[5], sleepers[0], sleepers[7], sleepers[4], sleepers[6]};
    Step();
    EXPECT_EQ(Take(), (Trace{"lead.Update", "tail.Update"}));
    Step();
    EXPECT_EQ(Take(), (Trace{"lead.Update", "tail.Update", "s5.Update", "s0.Update", "s7.Update", "s4.Update",
                             "s6.Update", "s1.Update"}));
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

// Classes run in their stated order, then by name: neither first use nor registration order decides.
TEST_F(FrameLoopTest, ClassesDispatchByTheirOrderThenByName) {
    engine->CreateObject("z").AddComponent<ZuluTicker>();
    engine->CreateObject("a").AddComponent<AlphaTicker>();
    ASSERT_LT(ComponentType::Of<ZuluTicker>().index, ComponentType::Of<AlphaTicker>().index);
    Step();
    Take();
    Step();
    EXPECT_EQ(Take(), (Trace{"A.Update", "Z.Update", "A.OnGUI", "Z.OnGUI"}));
    ComponentType::Of<ZuluTicker>().RunsAt(-1);
    Step();
    EXPECT_EQ(Take(), (Trace{"Z.Update", "A.Update", "Z.OnGUI", "A.OnGUI"}));
    ComponentType::Of<ZuluTicker>().RunsAt(0);
}

}  // namespace
}  // namespace rc
