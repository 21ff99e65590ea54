#pragma once

#include <stdexcept>
#include <string>

#include "platform/core/Ref.h"

namespace rc {

// The target of a scene reference that the scene must set. A missing one is a configuration error: it is
// thrown, so the engine logs it against the hook (or the button) that needed it and the frame goes on.
template <class T>
T& Need(const Ref<T>& ref, const char* owner, const char* field) {
    if (T* t = ref.Get()) return *t;
    throw std::runtime_error(std::string(owner) + "." + field + " is not set");
}

}  // namespace rc
