#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/core/Quaternion.h"
#include "platform/core/Vector3.h"

namespace rc {

// Comparisons of what the physics world last gave Bullet with what the scene holds now, on the values' bits:
// exact, a NaN equal to itself, and cheap in unoptimised builds too (no copies, no calls once inlined).

// Bitwise equality of whole words, free of branches.
inline bool SameWords(const void* a, const void* b, std::size_t bytes) {
    uint32_t difference = 0;
    for (std::size_t i = 0; i < bytes; i += 4) {
        uint32_t x, y;
        std::memcpy(&x, static_cast<const std::byte*>(a) + i, 4);
        std::memcpy(&y, static_cast<const std::byte*>(b) + i, 4);
        difference |= x ^ y;
    }
    return difference == 0;
}

template <class T>
bool Same(const T& a, const T& b) {
    static_assert(sizeof(T) % 4 == 0);
    return SameWords(&a, &b, sizeof(T));
}

inline uint32_t Bits(float f) {
    return __builtin_bit_cast(uint32_t, f);
}

inline bool Same(const Vector3& a, const Vector3& b) {
    return ((Bits(a.x) ^ Bits(b.x)) | (Bits(a.y) ^ Bits(b.y)) | (Bits(a.z) ^ Bits(b.z))) == 0;
}

inline bool Same(const Quaternion& a, const Quaternion& b) {
    return ((Bits(a.x) ^ Bits(b.x)) | (Bits(a.y) ^ Bits(b.y)) | (Bits(a.z) ^ Bits(b.z)) |
            (Bits(a.w) ^ Bits(b.w))) == 0;
}

// Equal, with NaN equal to NaN, so that a bad setting is applied (and logged) once, not every step.
inline bool SameSetting(float a, float b) {
    return Same(a, b) || a == b;
}

inline bool SamePose(Vector3 p, Quaternion q, Vector3 p2, Quaternion q2) {
    return Same(p, p2) && Same(q, q2);
}

}  // namespace rc
