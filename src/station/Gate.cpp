/*
 * Looks up one box collider for each gate part in Start, then switches those colliders off and
 * back on around a timed wait whenever something enters the trigger.
 */
#include "station/Gate.h"

#include "platform/core/Log.h"
#include "platform/scene/AudioSource.h"
#include "platform/scene/Engine.h"

namespace rc {

void Gate::Settings(SettingList<Gate>& s) {
    s.Add("gateSound", &Gate::gateSound).Add("gates", &Gate::gates);
}

void Gate::Start() {
    if (gates.empty()) {
        Log::Info(kNoPartsMessage);
        engine().Destroy(*this);
        return;
    }
    // Filled with nulls so that indices match those of gates; a part without a collider keeps its
    // null and is skipped later.
    boxColliders.assign(gates.size(), nullptr);
    for (std::size_t i = 0; i < gates.size(); ++i)
        if (gates[i]) boxColliders[i] = gates[i]->sceneObject().GetComponentInChildren<BoxCollider>();
}

void Gate::OnTriggerEnter(Collider&) {
    if (boxColliders.empty()) return;  // removing itself
    StartRoutine("openGate", openGate());
}

Routine Gate::openGate() {
    AudioSource::PlayClipAtPoint(engine(), gateSound, transform().position());
    for (const Ref<BoxCollider>& c : boxColliders)
        if (c) c->SetEnabled(false);
    co_await WaitForSeconds(3);
    for (const Ref<BoxCollider>& c : boxColliders)
        if (c) c->SetEnabled(true);
}

}  // namespace rc
