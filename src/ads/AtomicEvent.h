#pragma once

#include <atomic>
#include <cstddef>
#include <memory>

#include "platform/core/CallbackList.h"

namespace rc {

// An event: a callback list that anyone may subscribe to and unsubscribe from, and that only `Owner` raises.
// Subscribing and unsubscribing replace the whole list with an atomic compare-and-exchange, retried until no
// other replacement came in between, so they may run on any thread without a lock; a raise runs the list as
// it was when the raise began.
template <class Owner, class Signature>
class AtomicEvent;

template <class Owner, class... Args>
class AtomicEvent<Owner, void(Args...)> {
public:
    using List = CallbackList<void(Args...)>;
    using Handler = typename List::Handler;

    explicit AtomicEvent(List initial = {}) : list_(std::make_shared<const List>(std::move(initial))) {}
    AtomicEvent(const AtomicEvent& other) : list_(other.list_.load()) {}
    AtomicEvent& operator=(const AtomicEvent&) = delete;

    void Subscribe(const Handler& handler) {
        Replace([&](const List& current) { return current + handler; });
    }
    void Unsubscribe(const Handler& handler) {
        Replace([&](const List& current) { return current - handler; });
    }

    List Value() const { return *list_.load(); }
    std::size_t size() const { return list_.load()->size(); }

private:
    friend Owner;

    void Raise(Args... args) const {
        const std::shared_ptr<const List> snapshot = list_.load();
        snapshot->Raise(args...);
    }

    template <class Next>
    void Replace(Next next) {
        std::shared_ptr<const List> current = list_.load();
        for (;;) {
            auto replacement = std::make_shared<const List>(next(*current));
            if (list_.compare_exchange_weak(current, std::move(replacement))) return;
        }
    }

    std::atomic<std::shared_ptr<const List>> list_;
};

}  // namespace rc
