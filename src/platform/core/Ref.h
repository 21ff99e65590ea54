#pragma once

#include <type_traits>

#include "platform/core/Object.h"

namespace rc {

// A weak handle to an Object. It reads as empty once its target is destroyed, and a slot reused by a newer
// object never revives it. This is the only kind of reference to scene objects or components that may be
// kept across frames.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : id_(target ? static_cast<const Object*>(target)->Id() : ObjectId{}) {}
    Ref(T& target) : id_(static_cast<const Object&>(target).Id()) {}
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(other.Get()) {}

    T* Get() const {
        Object* o = Object::Lookup(id_);
        return o ? static_cast<T*>(o) : nullptr;
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    ObjectId Id() const { return id_; }
    void Reset() { id_ = {}; }

    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

private:
    ObjectId id_;
};

// The singleton slot of a component class: a class-wide weak reference to its live instance.
template <class T>
struct Singleton {
    static inline Ref<T> Instance;
};

}  // namespace rc
