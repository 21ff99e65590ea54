#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "ads/AtomicEvent.h"

namespace rc {
namespace {

struct Owner {
    using Event = AtomicEvent<Owner, void()>;
    Event event;
    void Raise() const { event.Raise(); }
};

TEST(AtomicEventTest, ConcurrentSubscriptionsAreNeitherLostNorDoubled) {
    constexpr int kThreads = 4;
    constexpr int kPerThread = 150;
    Owner owner;
    int raised = 0;
    // Handlers are made up front: making them is not meant to be thread-safe, subscribing is.
    std::vector<std::vector<Owner::Event::Handler>> handlers(kThreads);
    for (auto& mine : handlers)
        for (int i = 0; i < kPerThread; ++i)
            mine.push_back(Owner::Event::Handler::FromFunction([&raised] { ++raised; }));

    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (const auto& h : handlers[t]) owner.event.Subscribe(h);
            // Every other one leaves again, so removals race with additions too.
            for (std::size_t i = 0; i < handlers[t].size(); i += 2) owner.event.Unsubscribe(handlers[t][i]);
        });
    for (auto& th : threads) th.join();

    EXPECT_EQ(owner.event.size(), static_cast<std::size_t>(kThreads * kPerThread / 2));
    owner.Raise();
    EXPECT_EQ(raised, kThreads * kPerThread / 2);
}

}  // namespace
}  // namespace rc
