#pragma once

#include <memory>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/physics/BoxCollider.h"
#include "platform/scene/Component.h"
#include "platform/scene/Transform.h"
#include "platform/services/AudioClip.h"

namespace rc {

// A ticket gate: whatever enters its trigger volume makes the gate's parts stop blocking for 3 s (their box
// colliders are switched off), with the gate's sound.
class Gate : public Component {
public:
    std::shared_ptr<const AudioClip> gateSound;
    std::vector<Ref<Transform>> gates;  // the moving parts, each with a box collider on it or below it

    static constexpr const char* kNoPartsMessage =
        "Gate has no rotating parts assigned in inspector. Ignoring this gate";

    static void Settings(SettingList<Gate>& s);

    void Start() override;
    void OnTriggerEnter(Collider& other) override;

private:
    Routine openGate();

    std::vector<Ref<BoxCollider>> boxColliders;
};

}  // namespace rc
