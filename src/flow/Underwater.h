#pragma once

#include <memory>

#include "platform/core/Color.h"
#include "platform/scene/Component.h"

namespace rc {

class Material;

// Gives the scene an underwater look (blue fog, no sky) while its object is below `underwaterLevel`, and puts
// back the fog found before the first frame and the sky `defaultSkybox` when it rises to the level or above.
// It changes the look only when the object crosses the surface, so other components may change the fog in
// between.
class Underwater : public Component {
public:
    static constexpr Color kBackgroundColor{0, 0.4f, 0.7f, 1};
    static constexpr Color kFogColor{0, 0.4f, 0.7f, 0.6f};

    int underwaterLevel = 7;
    float fogDensityMyValue = 0.04f;
    std::shared_ptr<Material> defaultSkybox;

    static void Settings(SettingList<Underwater>& s) {
        s.Add("underwaterLevel", &Underwater::underwaterLevel)
            .Add("fogDensityMyValue", &Underwater::fogDensityMyValue)
            .Add("defaultSkybox", &Underwater::defaultSkybox);
    }

    void Start() override;
    void Update() override;

    bool isUnderwater() const { return isUnderwater_; }

private:
    bool defaultFog = false;
    Color defaultFogColor;
    float defaultFogDensity = 0;
    bool isUnderwater_ = false;
};

}  // namespace rc
