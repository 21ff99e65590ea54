#pragma once

#include <memory>

#include "platform/core/Ref.h"
#include "platform/scene/AudioSource.h"
#include "platform/scene/Component.h"
#include "platform/services/AudioClip.h"

namespace rc {

// A public-address trigger volume: whatever enters hears `announcement` where it stands while the `ambient`
// source is turned down, and is held as a child of the volume until it leaves.
class Train_PA : public Component {
public:
    std::shared_ptr<const AudioClip> announcement;
    Ref<AudioSource> ambient;

    static void Settings(SettingList<Train_PA>& s);

    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
};

}  // namespace rc
