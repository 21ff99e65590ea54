#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/RandomGenerator.h"
#include "platform/core/Vector3.h"
#include "platform/scene/Component.h"

namespace rc {

// Emits particles from its object's origin in a 25-degree cone around the local up axis, at a steady rate
// over cycles of `duration` seconds (repeated when looping), and moves them with their start velocity and
// gravity until their lifetime runs out. Particles live in the object's local space, or in the world's with
// `worldSpace` (smoke that stays behind a moving emitter). Normal playback
// follows scaled time in Update; Simulate advances at once by any amount. The same settings and seed give the
// same particles. A ParticleSystemRenderer on the same object draws them.
class ParticleSystem final : public Component {
public:
    struct Particle {
        Vector3 position;  // local to the system's object, or in the world with worldSpace
        Vector3 velocity;
        float age = 0;
        float lifetime = 0;
    };

    float duration = 5;  // seconds of one emission cycle
    bool loop = true;
    bool playOnAwake = true;  // play whenever the component is enabled
    float startLifetime = 5;
    float emissionRate = 10;  // particles per second
    int maxParticles = 1000;  // emission pauses while this many live
    float startSpeed = 5;
    float startSize = 0.3f;     // metres across each particle's quad, as drawn
    float gravityModifier = 0;  // times 9.81 units per second squared, downward
    uint32_t seed = 0;          // of the random directions; every Play starts the same sequence
    bool worldSpace = false;    // particles keep to where they were emitted as the object moves

    static void Settings(SettingList<ParticleSystem>& s);

    void OnEnable() override;
    void OnDisable() override;  // stops and clears, as a switched-off emitter shows nothing
    void Update() override;

    // With children: also the particle systems on descendant objects that are active.
    // Starts a cycle; resumes a paused system; does nothing to one that plays.
    void Play(bool withChildren = true);
    // Ends emission; live particles go on until their lifetime ends, unless `clear`.
    void Stop(bool withChildren = true, bool clear = false);
    // Freezes emission and particles until Play.
    void Pause(bool withChildren = true);
    void Clear(bool withChildren = true);
    // Advances by `seconds` at once (also while paused or while the time scale is 0). With restart the
    // system first starts over from an empty cycle and plays; without, it goes on from where it stands.
    // The play state is otherwise left alone, so normal playback carries on afterwards.
    void Simulate(float seconds, bool withChildren = true, bool restart = true);

    // From Play until Stop, Pause, or the end of a non-looping cycle once its last particle has died.
    bool isPlaying() const { return playing_ && !paused_; }
    bool isPaused() const { return paused_; }
    bool isEmitting() const { return emitting_ && !paused_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    double cycleTime() const { return cycleTime_; }  // seconds into the current cycle
    const std::vector<Particle>& particles() const { return particles_; }

private:
    std::vector<ParticleSystem*> Family(bool withChildren);
    void StartCycle();
    void Advance(double seconds);
    void Emit(double age);

    std::vector<Particle> particles_;
    RandomGenerator rng_;
    double cycleTime_ = 0;
    double emissionDebt_ = 0;  // fraction of a particle owed to the emission rate
    bool playing_ = false;
    bool paused_ = false;
    bool emitting_ = false;
};

}  // namespace rc
