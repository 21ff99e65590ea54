#pragma once

#include "platform/core/Vector3.h"

namespace rc {

// A half-line from an origin along a direction (normalised on construction; a zero direction stays zero).
struct Ray {
    Vector3 origin;
    Vector3 direction;
    Ray() = default;
    Ray(Vector3 o, Vector3 d) : origin(o), direction(d.Normalized()) {}
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace rc
