#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/Vector3.h"
#include "platform/scene/EngineSystem.h"
#include "platform/services/AudioClip.h"

namespace rc {

class AudioListener;
class AudioSource;
class Engine;

// The engine's sound state: every voice that plays and exactly where it stands in its clip. Voices advance by
// the real (unscaled) frame time at the start of each frame, so sound goes on while the time scale is 0;
// voices that have run out are dropped. Headless nothing is heard and nothing is logged; a sound device is an
// Output that reads the voices after each advance and mixes them.
class AudioMixer final : public EngineSystem {
public:
    // One sound that plays: a source's main clip, or a one-shot fired on it. Volume, pitch, looping and
    // position are read live from the source, so changes to a playing source apply at once.
    struct Voice {
        uint64_t id = 0;  // unique within a run, so an output can keep state per voice
        Ref<AudioSource> source;
        std::shared_ptr<const AudioClip> clip;
        bool oneShot = false;
        float volumeScale = 1;  // a one-shot's own factor
        double startTime = 0;   // the engine's unscaled time when it began
        long long startFrame = 0;
        double elapsed = 0;  // seconds into the clip, pitch applied; wraps when looping
        bool paused = false;

        std::string_view clipName() const;
        float volume() const;  // the source's volume in 0..1 times volumeScale; 0 while muted
        bool loop() const;     // main voices of looping sources
        float pitch() const;
        float spatialBlend() const;
        Vector3 position() const;  // the source's world position
    };

    // A sound device. Mix runs once per frame, after the voices have advanced by realDeltaTime.
    class Output {
    public:
        virtual ~Output() = default;
        virtual void Mix(const AudioMixer& mixer, float realDeltaTime) = 0;
    };

    // Why a voice ended: its clip ran out, it was stopped (Stop, or the source disabled or destroyed), the
    // source was given another clip, the source was gone at the next advance, or the engine shut down.
    enum class StopReason { Ended, Stopped, ClipChanged, SourceGone, Shutdown };
    // Told of every voice that starts (reason unset) and every one that ends, while the voice and its source
    // (where it still exists) can be read; it must not start or stop voices. The runtime's audio log.
    using Watcher = std::function<void(const Voice&, std::optional<StopReason>)>;

    explicit AudioMixer(Engine& engine) : engine_(engine) {}
    // The engine's mixer, added on first use.
    static AudioMixer& Of(Engine& engine);

    const std::vector<Voice>& Voices() const { return voices_; }
    const Voice* MainVoice(const AudioSource& source) const;
    // The first enabled listener on an active object, or nullptr.
    AudioListener* listener() const;
    void SetOutput(std::unique_ptr<Output> output) { output_ = std::move(output); }
    void SetWatcher(Watcher watcher) { watcher_ = std::move(watcher); }

    // Playback requests; AudioSource checks them first.
    const Voice& StartVoice(AudioSource& source, std::shared_ptr<const AudioClip> clip, bool oneShot,
                            float volumeScale);
    void StopMain(const AudioSource& source);
    void StopAll(const AudioSource& source);
    void SetPaused(const AudioSource& source, bool paused);

    void BeginFrame(Engine& engine) override;
    void Shutdown(Engine& engine) override;

private:
    Engine& engine_;
    std::vector<Voice> voices_;
    uint64_t nextId_ = 1;
    std::unique_ptr<Output> output_;
    Watcher watcher_;

    void Ended(const Voice& v, StopReason reason) const {
        if (watcher_) watcher_(v, reason);
    }
};

}  // namespace rc
