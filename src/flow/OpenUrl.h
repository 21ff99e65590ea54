#pragma once

#include <string>

#include "platform/scene/Component.h"

namespace rc {

// A button that opens a link in the system's browser. Only http and https links are opened (the engine's
// link handler refuses anything else with a warning); the platform links other than `andoidURL` are kept for
// the scene data but not read.
class OpenUrl : public Component {
public:
    std::string andoidURL;
    std::string iosURL;
    std::string wp8URL;
    bool android = true;
    bool IOS = true;
    bool WP8 = true;

    static void Settings(SettingList<OpenUrl>& s) {
        s.Add("andoidURL", &OpenUrl::andoidURL)
            .Add("iosURL", &OpenUrl::iosURL)
            .Add("wp8URL", &OpenUrl::wp8URL)
            .Add("android", &OpenUrl::android)
            .Add("IOS", &OpenUrl::IOS)
            .Add("WP8", &OpenUrl::WP8)
            .Operation("OnClick", &OpenUrl::OnClick);
    }

    void OnClick();
};

}  // namespace rc
