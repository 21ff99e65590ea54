/*
 * Both constructors set only the position; the marks stay false.
 */
#include "designer/ZoZiVector3.h"

namespace rc {

ZoZiVector3::ZoZiVector3(float x, float y, float z) : pos(x, y, z) {}

ZoZiVector3::ZoZiVector3(Vector3 newPos) : pos(newPos) {}

}  // namespace rc
