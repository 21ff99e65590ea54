#pragma once

#include <string>

#include "platform/scene/Component.h"

namespace rc {

// Goes on to another scene as soon as its own scene starts, loading it in the background so that a loading
// screen shows meanwhile: the boot scene uses it to hand over to the menu once the lasting services are up.
class LoadLevelOnStart : public Component {
public:
    std::string levelName;

    static void Settings(SettingList<LoadLevelOnStart>& s) {
        s.Add("levelName", &LoadLevelOnStart::levelName);
    }

    void Start() override;
};

}  // namespace rc
