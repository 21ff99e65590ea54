/*
 * Converts points between world, camera, viewport and screen space. A viewport runs from 0 to 1
 * across pixelRect, and screen points are pixels of the target; the z of both is the depth in
 * front of the camera, in world units. The longer conversions are chains of the shorter ones, and
 * the matrices are built anew from the transform and the fields on each call, so changes apply at
 * once. Enabling and disabling the component adds it to the RenderSystem and removes it.
 */
#include "platform/scene/Camera.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Mathf.h"
#include "platform/scene/Engine.h"
#include "platform/scene/RenderSystem.h"
#include "platform/scene/RenderTexture.h"

namespace rc {

void Camera::Settings(SettingList<Camera>& s) {
    s.Add("fieldOfView", &Camera::fieldOfView)
        .Add("nearClipPlane", &Camera::nearClipPlane)
        .Add("farClipPlane", &Camera::farClipPlane)
        .Add("orthographic", &Camera::orthographic)
        .Add("orthographicSize", &Camera::orthographicSize)
        .Add("backgroundColor", &Camera::backgroundColor)
        .Add("clearFlags", &Camera::clearFlags)
        .Add("depth", &Camera::depth)
        .Add("cullingMask", &Camera::cullingMask);
}

Camera* Camera::main(Engine& engine) {
    for (SceneObject* o : engine.FindObjectsWithTag("MainCamera"))
        for (Camera* c : o->GetComponents<Camera>())
            if (c->enabled()) return c;
    return nullptr;
}

std::vector<Camera*> Camera::allCameras(Engine& engine) {
    return RenderSystem::Of(engine).cameras();
}

std::pair<int, int> Camera::targetSize() const {
    if (targetTexture) return {targetTexture->width(), targetTexture->height()};
    const Screen& screen = engine().screen;
    // At least one pixel each way, so SetPixelRect does not divide by a zero screen size.
    return {std::max(screen.width, 1), std::max(screen.height, 1)};
}

// Clamps the edges rather than the size, so a part outside the target is cut off: x -0.25 with
// width 0.75 on a target 800 wide gives x 0 and width 400.
Rect Camera::pixelRect() const {
    const auto [w, h] = targetSize();
    const float x0 = Mathf::Clamp01(rect.x), y0 = Mathf::Clamp01(rect.y);
    const float x1 = Mathf::Clamp01(rect.xMax()), y1 = Mathf::Clamp01(rect.yMax());
    return {x0 * w, y0 * h, std::max(x1 - x0, 0.0f) * w, std::max(y1 - y0, 0.0f) * h};
}

// Stores fractions of the current target, so the area scales if the target's size changes. On 800
// pixels, x 200 and width 400 become 0.25 and 0.5. Clamping is left to pixelRect.
void Camera::SetPixelRect(Rect pixels) {
    const auto [w, h] = targetSize();
    rect = {pixels.x / w, pixels.y / h, pixels.width / w, pixels.height / h};
}

int Camera::pixelWidth() const {
    return Mathf::RoundToInt(pixelRect().width);
}

int Camera::pixelHeight() const {
    return Mathf::RoundToInt(pixelRect().height);
}

// A value from SetAspect wins over the shape of the pixel area. An empty area counts as square,
// which avoids a division by zero.
float Camera::aspect() const {
    if (aspect_) return *aspect_;
    const Rect r = pixelRect();
    return r.width > 0 && r.height > 0 ? r.width / r.height : 1.0f;
}

void Camera::SetAspect(float value) {
    // Written as a negation so that NaN, which fails every comparison, is refused as well.
    if (!(value > 0) || !std::isfinite(value)) {
        Log::Error("Camera on \"" + sceneObject().name + "\": aspect " + std::to_string(value) +
                   " is refused; it must be positive");
        return;
    }
    aspect_ = value;
}

// The inverse of cameraToWorldMatrix: the move is undone first, then the rotation. Both leave out
// the object's scale, so depths stay in world units.
Matrix4x4 Camera::worldToCameraMatrix() const {
    return Matrix4x4::Rotate(Quaternion::Inverse(transform().rotation())) *
           Matrix4x4::Translate(-transform().position());
}

Matrix4x4 Camera::cameraToWorldMatrix() const {
    return Matrix4x4::TRS(transform().position(), transform().rotation(), Vector3::One());
}

Matrix4x4 Camera::projectionMatrix() const {
    const float a = aspect();
    // `orthographicSize` is half the height of the view: size 5 at aspect 1.5 shows 10 units by
    // 15.
    if (orthographic)
        return Matrix4x4::Ortho(-orthographicSize * a, orthographicSize * a, -orthographicSize,
                                orthographicSize, nearClipPlane, farClipPlane);
    return Matrix4x4::Perspective(fieldOfView, a, nearClipPlane, farClipPlane);
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    const Vector3 view = worldToCameraMatrix().MultiplyPoint3x4(world);
    const Vector4 clip = projectionMatrix() * Vector4(view.x, view.y, view.z, 1);
    // A point in the camera's own plane (w = 0) has no projection; it is left undivided.
    const float w = clip.w != 0 ? clip.w : 1.0f;
    // Maps -1..1 to 0..1, so 0.5 becomes 0.75. z is the camera depth, not the projected one, and
    // is negative behind the camera.
    return {(clip.x / w + 1) / 2, (clip.y / w + 1) / 2, view.z};
}

Vector3 Camera::ViewportToCameraPoint(Vector3 viewport) const {
    // Unproject the point on the near and the far plane and take the one at the asked depth on the line
    // between them; that line is a ray from the eye in perspective and parallel to the view in orthographic.
    const Matrix4x4 inverse = projectionMatrix().inverse();
    const float nx = viewport.x * 2 - 1, ny = viewport.y * 2 - 1;
    const Vector3 nearPoint = inverse.MultiplyPoint({nx, ny, -1});
    const Vector3 farPoint = inverse.MultiplyPoint({nx, ny, 1});
    const float span = farPoint.z - nearPoint.z;
    // The share of the way from near to far: with planes at 1 and 101, depth 51 gives 0.5. It is
    // not clamped, so depths outside the planes extend the line. Without a span the near point is
    // used.
    const float t = span != 0 ? (viewport.z - nearPoint.z) / span : 0.0f;
    return nearPoint + (farPoint - nearPoint) * t;
}

Vector3 Camera::ViewportToWorldPoint(Vector3 viewport) const {
    return cameraToWorldMatrix().MultiplyPoint3x4(ViewportToCameraPoint(viewport));
}

// An area without width or height gives 0 on that axis instead of dividing by zero.
Vector3 Camera::ScreenToViewportPoint(Vector3 screen) const {
    const Rect r = pixelRect();
    return {r.width > 0 ? (screen.x - r.x) / r.width : 0.0f,
            r.height > 0 ? (screen.y - r.y) / r.height : 0.0f, screen.z};
}

Vector3 Camera::ViewportToScreenPoint(Vector3 viewport) const {
    const Rect r = pixelRect();
    return {r.x + viewport.x * r.width, r.y + viewport.y * r.height, viewport.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

// Starts on the near plane, not at the eye. Taking two depths at the same viewport position gives
// the right direction in both perspective and orthographic projection.
Ray Camera::ViewportPointToRay(Vector3 viewport) const {
    const Vector3 nearPoint = ViewportToWorldPoint({viewport.x, viewport.y, nearClipPlane});
    const Vector3 farPoint = ViewportToWorldPoint({viewport.x, viewport.y, farClipPlane});
    return Ray(nearPoint, farPoint - nearPoint);
}

Ray Camera::ScreenPointToRay(Vector3 screen) const {
    return ViewportPointToRay(ScreenToViewportPoint(screen));
}

void Camera::Render() {
    RenderSystem::Of(engine()).RenderCamera(*this);
}

void Camera::OnEnable() {
    RenderSystem::Of(engine()).AddCamera(*this);
}

void Camera::OnDisable() {
    RenderSystem::Of(engine()).RemoveCamera(*this);
}

}  // namespace rc
