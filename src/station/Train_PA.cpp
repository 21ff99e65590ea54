#include "station/Train_PA.h"

#include "platform/physics/Collider.h"
#include "platform/scene/Engine.h"

namespace rc {

void Train_PA::Settings(SettingList<Train_PA>& s) {
    s.Add("announcement", &Train_PA::announcement).Add("ambient", &Train_PA::ambient);
}

void Train_PA::OnTriggerEnter(Collider& other) {
    if (ambient) ambient->volume = 0.1f;
    AudioSource::PlayClipAtPoint(engine(), announcement, other.transform().position(), 1);
    other.transform().SetParent(&transform(), true);
}

void Train_PA::OnTriggerExit(Collider& other) {
    // The ambient source may already be gone when the scene is torn down.
    if (ambient) ambient->volume = 1;
    other.transform().SetParent(nullptr, true);
}

}  // namespace rc
