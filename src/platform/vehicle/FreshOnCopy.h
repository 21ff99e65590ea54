#pragma once

namespace rc {

// A member that a copy of its owner does not take over: the copy starts from a default-made value. The
// vehicle components keep their Bullet objects in one, so that a copy (Instantiate) holds no Bullet state
// and builds its own when it runs.
template <class T>
class FreshOnCopy {
public:
    FreshOnCopy() = default;
    FreshOnCopy(const FreshOnCopy&) {}
    FreshOnCopy& operator=(const FreshOnCopy&) {
        value = T{};
        return *this;
    }

    T value{};
};

}  // namespace rc
