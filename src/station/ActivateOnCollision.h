#pragma once

#include <memory>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/scene/AudioSource.h"
#include "platform/scene/Component.h"
#include "platform/scene/SceneObject.h"
#include "platform/services/AudioClip.h"

namespace rc {

// A loose prop that stands still until the player or a traffic car comes near (a trigger sphere wakes its
// body), clatters with a clip from "HitClips" on every hit, and vanishes 5 s after the first hit.
class ActivateOnCollision : public Component {
public:
    Ref<Rigidbody> rBody;  // none: the body on the prop's own object
    Ref<SphereCollider> triggerCol;
    float triggerRadius = 1;
    std::vector<std::shared_ptr<const AudioClip>> hitClips;
    Ref<SceneObject> holder;  // what goes in the end; none: the prop's own object

    static constexpr const char* kHitClipsFolder = "HitClips";

    static void Settings(SettingList<ActivateOnCollision>& s);

    void Start() override;
    void OnTriggerEnter(Collider& other) override;
    void OnCollisionEnter(Collision& collision) override;

    bool doomed() const { return active; }

private:
    static bool Wakes(const SceneObject& other);
    Routine SelfDestruct();

    Ref<AudioSource> aSource;
    bool active = false;
};

}  // namespace rc
