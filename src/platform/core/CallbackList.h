#pragma once

#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <typeinfo>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Ref.h"

namespace rc {

template <class Signature>
class Callback;

// One handler of a callback list: a target object with one of its operations, or a class-wide operation.
// Two handlers are equal when they name the same target and operation. A handler whose target is an engine
// object holds it weakly and is skipped once that object is gone.
template <class... Args>
class Callback<void(Args...)> {
public:
    template <class T>
    static Callback Of(T& target, void (T::*operation)(Args...)) {
        Callback c;
        c.target_ = &target;
        c.opType_ = &typeid(operation);
        static_assert(sizeof(operation) <= sizeof(c.op_));
        std::memcpy(c.op_.data(), &operation, sizeof(operation));
        if constexpr (std::is_base_of_v<Object, T>) {
            c.weak_ = Ref<Object>(static_cast<Object*>(&target));
            c.isObject_ = true;
        }
        c.fn_ = [&target, operation](Args... args) { (target.*operation)(args...); };
        return c;
    }

    static Callback Of(void (*operation)(Args...)) {
        Callback c;
        c.opType_ = &typeid(operation);
        std::memcpy(c.op_.data(), &operation, sizeof(operation));
        c.fn_ = operation;
        return c;
    }

    // A handler from any callable; equal only to its own copies.
    static Callback FromFunction(std::function<void(Args...)> fn) {
        static unsigned long long next = 0;
        Callback c;
        c.opType_ = &typeid(Callback);
        const unsigned long long id = ++next;
        std::memcpy(c.op_.data(), &id, sizeof(id));
        c.fn_ = std::move(fn);
        return c;
    }

    bool Alive() const { return !isObject_ || static_cast<bool>(weak_); }
    void operator()(Args... args) const { fn_(args...); }

    friend bool operator==(const Callback& a, const Callback& b) {
        return a.target_ == b.target_ && *a.opType_ == *b.opType_ && a.op_ == b.op_;
    }

private:
    const void* target_ = nullptr;
    const std::type_info* opType_ = &typeid(void);
    std::array<unsigned char, 2 * sizeof(void*)> op_{};
    Ref<Object> weak_;
    bool isObject_ = false;
    std::function<void(Args...)> fn_;
};

// An ordered, immutable list of handlers. Adding yields a new list with the handler appended (a handler may
// stand twice); removing yields a new list without the last equal entry. A raise runs the list as it was when
// the raise began; an error raised by a handler ends the raise and passes to the raiser.
template <class Signature>
class CallbackList;

template <class... Args>
class CallbackList<void(Args...)> {
public:
    using Handler = Callback<void(Args...)>;

    CallbackList() = default;

    CallbackList operator+(const Handler& h) const {
        auto next = std::make_shared<std::vector<Handler>>(items_ ? *items_ : std::vector<Handler>{});
        next->push_back(h);
        return CallbackList(std::move(next));
    }

    CallbackList operator-(const Handler& h) const {
        if (!items_) return *this;
        for (std::size_t i = items_->size(); i-- > 0;) {
            if (!((*items_)[i] == h)) continue;
            auto next = std::make_shared<std::vector<Handler>>(*items_);
            next->erase(next->begin() + static_cast<std::ptrdiff_t>(i));
            return CallbackList(std::move(next));
        }
        return *this;
    }

    CallbackList& operator+=(const Handler& h) { return *this = *this + h; }
    CallbackList& operator-=(const Handler& h) { return *this = *this - h; }

    void Raise(Args... args) const {
        const auto snapshot = items_;
        if (!snapshot) return;
        for (const Handler& h : *snapshot)
            if (h.Alive()) h(args...);
    }

    std::size_t size() const { return items_ ? items_->size() : 0; }
    bool empty() const { return size() == 0; }

private:
    explicit CallbackList(std::shared_ptr<const std::vector<Handler>> items) : items_(std::move(items)) {}
    std::shared_ptr<const std::vector<Handler>> items_;
};

}  // namespace rc
