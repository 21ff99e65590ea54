#pragma once

#include <memory>

#include "platform/engine/AudioClip.h"
#include "platform/engine/AudioSource.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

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
