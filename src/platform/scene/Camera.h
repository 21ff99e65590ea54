#pragma once

#include <array>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/EnumName.h"
#include "platform/core/Matrix4x4.h"
#include "platform/core/Ray.h"
#include "platform/core/Rect.h"
#include "platform/core/Vector3.h"
#include "platform/scene/Component.h"

namespace rc {

class Engine;
class RenderTexture;

// What a camera does to its image before it draws: fill it with the sky (its background colour when there is
// no sky to draw), with the background colour, clear only depth, or nothing.
enum class CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };
constexpr auto NamesOf(CameraClearFlags) {
    return std::array{EnumName<CameraClearFlags>{CameraClearFlags::Skybox, "Skybox"},
                      EnumName<CameraClearFlags>{CameraClearFlags::SolidColor, "SolidColor"},
                      EnumName<CameraClearFlags>{CameraClearFlags::Depth, "Depth"},
                      EnumName<CameraClearFlags>{CameraClearFlags::Nothing, "Nothing"}};
}

// A view of the scene from its object's position, looking along its forward axis, drawn into its target
// texture or, without one, into the screen. Enabled cameras on active objects render every frame in the
// render phase, in order of `depth`; after each, OnPostRender runs on the components of its object.
//
// Coordinates: screen points are pixels of the target with y up from the bottom-left corner; viewport points
// are fractions 0..1 of the camera's pixel rectangle; in both, z is the distance along the camera's forward
// axis from the camera. The transform's scale does not affect the view.
class Camera final : public Component {
public:
    float fieldOfView = 60;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    bool orthographic = false;
    float orthographicSize = 5;  // half the view's height in world units
    Color backgroundColor = Color::FromBytes(49, 77, 121);
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    float depth = 0;        // render order: lower first
    int cullingMask = -1;   // layers drawn
    Rect rect{0, 0, 1, 1};  // the part of the target drawn into, as fractions (bottom-left origin)
    std::shared_ptr<RenderTexture> targetTexture;  // none: the screen

    static void Settings(SettingList<Camera>& s);

    // The first enabled camera on an active object tagged "MainCamera" (objects in creation order), or
    // nullptr.
    static Camera* main(Engine& engine);
    // Enabled cameras on active objects, in render order.
    static std::vector<Camera*> allCameras(Engine& engine);

    // Width / height: set by SetAspect until ResetAspect, else that of the pixel rectangle.
    float aspect() const;
    // A value that is not positive and finite is refused with an error.
    void SetAspect(float value);
    void ResetAspect() { aspect_.reset(); }

    // `rect` in pixels of the target (clamped to it).
    Rect pixelRect() const;
    void SetPixelRect(Rect pixels);
    int pixelWidth() const;
    int pixelHeight() const;

    // World to camera space (camera at the origin, looking along +z, y up), and back.
    Matrix4x4 worldToCameraMatrix() const;
    Matrix4x4 cameraToWorldMatrix() const;
    Matrix4x4 projectionMatrix() const;

    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 WorldToViewportPoint(Vector3 world) const;
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    Vector3 ScreenToViewportPoint(Vector3 screen) const;
    Vector3 ViewportToScreenPoint(Vector3 viewport) const;
    // A ray from the near plane through the point (z is ignored).
    Ray ScreenPointToRay(Vector3 screen) const;
    Ray ViewportPointToRay(Vector3 viewport) const;

    // Renders now into the target (or the screen), then runs OnPostRender on the object's components, as in
    // the render phase. Works on a disabled camera too.
    void Render();

    void OnEnable() override;
    void OnDisable() override;

private:
    // Width and height of the target: the texture's, or the screen's.
    std::pair<int, int> targetSize() const;
    // The camera-space point at viewport (x, y) and camera-space depth z.
    Vector3 ViewportToCameraPoint(Vector3 viewport) const;

    std::optional<float> aspect_;
};

}  // namespace rc
