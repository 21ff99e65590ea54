// Bullet rotates bodies and wheels through the C library's float trigonometry (btSin, btCos, btAtan2,
// btAcos, btAsin), whose last bits differ between C libraries; one such bit changes a vehicle's path a
// few seconds later. The program therefore defines these functions itself, on PortableMath, so that
// Bullet, wherever it was built, and every other caller in the process compute them the same way. A
// definition in the executable takes precedence over the C library's, for shared libraries too; the link
// asks for `sinf` up front (CMakeLists.txt) so that this file is always linked in.
#include "platform/core/PortableMath.h"

extern "C" {

float sinf(float x) {
    return rc::PortableMath::Sin(x);
}

float cosf(float x) {
    return rc::PortableMath::Cos(x);
}

// Compilers fuse a sinf and a cosf of the same argument into this.
void sincosf(float x, float* sine, float* cosine) {
    *sine = rc::PortableMath::Sin(x);
    *cosine = rc::PortableMath::Cos(x);
}

float tanf(float x) {
    return rc::PortableMath::Tan(x);
}

float atan2f(float y, float x) {
    return rc::PortableMath::Atan2(y, x);
}

float asinf(float x) {
    return rc::PortableMath::Asin(x);
}

float acosf(float x) {
    return rc::PortableMath::Acos(x);
}

}  // extern "C"
