#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "platform/scene/AudioMixer.h"

namespace rc {

struct AudioClip;

// The mixer's voices played through OpenAL on the default sound device: one OpenAL source a voice, one
// buffer a clip, kept in step with the voice's volume, pitch, looping, pause and position each frame.
// Voices with a spatial blend of at least 0.5 sound from their source's position, heard from the listener;
// the others play flat.
class OpenAlOutput final : public AudioMixer::Output {
public:
    // nullptr, with the reason, when no sound device can be opened.
    static std::unique_ptr<OpenAlOutput> Create(std::string& error);
    ~OpenAlOutput() override;
    OpenAlOutput(const OpenAlOutput&) = delete;
    OpenAlOutput& operator=(const OpenAlOutput&) = delete;

    void Mix(const AudioMixer& mixer, float realDeltaTime) override;
    const std::string& deviceName() const { return deviceName_; }

private:
    OpenAlOutput() = default;
    unsigned BufferFor(const std::shared_ptr<const AudioClip>& clip);

    struct Playing {
        unsigned source = 0;
        bool paused = false;
        bool seen = false;
    };
    struct Buffer {
        std::weak_ptr<const AudioClip> clip;
        unsigned id = 0;
    };

    void* device_ = nullptr;
    void* context_ = nullptr;
    std::string deviceName_;
    std::unordered_map<uint64_t, Playing> playing_;
    std::unordered_map<const AudioClip*, Buffer> buffers_;
};

}  // namespace rc
