#pragma once

#include <memory>
#include <string>

#include "platform/core/Vector3.h"
#include "platform/scene/Component.h"
#include "platform/services/AudioClip.h"

namespace rc {

// Clips show their name in settings; they are wired by scene code, not set from text.
template <>
struct SettingText<std::shared_ptr<const AudioClip>> {
    static std::string Format(const std::shared_ptr<const AudioClip>& v) { return v ? v->name : "None"; }
};

// A place sounds come from: one main clip (Play, Stop, Pause) and any number of overlapping one-shots. The
// playback itself lives in the engine's AudioMixer and runs in real time, so sounds go on while the time
// scale is 0. Disabling the source or deactivating its object stops everything it plays; enabling it again
// with playOnAwake plays the clip from the start.
class AudioSource final : public Component {
public:
    std::shared_ptr<const AudioClip> clip;
    bool loop = false;
    float volume = 1;        // read as clamped to 0..1
    float pitch = 1;         // playback rate; values below 0 count as 0
    float spatialBlend = 0;  // 0: plain stereo, 1: fully positional
    bool mute = false;       // silences without stopping playback
    bool playOnAwake = true;
    float minDistance = 1;    // positional sounds are at full volume within this distance
    float maxDistance = 500;  // and stop fading beyond this one

    static void Settings(SettingList<AudioSource>& s);

    void OnEnable() override;
    void OnDisable() override;

    // Plays `clip` from the start (a playing clip restarts). Refused with a warning without a clip, or while
    // the source is disabled or its object inactive.
    void Play();
    // Ends the main clip and every one-shot of this source.
    void Stop();
    // Holds the main clip where it is; one-shots play on.
    void Pause();
    void UnPause();
    // Plays `oneShotClip` once on top of whatever this source plays; `clip` is left alone. The one-shot
    // follows the source's volume and mute, times volumeScale.
    void PlayOneShot(std::shared_ptr<const AudioClip> oneShotClip, float volumeScale = 1);

    // The main clip is playing: started, not paused, not stopped, and not yet run out (unless looping).
    // Assigning another clip to `clip` ends the playing one.
    bool isPlaying() const;
    // Seconds into the main clip, also while paused; 0 when none is playing.
    float time() const;

    // Plays a clip once at a world position on a temporary object ("One shot audio") with a fully positional
    // source; the object destroys itself when the clip has played.
    static void PlayClipAtPoint(Engine& engine, std::shared_ptr<const AudioClip> clip, Vector3 position,
                                float volume = 1);

private:
    friend class AudioMixer;
    bool CanPlay(const char* what) const;

    bool temporary_ = false;  // made by PlayClipAtPoint
};

}  // namespace rc
