#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/scene/AudioSource.h"
#include "platform/scene/Component.h"
#include "platform/services/AudioClip.h"

namespace rc {

// The mission's sound player: every clip of the resource folder "Sounds", by name, played once on the
// one-shot source (overlapping) or as the single looping sound. Only clips of that folder can be heard: a
// request names a clip and the table's clip of that name plays.
class AudioPlayer : public Component, public Singleton<AudioPlayer> {
public:
    static constexpr const char* kFolder = "Sounds";

    Ref<AudioSource> oneShotSoundsSource;
    Ref<AudioSource> loopSoundSource;
    std::vector<Ref<AudioSource>> sources;  // what MuteSounds mutes

    static void Settings(SettingList<AudioPlayer>& s);

    void Awake() override;

    void PlaySound(std::string_view clipName);
    void PlaySound(const std::shared_ptr<const AudioClip>& clip);
    void PlayLoopSound(const std::shared_ptr<const AudioClip>& clip);
    void StopLoopSound();
    void MuteSounds(bool flag);

    // The table's clip of that name, or nullptr.
    std::shared_ptr<const AudioClip> Find(std::string_view name) const;
    std::size_t soundCount() const { return sounds.size(); }

private:
    // The table's clip for a request, or nullptr after the request's warning.
    std::shared_ptr<const AudioClip> Lookup(const std::shared_ptr<const AudioClip>& clip) const;

    std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> sounds;
};

}  // namespace rc
