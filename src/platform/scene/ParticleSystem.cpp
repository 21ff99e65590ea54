/*
 * Runs the particle simulation. Update and Simulate both hand a span of seconds to Advance, which
 * moves and ages the live particles, drops the expired ones and then creates the births that fell
 * within the span through Emit. Play, Stop and Pause steer this through three flags, and Advance
 * itself ends a non-looping run. A fraction of a particle is carried from step to step, so the
 * emission rate holds whatever the frame length.
 */
#include "platform/scene/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/scene/Engine.h"

namespace rc {

namespace {
constexpr float kGravity = 9.81f;
// Floor for the cycle length, which also keeps the divisor of Advance's fmod above zero.
constexpr double kMinDuration = 0.05;
constexpr float kConeSine = 0.42261826f;  // sin 25 degrees: the spread of start directions
// Sums of frame steps meet whole particles and the cycle's end within this margin.
constexpr double kMargin = 1e-9;
}  // namespace

void ParticleSystem::Settings(SettingList<ParticleSystem>& s) {
    s.Add("duration", &ParticleSystem::duration)
        .Add("loop", &ParticleSystem::loop)
        .Add("playOnAwake", &ParticleSystem::playOnAwake)
        .Add("startLifetime", &ParticleSystem::startLifetime)
        .Add("emissionRate", &ParticleSystem::emissionRate)
        .Add("maxParticles", &ParticleSystem::maxParticles)
        .Add("startSpeed", &ParticleSystem::startSpeed)
        .Add("startSize", &ParticleSystem::startSize)
        .Add("gravityModifier", &ParticleSystem::gravityModifier)
        .Add("seed", &ParticleSystem::seed)
        .Add("worldSpace", &ParticleSystem::worldSpace);
    s.Property("isPlaying", &ParticleSystem::isPlaying)
        .Property("isPaused", &ParticleSystem::isPaused)
        .Property("isEmitting", &ParticleSystem::isEmitting)
        .Property("aliveCount", &ParticleSystem::particleCount)
        .Property("cycleTime", &ParticleSystem::cycleTime);
}

void ParticleSystem::OnEnable() {
    if (playOnAwake) Play(false);
}

void ParticleSystem::OnDisable() {
    Stop(false, true);
}

void ParticleSystem::Update() {
    // Particles left over after a Stop without clear still have to move and die, so a system that
    // no longer plays keeps advancing while any remain.
    if (!paused_ && (playing_ || !particles_.empty())) Advance(time().deltaTime);
}

std::vector<ParticleSystem*> ParticleSystem::Family(bool withChildren) {
    std::vector<ParticleSystem*> out{this};
    if (withChildren)
        for (Transform* child : transform().children())
            for (ParticleSystem* p : child->sceneObject().GetComponentsInChildren<ParticleSystem>())
                out.push_back(p);
    return out;
}

// Live particles are left alone, so those of an earlier run fade out among the new ones. Reseeding
// makes each run draw the same directions.
void ParticleSystem::StartCycle() {
    // Only warns: the setting keeps its value and Advance applies the floor.
    if (duration < kMinDuration)
        Log::Warning("ParticleSystem on \"" + sceneObject().name + "\": duration " +
                     std::to_string(duration) + " is too short; using 0.05 s");
    rng_.Seed(seed);
    cycleTime_ = 0;
    emissionDebt_ = 0;
    playing_ = true;
    emitting_ = true;
    paused_ = false;
}

void ParticleSystem::Play(bool withChildren) {
    for (ParticleSystem* p : Family(withChildren)) {
        // Resuming drops the flag alone, so cycle time, debt and random sequence go on from where
        // they stood.
        if (p->paused_)
            p->paused_ = false;
        else if (!p->playing_)
            p->StartCycle();
    }
}

void ParticleSystem::Stop(bool withChildren, bool clear) {
    for (ParticleSystem* p : Family(withChildren)) {
        p->playing_ = false;
        p->emitting_ = false;
        p->paused_ = false;
        if (clear) p->particles_.clear();
    }
}

void ParticleSystem::Pause(bool withChildren) {
    for (ParticleSystem* p : Family(withChildren)) p->paused_ = true;
}

void ParticleSystem::Clear(bool withChildren) {
    for (ParticleSystem* p : Family(withChildren)) p->particles_.clear();
}

void ParticleSystem::Simulate(float seconds, bool withChildren, bool restart) {
    // Refused before any system is touched, so a bad value does not restart anything either.
    if (!std::isfinite(seconds) || seconds < 0) {
        Log::Warning("ParticleSystem on \"" + sceneObject().name + "\": cannot simulate " +
                     std::to_string(seconds) + " seconds");
        return;
    }
    for (ParticleSystem* p : Family(withChildren)) {
        if (restart) {
            // StartCycle keeps live particles, so a restart has to clear them first. With 0
            // seconds this leaves an empty, playing system.
            p->particles_.clear();
            p->StartCycle();
        }
        p->Advance(seconds);
    }
}

void ParticleSystem::Advance(double seconds) {
    if (seconds <= 0) return;
    const float dt = static_cast<float>(seconds);
    const Vector3 g(0, -kGravity * gravityModifier, 0);
    for (Particle& p : particles_) {
        // Uses the velocity from before the step, so it must precede the velocity update. Under
        // constant gravity the result is exact, apart from rounding, for any step length.
        p.position += p.velocity * dt + g * (0.5f * dt * dt);
        p.velocity += g * dt;
        p.age += dt;
    }
    // The dead go before emission so that their places under maxParticles are free for this step's
    // births.
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

    const double cycle = std::max<double>(duration, kMinDuration);
    if (emitting_) {
        // The part of this step that lies within the cycle's emission time.
        const double window = loop ? seconds : std::clamp(cycle - cycleTime_, 0.0, seconds);
        const double rate = std::max(emissionRate, 0.0f);
        if (rate > 0 && window > 0) {
            emissionDebt_ += rate * window;
            // At rate 10 a step of 0.25 s from zero debt owes 2.5: two are born, 0.15 s and 0.05 s
            // before the step's end, and 0.5 is carried over. The margin can round up a sum just
            // short of a whole number, hence the clamp at 0 below.
            const double owed = std::floor(emissionDebt_ + kMargin);
            emissionDebt_ = std::max(0.0, emissionDebt_ - owed);
            // Birth k of `owed` (0 the earliest) was (owed - 1 - k + debt) / rate before the window closed.
            // Births older than a lifetime would be gone already: skip them without drawing.
            const double afterWindow = seconds - window;
            // With rate 10, lifetime 5 and a looping step of 60 s, 600 are owed but the loop
            // starts at 549.
            const double first = std::max(0.0, owed - 1 - std::ceil(std::max(startLifetime, 0.0f) * rate));
            for (double k = first; k < owed; ++k) Emit(afterWindow + (owed - 1 - k + emissionDebt_) / rate);
        }
        if (!loop && cycleTime_ + seconds + kMargin >= cycle) emitting_ = false;
    }
    // A looping cycle of 5 s at 4.9 wraps to 0.2 after a 0.3 s step; a non-looping one stays at
    // its end.
    cycleTime_ = loop ? std::fmod(cycleTime_ + seconds, cycle) : std::min(cycleTime_ + seconds, cycle);
    // Playing outlasts emitting until the last particle has died.
    if (!emitting_ && particles_.empty()) playing_ = false;
}

// `age` is how long before the end of the step the particle was born.
void ParticleSystem::Emit(double age) {
    const float life = std::max(startLifetime, 0.0f);
    // Checked before drawing, so a refused birth uses up no random direction. Births over the
    // limit are lost, not postponed, as the debt has already been reduced.
    if (age >= life || particleCount() >= maxParticles) return;
    Vector3 direction = (Vector3::Up() + rng_.InsideUnitSphere() * kConeSine).Normalized();
    if (direction == Vector3::Zero()) direction = Vector3::Up();
    Vector3 origin = Vector3::Zero();
    if (worldSpace) {
        // The pose is read once the step is under way, so all births of one step share it.
        direction = transform().rotation() * direction;
        origin = transform().position();
    }
    const Vector3 velocity = direction * startSpeed;
    const Vector3 g(0, -kGravity * gravityModifier, 0);
    const float a = static_cast<float>(age);
    // Places the particle where `age` seconds of flight have taken it, by the same formula as
    // Advance, which has already moved the older ones.
    particles_.push_back({origin + velocity * a + g * (0.5f * a * a), velocity + g * a, a, life});
}

}  // namespace rc
