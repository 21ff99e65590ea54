#include "platform/scene/HeadlessRenderBackend.h"

#include "platform/core/Mathf.h"
#include "platform/scene/Camera.h"
#include "platform/scene/RenderTexture.h"

namespace rc {

void HeadlessRenderBackend::RenderCamera(const Camera& camera, RenderTexture& target, const RenderSettings&) {
    if (camera.clearFlags != CameraClearFlags::Skybox && camera.clearFlags != CameraClearFlags::SolidColor)
        return;  // depth-only and no clear leave the colour buffer as it is
    const Rect r = camera.pixelRect();
    const int x0 = Mathf::RoundToInt(r.x), y0 = Mathf::RoundToInt(r.y);
    target.Fill(x0, y0, Mathf::RoundToInt(r.xMax()) - x0, Mathf::RoundToInt(r.yMax()) - y0,
                camera.backgroundColor);
}

}  // namespace rc
