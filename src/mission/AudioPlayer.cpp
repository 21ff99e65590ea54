/*
 * Loads a folder's clips into a name table in Awake and answers play requests from that table.
 * Both PlaySound overloads and PlayLoopSound end in Find, and a request that fails is logged and
 * dropped, so before Awake has filled the table nothing plays. One-shots and the loop use separate
 * sources, so stopping the loop leaves one-shots alone.
 */
#include "mission/AudioPlayer.h"

#include "mission/Need.h"
#include "platform/core/Log.h"
#include "platform/scene/Engine.h"

namespace rc {

namespace {
constexpr const char* kNotAttached = "Audioclip not attached to script";
constexpr const char* kNotFound = "Can't find audioclip with name : ";
}  // namespace

void AudioPlayer::Settings(SettingList<AudioPlayer>& s) {
    s.Add("oneShotSoundsSource", &AudioPlayer::oneShotSoundsSource)
        .Add("loopSoundSource", &AudioPlayer::loopSoundSource)
        .Add("sources", &AudioPlayer::sources)
        .Operation("StopLoopSound", &AudioPlayer::StopLoopSound);
}

void AudioPlayer::Awake() {
    // Set before the early return, so the player can be reached even when no clips were found.
    Instance = this;
    const auto clips = engine().resources.LoadAllAudioClips(kFolder);
    if (clips.empty()) {
        Log::Warning("Can't find sounds in dir _assets/Resources/Sounds_!");
        return;
    }
    // Names are file stems of one folder; should two files share a stem, the first in load order wins.
    for (const auto& clip : clips) sounds.emplace(clip->name, clip);
}

// The map's transparent comparator lets a string_view be looked up without building a string.
std::shared_ptr<const AudioClip> AudioPlayer::Find(std::string_view name) const {
    auto it = sounds.find(name);
    return it == sounds.end() ? nullptr : it->second;
}

void AudioPlayer::PlaySound(std::string_view clipName) {
    if (clipName.empty()) {
        Log::Warning(kNotAttached);
        return;
    }
    auto clip = Find(clipName);
    if (!clip) {
        Log::Warning(std::string(kNotFound) + std::string(clipName));
        return;
    }
    Need(oneShotSoundsSource, "AudioPlayer", "oneShotSoundsSource").PlayOneShot(clip);
}

// Matches by name and not by pointer: the caller's clip serves only as a key, and the table's clip
// is returned.
std::shared_ptr<const AudioClip> AudioPlayer::Lookup(const std::shared_ptr<const AudioClip>& clip) const {
    if (!clip) {
        Log::Warning(kNotAttached);
        return nullptr;
    }
    auto found = Find(clip->name);
    if (!found) Log::Warning(std::string(kNotFound) + clip->name);
    return found;
}

void AudioPlayer::PlaySound(const std::shared_ptr<const AudioClip>& clip) {
    if (auto found = Lookup(clip))
        Need(oneShotSoundsSource, "AudioPlayer", "oneShotSoundsSource").PlayOneShot(found);
}

void AudioPlayer::PlayLoopSound(const std::shared_ptr<const AudioClip>& clip) {
    auto found = Lookup(clip);
    if (!found) return;
    AudioSource& loop = Need(loopSoundSource, "AudioPlayer", "loopSoundSource");
    // A loop that is already playing wins: a request for another clip is ignored until
    // StopLoopSound runs or the source stops.
    if (loop.isPlaying()) return;
    loop.clip = found;
    loop.loop = true;
    loop.Play();
}

void AudioPlayer::StopLoopSound() {
    AudioSource& loop = Need(loopSoundSource, "AudioPlayer", "loopSoundSource");
    loop.Stop();
    loop.loop = false;
    loop.clip = nullptr;
}

// Empty references in the list are skipped, and sources outside the list keep their mute state.
void AudioPlayer::MuteSounds(bool flag) {
    for (const auto& source : sources)
        if (AudioSource* s = source.Get()) s->mute = flag;
}

}  // namespace rc
