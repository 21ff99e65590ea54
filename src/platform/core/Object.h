#pragma once

#include <cstdint>
#include <string>

namespace rc {

// A weak identity: a slot of the object table plus the generation that slot had when the object took it.
struct ObjectId {
    uint32_t index = 0;  // 0 is never a live slot
    uint32_t generation = 0;
    friend bool operator==(ObjectId, ObjectId) = default;
};

// Base of everything a Ref can point at (scene objects and components). Each object holds one slot of the
// process-wide object table for its lifetime; a copy is a new object with a slot of its own.
class Object {
public:
    virtual ~Object();
    ObjectId Id() const { return id_; }
    // How a setting that refers to this object shows it.
    virtual std::string ReferenceName() const { return "Object"; }

    // The live object in a slot, or nullptr when the slot was freed or reused since `id` was taken.
    static Object* Lookup(ObjectId id);
    // Number of live objects in the process (diagnostics and leak checks in tests).
    static std::size_t LiveCount();

protected:
    Object();
    Object(const Object&);
    Object& operator=(const Object&) { return *this; }  // identity is never copied

private:
    ObjectId id_;
};

}  // namespace rc
