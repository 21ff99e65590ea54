#include "designer/DesignCameraControl.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Quaternion.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Transform.h"

namespace rc {

void DesignCameraControl::Settings(SettingList<DesignCameraControl>& s) {
    s.Add("panSpeed", &DesignCameraControl::panSpeed)
        .Add("rotateSpeed", &DesignCameraControl::rotateSpeed)
        .Add("dragPanSpeed", &DesignCameraControl::dragPanSpeed)
        .Add("zoomSpeed", &DesignCameraControl::zoomSpeed)
        .Add("minHeight", &DesignCameraControl::minHeight);
}

void DesignCameraControl::Update() {
    const Camera* camera = GetComponent<Camera>();
    if (camera && !camera->enabled()) return;
    const InputState& in = input();
    const float dt = time().deltaTime;
    Transform& t = transform();

    float turn = 0;
    if (in.GetKey("Q")) turn -= 1;
    if (in.GetKey("E")) turn += 1;
    if (turn != 0 && std::isfinite(rotateSpeed))
        t.SetRotation(Quaternion::AngleAxis(turn * rotateSpeed * dt, Vector3::Up()) * t.rotation());

    // "Forward" on the ground is where the top of the screen points: the view direction flattened, or the
    // camera's up for a view straight down.
    Vector3 ahead = t.forward();
    ahead.y = 0;
    if (ahead.SqrMagnitude() < 1e-6f) {
        ahead = t.up();
        ahead.y = 0;
    }
    ahead = ahead.Normalized();
    const Vector3 right = Vector3::Cross(Vector3::Up(), ahead);
    Vector3 move;
    if (in.GetKey("W")) move += ahead;
    if (in.GetKey("S")) move -= ahead;
    if (in.GetKey("D")) move += right;
    if (in.GetKey("A")) move -= right;
    if (move.SqrMagnitude() > 0 && std::isfinite(panSpeed))
        t.SetPosition(t.position() + move.Normalized() * (panSpeed * dt));

    // The ground follows the drag: the camera moves against it.
    if (in.GetMouseButton(2) && std::isfinite(dragPanSpeed)) {
        const Vector3 pull = (right * in.GetAxis("Mouse X") + ahead * in.GetAxis("Mouse Y")) * -dragPanSpeed;
        if (pull.SqrMagnitude() > 0) t.SetPosition(t.position() + pull);
    }
    const float wheel = in.GetAxis("Mouse ScrollWheel");
    if (wheel != 0 && std::isfinite(zoomSpeed) && std::isfinite(minHeight)) {
        Vector3 to = t.position() + t.forward() * (wheel * zoomSpeed);
        const float from = t.position().y;
        if (to.y < minHeight && to.y < from) {
            // Going down stops at the lowest height (where it is already, when it is there or below).
            to = Vector3::Lerp(t.position(), to, from > minHeight ? (from - minHeight) / (from - to.y) : 0);
        }
        t.SetPosition(to);
    }
}

}  // namespace rc
