#pragma once

#include "platform/core/Vector3.h"

namespace rc {

// A polygon corner point as the road network records it, with the marks it sets while it builds cells,
// sidewalks and cul-de-sacs. The marks start cleared.
class ZoZiVector3 {
public:
    Vector3 pos;
    bool isCorner = false;
    bool isCuldesac = false;  // a dead-end point
    bool insidePoly = false;

    ZoZiVector3(float x, float y, float z);
    explicit ZoZiVector3(Vector3 newPos);
};

}  // namespace rc
