/*
 * Wakes a resting prop in two stages. A trigger sphere added in Start frees the body when a tagged
 * car enters it, and real collisions then play a clip and start the countdown to removal. Start
 * does not make the body kinematic, so the prop must be set up that way to rest until then.
 */
#include "station/ActivateOnCollision.h"

#include "platform/physics/Collision.h"
#include "platform/scene/Engine.h"

namespace rc {

void ActivateOnCollision::Settings(SettingList<ActivateOnCollision>& s) {
    s.Add("rBody", &ActivateOnCollision::rBody)
        .Add("triggerCol", &ActivateOnCollision::triggerCol)
        .Add("triggerRadius", &ActivateOnCollision::triggerRadius)
        .Add("hitClips", &ActivateOnCollision::hitClips)
        .Add("holder", &ActivateOnCollision::holder);
}

void ActivateOnCollision::Start() {
    hitClips = engine().resources.LoadAllAudioClips(kHitClipsFolder);
    if (!hitClips.empty())
        aSource = sceneObject().AddComponent<AudioSource>([](AudioSource& s) { s.playOnAwake = false; });
    if (!rBody) rBody = GetComponent<Rigidbody>();
    triggerCol = sceneObject().AddComponent<SphereCollider>([this](SphereCollider& c) {
        c.isTrigger = true;
        c.radius = triggerRadius;
    });
}

bool ActivateOnCollision::Wakes(const SceneObject& other) {
    return other.CompareTag("Player") || other.CompareTag("AICars");
}

void ActivateOnCollision::OnTriggerEnter(Collider& other) {
    if (!Wakes(other.sceneObject())) return;
    if (rBody) rBody->SetKinematic(false);
    // The sphere has done its work after the first wake-up.
    if (triggerCol) engine().Destroy(*triggerCol);
}

void ActivateOnCollision::OnCollisionEnter(Collision& collision) {
    const SceneObject* other = collision.sceneObject();
    if (!other || !Wakes(*other)) return;
    if (!hitClips.empty() && aSource) {
        const int pick = random().Range(0, static_cast<int>(hitClips.size()));
        aSource->PlayOneShot(hitClips[static_cast<std::size_t>(pick)]);
    }
    // Later hits still clatter but do not restart the 5 s: hits at 0 s and 3 s remove the prop at
    // 5 s.
    if (!active) {
        active = true;
        StartRoutine("SelfDestruct", SelfDestruct());
    }
}

Routine ActivateOnCollision::SelfDestruct() {
    co_await WaitForSeconds(5);
    engine().DestroyImmediate(holder ? *holder : sceneObject());
}

}  // namespace rc
