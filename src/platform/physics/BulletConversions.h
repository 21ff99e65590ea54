#pragma once

#include <btBulletDynamicsCommon.h>

#include "platform/core/Quaternion.h"
#include "platform/core/Vector3.h"

namespace rc {

// Our vectors and rotations and Bullet's share the same component formulas (only the axis names differ), so
// conversions copy components as they are.
inline btVector3 ToBullet(Vector3 v) {
    return {v.x, v.y, v.z};
}
inline btQuaternion ToBullet(Quaternion q) {
    return {q.x, q.y, q.z, q.w};
}
inline btTransform ToBullet(Vector3 position, Quaternion rotation) {
    return btTransform(ToBullet(rotation), ToBullet(position));
}
inline Vector3 FromBullet(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline Quaternion FromBullet(const btQuaternion& q) {
    return {q.x(), q.y(), q.z(), q.w()};
}

}  // namespace rc
