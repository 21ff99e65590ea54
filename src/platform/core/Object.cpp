#include "platform/core/Object.h"

#include <vector>

namespace rc {

namespace {

// Slots are reused through a free list; a slot's generation rises each time it is freed, so an old handle to
// a reused slot no longer matches. Everything runs on the main thread.
struct ObjectTable {
    std::vector<Object*> objects{nullptr};
    std::vector<uint32_t> generations{0};
    std::vector<uint32_t> freeSlots;
    std::size_t live = 0;

    ObjectId Take(Object* o) {
        uint32_t index;
        if (!freeSlots.empty()) {
            index = freeSlots.back();
            freeSlots.pop_back();
            objects[index] = o;
        } else {
            index = static_cast<uint32_t>(objects.size());
            objects.push_back(o);
            generations.push_back(1);
        }
        ++live;
        return {index, generations[index]};
    }

    void Release(ObjectId id) {
        objects[id.index] = nullptr;
        ++generations[id.index];
        freeSlots.push_back(id.index);
        --live;
    }
};

ObjectTable& Table() {
    static ObjectTable table;
    return table;
}

}  // namespace

Object::Object() : id_(Table().Take(this)) {}

Object::Object(const Object&) : id_(Table().Take(this)) {}

Object::~Object() {
    Table().Release(id_);
}

Object* Object::Lookup(ObjectId id) {
    const ObjectTable& t = Table();
    if (id.index == 0 || id.index >= t.objects.size() || t.generations[id.index] != id.generation)
        return nullptr;
    return t.objects[id.index];
}

std::size_t Object::LiveCount() {
    return Table().live;
}

}  // namespace rc
