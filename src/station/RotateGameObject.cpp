#include "station/RotateGameObject.h"

#include "platform/scene/SceneObject.h"
#include "platform/scene/Time.h"

namespace rc {

namespace {
constexpr float kRadToDeg = 57.29578f;
}

void RotateGameObject::Settings(SettingList<RotateGameObject>& s) {
    s.Add("rot_speed_x", &RotateGameObject::rot_speed_x)
        .Add("rot_speed_y", &RotateGameObject::rot_speed_y)
        .Add("rot_speed_z", &RotateGameObject::rot_speed_z)
        .Add("local", &RotateGameObject::local);
}

void RotateGameObject::FixedUpdate() {
    const float step = time().fixedDeltaTime;
    if (local) {
        // The world up direction's components taken as an axis of the object's own frame: for an upright
        // object, its own vertical axis.
        transform().Rotate(transform().up(), rot_speed_x * step * kRadToDeg, Space::Self);
    } else {
        transform().Rotate(Vector3(rot_speed_x * step, rot_speed_y * step, rot_speed_z * step), Space::World);
    }
}

}  // namespace rc
