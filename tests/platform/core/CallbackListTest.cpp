/*
 * Pins down how CallbackList behaves as a value: adding or removing yields another list, and a
 * raise calls the handlers in the order they were added. Listeners append to one shared string, so
 * a test reads both who was called and in which sequence.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "platform/core/CallbackList.h"

namespace rc {
namespace {

std::string calls;

struct Listener {
    std::string id;
    void Hear(int v) { calls += id + std::to_string(v) + " "; }
    void Other(int) { calls += id + "other "; }
};

void Global(int v) {
    calls += "g" + std::to_string(v) + " ";
}

using List = CallbackList<void(int)>;
using H = List::Handler;

class CallbackListTest : public ::testing::Test {
protected:
    // The string outlives each test, so leftovers would otherwise leak into the next one.
    void SetUp() override { calls.clear(); }
    Listener a{"a"}, b{"b"};
};

TEST_F(CallbackListTest, AddingAndRemovingYieldNewLists) {
    List empty;
    List one = empty + H::Of(a, &Listener::Hear);
    List two = one + H::Of(&Global);
    EXPECT_EQ(empty.size(), 0u);
    EXPECT_EQ(one.size(), 1u);
    two.Raise(1);
    EXPECT_EQ(calls, "a1 g1 ");
    // Removing an absent handler changes nothing; same target with another operation is a different handler.
    EXPECT_EQ((two - H::Of(a, &Listener::Other)).size(), 2u);
    EXPECT_EQ((two - H::Of(b, &Listener::Hear)).size(), 2u);
}

TEST_F(CallbackListTest, RemovingAHandlerThatStandsTwiceTakesTheLastOne) {
    List l = List() + H::Of(a, &Listener::Hear) + H::Of(b, &Listener::Hear) + H::Of(a, &Listener::Hear);
    // The list is a, b, a. Dropping the last a prints a0 b0, where dropping the first would print
    // b0 a0.
    l -= H::Of(a, &Listener::Hear);
    l.Raise(0);
    EXPECT_EQ(calls, "a0 b0 ");
    l -= H::Of(a, &Listener::Hear);
    calls.clear();
    l.Raise(0);
    EXPECT_EQ(calls, "b0 ");
}

TEST_F(CallbackListTest, ARaiseRunsTheListAsItWasWhenItBegan) {
    List l;
    // The handler edits the list being raised: b, added meanwhile, first hears the 6, and a,
    // removed meanwhile, still hears the 5.
    l += H::FromFunction([&](int) {
        calls += "first ";
        l += H::Of(b, &Listener::Hear);
        l -= H::Of(a, &Listener::Hear);
    });
    l += H::Of(a, &Listener::Hear);
    l.Raise(5);
    EXPECT_EQ(calls, "first a5 ");
    calls.clear();
    l.Raise(6);
    EXPECT_EQ(calls, "first b6 ");
}

TEST_F(CallbackListTest, AnErrorEndsTheRaiseAndReachesTheRaiser) {
    List l = List() + H::Of(a, &Listener::Hear) +
             H::FromFunction([](int) { throw std::runtime_error("x"); }) + H::Of(b, &Listener::Hear);
    EXPECT_THROW(l.Raise(2), std::runtime_error);
    EXPECT_EQ(calls, "a2 ");
}

}  // namespace
}  // namespace rc
