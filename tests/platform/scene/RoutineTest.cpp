/*
 * Runs coroutines and delayed calls on a component and checks when they advance, stop and fail.
 * Tests start them on a Host by name and drive the engine with Step, at 60 frames a second unless
 * told otherwise, so Step(60) is one second. The counters in Host, or a local list or string,
 * record what ran.
 */
#include <gtest/gtest.h>

#include "support/EngineFixture.h"

namespace rc {
namespace {

struct Host : Component {
    int ticks = 0;
    int invoked = 0;
    // Has no end of its own, so it runs until it is stopped by name or its object is deactivated
    // or destroyed. It uses the host's members after each wait.
    Routine Ticker(double every) {
        while (true) {
            co_await WaitForSeconds(every);
            ++ticks;
        }
    }
};

class RoutineTest : public testing::EngineFixture {
protected:
    Host& MakeHost(const char* name = "host") { return engine->CreateObject(name).AddComponent<Host>(); }
};

// After one second the tick has fired and the two-second call is still waiting. Scale 0 adds ten
// unscaled seconds and no scaled ones; then 30 frames at scale 2 add one scaled second, which
// brings both to their 2.0 s mark.
TEST_F(RoutineTest, WaitsCountScaledTimeAndFreezeAtTimeScaleZero) {
    Host& h = MakeHost();
    h.StartRoutine("tick", h.Ticker(1.0));
    h.Invoke("once", 2.0, [&] { ++h.invoked; });
    Step(60);
    EXPECT_EQ(h.ticks, 1);
    EXPECT_EQ(h.invoked, 0);

    engine->time.timeScale = 0;
    Step(600);  // ten real seconds
    EXPECT_EQ(h.ticks, 1);
    EXPECT_EQ(h.invoked, 0);
    EXPECT_NEAR(engine->time.unscaledTime, 11.0, 1e-6);

    engine->time.timeScale = 2;
    Step(30);  // half a real second is one scaled second
    EXPECT_EQ(h.ticks, 2);
    EXPECT_EQ(h.invoked, 1);
}

TEST_F(RoutineTest, DeactivationAndDestroyEndRoutinesButDisablingDoesNot) {
    Host& h = MakeHost();
    h.StartRoutine("tick", h.Ticker(0.1));
    h.SetEnabled(false);
    Step(60);
    EXPECT_EQ(h.ticks, 10);
    EXPECT_EQ(h.RunningRoutines("tick"), 1);

    h.sceneObject().SetActive(false);
    EXPECT_EQ(h.RunningRoutines("tick"), 0);
    h.sceneObject().SetActive(true);
    Step(60);
    EXPECT_EQ(h.ticks, 10);  // deactivation ended it for good

    h.StartRoutine("tick", h.Ticker(0.1));
    // `h` is a plain reference and dangles once the object is gone, so the check goes through a
    // Ref, which turns false.
    Ref<Host> alive(h);
    engine->Destroy(h.sceneObject());
    Step(60);
    EXPECT_FALSE(alive);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(RoutineTest, StopByNameLeavesOtherRoutinesRunning) {
    Host& h = MakeHost();
    int other = 0;
    h.StartRoutine("tick", h.Ticker(0.1));
    // The counter is a parameter, not a capture. Captures live in the lambda object, a temporary
    // that is gone before the first resume, while parameters are kept in the coroutine frame.
    h.StartRoutine("other", [](int& n) -> Routine {
        for (;;) {
            co_await NextFrame();
            ++n;
        }
    }(other));
    Step(6);
    h.StopRoutine("tick");
    const int ticksAtStop = h.ticks;
    Step(30);
    EXPECT_EQ(h.ticks, ticksAtStop);
    // One count a frame over 6 + 30 frames, so stopping "tick" did not cost a single one.
    EXPECT_EQ(other, 36);
}

TEST_F(RoutineTest, ARoutineMayStopItselfAndStartItsSuccessor) {
    Host& h = MakeHost();
    // The pattern of a label animation: each pass waits, then starts the next pass under the same name.
    struct Chain {
        static Routine Pass(Host& host) {
            co_await WaitForSeconds(1);
            ++host.ticks;
            // The stop goes by name, so it comes before the successor takes that name. The body
            // still runs on to the start below.
            host.StopRoutine("pass");
            // Through a pointer: Clang takes a coroutine that starts itself for endless recursion.
            Routine (*const next)(Host&) = &Pass;
            host.StartRoutine("pass", next(host));
        }
    };
    h.StartRoutine("pass", Chain::Pass(h));
    // Five passes of one second each; the sixth is waiting, which is the one routine still
    // counted.
    Step(60 * 5);
    EXPECT_EQ(h.ticks, 5);
    EXPECT_EQ(h.RunningRoutines("pass"), 1);
}

// The inner waits end at 0.5, 1.0 and 1.5 s, all within the two seconds stepped. The first returns
// normally, the second throws into the catch block, and the third escapes, which ends the outer
// routine and is logged under its name.
TEST_F(RoutineTest, NestedRoutinesRunInsideTheirCallerAndPassErrorsUp) {
    Host& h = MakeHost();
    std::vector<std::string> steps;
    struct Inner {
        static Routine Run(std::vector<std::string>& s, bool fail) {
            s.push_back("inner begins");
            co_await WaitForSeconds(0.5);
            if (fail) throw std::runtime_error("inner failed");
            s.push_back("inner ends");
        }
    };
    auto outer = [](std::vector<std::string>& s) -> Routine {
        co_await Inner::Run(s, false);
        s.push_back("outer resumes");
        try {
            co_await Inner::Run(s, true);
        } catch (const std::exception& e) {
            s.push_back(e.what());
        }
        co_await Inner::Run(s, true);
        s.push_back("never");
    };
    h.StartRoutine("outer", outer(steps));
    Step(120);
    EXPECT_EQ(steps, (std::vector<std::string>{"inner begins", "inner ends", "outer resumes", "inner begins",
                                               "inner failed", "inner begins"}));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "routine outer failed: inner failed"));
    EXPECT_EQ(h.RunningRoutines("outer"), 0);
}

TEST_F(RoutineTest, WaitUntilPollsAfterUpdate) {
    Host& h = MakeHost();
    bool ready = false;
    h.StartRoutine("wait", [](bool& r, Host& host) -> Routine {
        co_await WaitUntil([&r] { return r; });
        ++host.ticks;
    }(ready, h));
    Step(5);
    EXPECT_EQ(h.ticks, 0);
    ready = true;
    // A single frame is enough: the condition is polled and the body resumed within the same step.
    Step();
    EXPECT_EQ(h.ticks, 1);
}

TEST_F(RoutineTest, DelayedCallsAreCancelledByNameAndLostWithTheirObject) {
    Host& a = MakeHost("a");
    Host& b = MakeHost("b");
    // The amounts 1 and 10 tell the calls apart: a total of 10 means that "y" ran and "x" did not.
    a.Invoke("x", 0.5, [&] { a.invoked += 1; });
    a.Invoke("y", 0.5, [&] { a.invoked += 10; });
    b.Invoke("x", 0.5, [&] { ++b.invoked; });
    a.CancelInvoke("x");
    EXPECT_FALSE(a.IsInvoking("x"));
    EXPECT_TRUE(a.IsInvoking("y"));
    engine->Destroy(b.sceneObject());
    Step(60);
    EXPECT_EQ(a.invoked, 10);

    // Calls due in the same frame run earliest first.
    std::string order;
    a.Invoke("late", 0.2, [&] { order += "late "; });
    a.Invoke("early", 0.1, [&] { order += "early "; });
    // One long frame of 0.25 s makes both calls due together. "late" was registered first, so
    // running in order of registration would fail.
    Step(1, 0.25);
    EXPECT_EQ(order, "early late ");
}

}  // namespace
}  // namespace rc
