/*
 * The component side of sound: it checks requests and passes them to the engine's AudioMixer,
 * which holds the voices. Starting a sound goes through AudioMixer::Of, which adds the mixer if
 * needed, while stopping, pausing and queries only look for an existing one, since without a mixer
 * nothing plays. Volume, pitch and the like need no forwarding, as voices read them from the
 * source.
 */
#include "platform/scene/AudioSource.h"

#include "platform/core/Log.h"
#include "platform/scene/AudioMixer.h"
#include "platform/scene/Engine.h"

namespace rc {

void AudioSource::Settings(SettingList<AudioSource>& s) {
    s.Add("clip", &AudioSource::clip)
        .Add("loop", &AudioSource::loop)
        .Add("volume", &AudioSource::volume)
        .Add("pitch", &AudioSource::pitch)
        .Add("spatialBlend", &AudioSource::spatialBlend)
        .Add("mute", &AudioSource::mute)
        .Add("playOnAwake", &AudioSource::playOnAwake)
        .Add("minDistance", &AudioSource::minDistance)
        .Add("maxDistance", &AudioSource::maxDistance);
    s.Property("isPlaying", &AudioSource::isPlaying)
        .Property("time", &AudioSource::time)
        .Property("oneShots", [](const AudioSource& a) {
            // The one-shots that play on the source now, oldest first.
            std::vector<std::string> names;
            // StartVoice appends, so walking the list from the front gives the oldest first.
            if (const AudioMixer* mixer = a.engine().GetSystem<AudioMixer>())
                for (const AudioMixer::Voice& v : mixer->Voices())
                    if (v.oneShot && v.source.Get() == &a) names.emplace_back(v.clipName());
            return names;
        });
}

// The clip is tested here so that a source without one stays quiet instead of drawing the warning
// in Play.
void AudioSource::OnEnable() {
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
    // The engine may be shutting down; without a mixer nothing plays.
    if (AudioMixer* mixer = engine().GetSystem<AudioMixer>()) mixer->StopAll(*this);
}

// `what` is the verb phrase put after "cannot" in the warning.
bool AudioSource::CanPlay(const char* what) const {
    if (isActiveAndEnabled()) return true;
    Log::Warning(std::string("AudioSource on \"") + sceneObject().name + "\": cannot " + what +
                 " while the source is disabled or its object inactive");
    return false;
}

void AudioSource::Play() {
    if (!clip) {
        Log::Warning("AudioSource on \"" + sceneObject().name + "\": no clip to play");
        return;
    }
    if (!CanPlay("play")) return;
    AudioMixer& mixer = AudioMixer::Of(engine());
    // Keeps a source to one main voice, which MainVoice relies on as it returns the first it
    // finds. One-shots are left running.
    mixer.StopMain(*this);
    mixer.StartVoice(*this, clip, false, 1);
}

void AudioSource::Stop() {
    if (AudioMixer* mixer = engine().GetSystem<AudioMixer>()) mixer->StopAll(*this);
}

// Marks the voice that exists now; a later Play starts a new voice that is not paused.
void AudioSource::Pause() {
    if (AudioMixer* mixer = engine().GetSystem<AudioMixer>()) mixer->SetPaused(*this, true);
}

void AudioSource::UnPause() {
    if (AudioMixer* mixer = engine().GetSystem<AudioMixer>()) mixer->SetPaused(*this, false);
}

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> oneShotClip, float volumeScale) {
    if (!oneShotClip) {
        Log::Warning("AudioSource on \"" + sceneObject().name + "\": PlayOneShot without a clip");
        return;
    }
    if (!CanPlay("play a one-shot")) return;
    AudioMixer::Of(engine()).StartVoice(*this, std::move(oneShotClip), true, volumeScale);
}

bool AudioSource::isPlaying() const {
    const AudioMixer* mixer = engine().GetSystem<AudioMixer>();
    const AudioMixer::Voice* v = mixer ? mixer->MainVoice(*this) : nullptr;
    // After `clip` is reassigned the old voice stays listed until the next BeginFrame; comparing
    // the clips makes the change show at once.
    return v && !v->paused && v->clip == clip;
}

float AudioSource::time() const {
    const AudioMixer* mixer = engine().GetSystem<AudioMixer>();
    const AudioMixer::Voice* v = mixer ? mixer->MainVoice(*this) : nullptr;
    return v && v->clip == clip ? static_cast<float>(v->elapsed) : 0.0f;
}

void AudioSource::PlayClipAtPoint(Engine& engine, std::shared_ptr<const AudioClip> clip, Vector3 position,
                                  float volume) {
    if (!clip) {
        Log::Warning("PlayClipAtPoint without a clip");
        return;
    }
    SceneObject& o = engine.CreateObject("One shot audio");
    o.transform().SetPosition(position);
    // Plays on enable, which a build scope may hold back until it closes.
    o.AddComponent<AudioSource>([&](AudioSource& s) {
        // These fields are filled in before the source is enabled, because OnEnable plays only if
        // it finds a clip.
        s.clip = std::move(clip);
        s.volume = volume;
        s.spatialBlend = 1;
        // Lets the mixer destroy the object once its last voice has run out.
        s.temporary_ = true;
    });
}

}  // namespace rc
