#pragma once

#include <array>

#include "platform/core/EnumName.h"
#include "platform/core/Vector3.h"
#include "platform/scene/Component.h"

namespace rc {

// Baked probes hold the image the scene was built with; real-time probes are rendered while the game runs,
// either every frame or only when asked to (RenderProbe).
enum class ReflectionProbeMode { Baked = 0, Realtime = 1, Custom = 2 };
constexpr auto NamesOf(ReflectionProbeMode) {
    return std::array{EnumName<ReflectionProbeMode>{ReflectionProbeMode::Baked, "Baked"},
                      EnumName<ReflectionProbeMode>{ReflectionProbeMode::Realtime, "Realtime"},
                      EnumName<ReflectionProbeMode>{ReflectionProbeMode::Custom, "Custom"}};
}

enum class ReflectionProbeRefreshMode { OnAwake = 0, EveryFrame = 1, ViaScripting = 2 };
constexpr auto NamesOf(ReflectionProbeRefreshMode) {
    return std::array{
        EnumName<ReflectionProbeRefreshMode>{ReflectionProbeRefreshMode::OnAwake, "OnAwake"},
        EnumName<ReflectionProbeRefreshMode>{ReflectionProbeRefreshMode::EveryFrame, "EveryFrame"},
        EnumName<ReflectionProbeRefreshMode>{ReflectionProbeRefreshMode::ViaScripting, "ViaScripting"}};
}

// Captures the surroundings of its position into a cube map that nearby reflective materials sample. The
// headless renderer keeps no image; it counts the captures and stamps them with the frame they were made in.
class ReflectionProbe final : public Component {
public:
    ReflectionProbeMode mode = ReflectionProbeMode::Baked;
    ReflectionProbeRefreshMode refreshMode = ReflectionProbeRefreshMode::ViaScripting;
    Vector3 size{10, 10, 10};  // the box it affects, around its position
    float intensity = 1;

    static void Settings(SettingList<ReflectionProbe>& s);

    // Renders the probe once, now, and returns the capture's id (1 for the first). Baked probes are not
    // rendered at run time: the call is refused with a warning and returns 0.
    int RenderProbe();

    int renderCount() const { return renders_; }
    long long lastRenderFrame() const { return lastFrame_; }

private:
    int renders_ = 0;
    long long lastFrame_ = -1;
};

}  // namespace rc
