/*
 * Turns a vehicle's signed speed into a gear, a rev value and the pitch of a looping sound. Awake
 * finds the controller and the source and checks the shift points; Start and OnEnable both go
 * through Play, which does nothing while the sound is already running. Update then rechecks the
 * points, moves the gear and sets the pitch. gear_ indexes shiftPoints_, so a change to the list
 * has to be followed by a new clamp of the gear.
 */
#include "platform/vehicle/EngineAudio.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Mathf.h"
#include "platform/scene/AudioSource.h"
#include "platform/scene/Engine.h"
#include "platform/vehicle/VehicleController.h"

namespace rc {

void EngineAudio::Settings(SettingList<EngineAudio>& s) {
    s.Add("gearRatios", &EngineAudio::gearRatios)
        .Add("shiftHysteresis", &EngineAudio::shiftHysteresis)
        .Add("idlePitch", &EngineAudio::idlePitch)
        .Add("maxPitch", &EngineAudio::maxPitch)
        .Add("clipPath", &EngineAudio::clipPath);
}

std::string EngineAudio::Name() const {
    return "EngineAudio on \"" + sceneObject().name + "\"";
}

void EngineAudio::Awake() {
    vehicle_ = GetComponent<VehicleController>();
    if (!vehicle_) Log::Error(Name() + " needs a VehicleController on its object; it stays in first gear");
    AudioSource* source = GetComponent<AudioSource>();
    if (!source)
        source = &sceneObject().AddComponent<AudioSource>([](AudioSource& a) { a.playOnAwake = false; });
    source_ = source;
    source->loop = true;
    source->pitch = idlePitch;
    // When the load gives nothing the source keeps the clip it had; with no clip at all, Play
    // stays silent.
    if (auto clip = engine().resources.LoadAudioClip(clipPath)) source->clip = std::move(clip);
    CheckRatios();
}

void EngineAudio::Start() {
    // Until this is set OnEnable does nothing, so the first playing is left to Start.
    started_ = true;
    Play();
}

void EngineAudio::OnEnable() {
    // Back after being switched off: the sound stopped with the object.
    if (started_) Play();
}

void EngineAudio::Play() {
    AudioSource* source = source_.Get();
    if (source && source->clip && source->isActiveAndEnabled() && !source->isPlaying()) source->Play();
}

// Keeps the shift points that rise within (0, 1), saying once which ones were dropped.
void EngineAudio::CheckRatios() {
    // NaN counts as equal to NaN here, so a bad list is reported once.
    const auto same = [](float a, float b) { return a == b || (a != a && b != b); };
    if (std::equal(gearRatios.begin(), gearRatios.end(), checkedFrom_.begin(), checkedFrom_.end(), same))
        return;
    checkedFrom_ = gearRatios;
    shiftPoints_.clear();
    bool dropped = false;
    // From {0.2, 0.6, 0.4, 0.8} this keeps 0.2, 0.6 and 0.8, because 0.4 does not rise above the
    // last point kept.
    for (float p : gearRatios) {
        if (std::isfinite(p) && p > 0 && p < 1 && (shiftPoints_.empty() || p > shiftPoints_.back()))
            shiftPoints_.push_back(p);
        else
            dropped = true;
    }
    if (dropped)
        Log::Warning(Name() + ": gearRatios must rise within 0..1 (fractions of top speed); using " +
                     SettingText<std::vector<float>>::Format(shiftPoints_));
    // A shorter list could leave the gear beyond its end, where Update would index past the
    // points.
    gear_ = std::min(gear_, static_cast<int>(shiftPoints_.size()));
}

void EngineAudio::Update() {
    CheckRatios();
    float hysteresis = shiftHysteresis;
    // Written as a negation so that NaN, which fails every comparison, is caught too.
    if (!(hysteresis >= 0)) {
        if (!warnedHysteresis_) Log::Warning(Name() + ": shiftHysteresis must be 0 or more; using 0");
        warnedHysteresis_ = true;
        hysteresis = 0;
    }
    const VehicleController* vehicle = vehicle_.Get();
    const float speed = vehicle ? vehicle->speed() : 0;
    const int top = static_cast<int>(shiftPoints_.size());
    if (speed < 0) {
        gear_ = 0;
        // Without a vehicle the speed is 0, so a negative one means the pointer is set.
        const float reverse = vehicle->reverseTopSpeed;
        revs_ = reverse > 0 ? Mathf::Clamp01(-speed / reverse) : 0;
    } else {
        const float topSpeed = vehicle && vehicle->topSpeed > 0 ? vehicle->topSpeed : 1;
        const float f = speed / topSpeed;
        while (gear_ < top && f > shiftPoints_[static_cast<std::size_t>(gear_)]) ++gear_;
        while (gear_ > 0 && f < shiftPoints_[static_cast<std::size_t>(gear_ - 1)] - hysteresis) --gear_;
        // With the default points, half the top speed in gear 2 gives (0.5 - 0.4) / (0.6 - 0.4) =
        // 0.5. The points rise strictly inside 0..1, so the divisor is above 0; the clamp covers
        // speeds that hysteresis keeps in a gear below its low point.
        const float low = gear_ > 0 ? shiftPoints_[static_cast<std::size_t>(gear_ - 1)] : 0;
        const float high = gear_ < top ? shiftPoints_[static_cast<std::size_t>(gear_)] : 1;
        revs_ = Mathf::Clamp01((f - low) / (high - low));
    }
    if (AudioSource* source = source_.Get()) source->pitch = Mathf::LerpUnclamped(idlePitch, maxPitch, revs_);
}

}  // namespace rc
