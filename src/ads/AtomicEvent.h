#pragma once

#include <atomic>
#include <cstddef>
#include <memory>

#include "platform/core/CallbackList.h"

namespace rc {

// An event: a callback list that anyone may subscribe to and unsubscribe from, and that only `Owner` raises.
// Subscribing and unsubscribing replace the whole list with an atomic compare-and-exchange, retried until no
// other replacement came in between, so they may run on any thread; a raise runs the list as it was when the
// raise began. The list is reached only through the atomic shared_ptr operations (std::atomic_load and its
// kin), which every standard library has, where std::atomic<std::shared_ptr> is missing from some (libc++
// 14).
template <class Owner, class Signature>
class AtomicEvent;

template <class Owner, class... Args>
class AtomicEvent<Owner, void(Args...)> {
public:
    using List = CallbackList<void(Args...)>;
    using Handler = typename List::Handler;

    explicit AtomicEvent(List initial = {}) : list_(std::make_shared<const List>(std::move(initial))) {}
    AtomicEvent(const AtomicEvent& other) : list_(std::atomic_load(&other.list_)) {}
    AtomicEvent& operator=(const AtomicEvent&) = delete;

    void Subscribe(const Handler& handler) {
        Replace([&](const List& current) { return current + handler; });
    }
    void Unsubscribe(const Handler& handler) {
        Replace([&](const List& current) { return current - handler; });
    }

    List Value() const { return *std::atomic_load(&list_); }
    std::size_t size() const { return std::atomic_load(&list_)->size(); }

private:
    friend Owner;

    void Raise(Args... args) const {
        const std::shared_ptr<const List> snapshot = std::atomic_load(&list_);
        snapshot->Raise(args...);
    }

    template <class Next>
    void Replace(Next next) {
        std::shared_ptr<const List> current = std::atomic_load(&list_);
        for (;;) {
            auto replacement = std::make_shared<const List>(next(*current));
            if (std::atomic_compare_exchange_weak(&list_, &current, std::move(replacement))) return;
        }
    }

    std::shared_ptr<const List> list_;
};

}  // namespace rc
