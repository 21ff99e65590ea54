/*
 * Holds the voices in one list in the order they started. StartVoice appends to it, the stop calls
 * remove from it, and BeginFrame moves each voice on, drops those that are finished and then hands
 * the mixer to the output. The watcher hears of an end before the voice leaves the list. Voices
 * refer to their source through a Ref, so the getters fall back to silent defaults once the source
 * is gone.
 */
#include "platform/scene/AudioMixer.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Mathf.h"
#include "platform/scene/AudioListener.h"
#include "platform/scene/AudioSource.h"
#include "platform/scene/Engine.h"

namespace rc {

namespace {
// Sums of frame steps meet a clip's length within this margin.
constexpr double kEndMargin = 1e-9;
}  // namespace

std::string_view AudioMixer::Voice::clipName() const {
    return clip ? std::string_view(clip->name) : std::string_view();
}

float AudioMixer::Voice::volume() const {
    const AudioSource* s = source.Get();
    if (!s || s->mute) return 0;
    return Mathf::Clamp01(s->volume) * volumeScale;
}

bool AudioMixer::Voice::loop() const {
    const AudioSource* s = source.Get();
    return !oneShot && s && s->loop;
}

// At pitch 0 a voice stays in the list without moving on.
float AudioMixer::Voice::pitch() const {
    const AudioSource* s = source.Get();
    return s ? Mathf::Max(s->pitch, 0.0f) : 0.0f;
}

float AudioMixer::Voice::spatialBlend() const {
    const AudioSource* s = source.Get();
    return s ? Mathf::Clamp01(s->spatialBlend) : 0.0f;
}

Vector3 AudioMixer::Voice::position() const {
    const AudioSource* s = source.Get();
    return s ? s->transform().position() : Vector3::Zero();
}

AudioMixer& AudioMixer::Of(Engine& engine) {
    if (AudioMixer* m = engine.GetSystem<AudioMixer>()) return *m;
    return engine.AddSystem<AudioMixer>(engine);
}

const AudioMixer::Voice* AudioMixer::MainVoice(const AudioSource& source) const {
    for (const Voice& v : voices_)
        if (!v.oneShot && v.source.Get() == &source) return &v;
    return nullptr;
}

AudioListener* AudioMixer::listener() const {
    for (AudioListener* l : engine_.FindObjectsOfType<AudioListener>())
        if (l->enabled()) return l;
    return nullptr;
}

// The returned reference points into `voices_`, so the next start or stop may invalidate it.
const AudioMixer::Voice& AudioMixer::StartVoice(AudioSource& source, std::shared_ptr<const AudioClip> clip,
                                                bool oneShot, float volumeScale) {
    Voice v;
    v.id = nextId_++;
    v.source = &source;
    v.clip = std::move(clip);
    v.oneShot = oneShot;
    v.volumeScale = volumeScale;
    v.startTime = engine_.time.unscaledTime;
    v.startFrame = engine_.time.frameCount;
    voices_.push_back(std::move(v));
    if (watcher_) watcher_(voices_.back(), std::nullopt);
    return voices_.back();
}

void AudioMixer::StopMain(const AudioSource& source) {
    std::erase_if(voices_, [&](const Voice& v) {
        if (v.oneShot || v.source.Get() != &source) return false;
        // The watcher runs while erase_if walks `voices_`, which is why it must not change the
        // list.
        Ended(v, StopReason::Stopped);
        return true;
    });
}

void AudioMixer::StopAll(const AudioSource& source) {
    std::erase_if(voices_, [&](const Voice& v) {
        if (v.source.Get() != &source) return false;
        Ended(v, StopReason::Stopped);
        return true;
    });
}

void AudioMixer::SetPaused(const AudioSource& source, bool paused) {
    for (Voice& v : voices_)
        if (!v.oneShot && v.source.Get() == &source) v.paused = paused;
}

void AudioMixer::BeginFrame(Engine& engine) {
    const double dt = engine.time.unscaledDeltaTime;
    const long long frame = engine.time.frameCount;
    // Destroying a source can lead to its OnDisable and so to StopAll, which edits `voices_`; the
    // objects therefore wait until the walk below is over.
    std::vector<Ref<AudioSource>> finishedTemporaries;
    std::erase_if(voices_, [&](Voice& v) {
        AudioSource* s = v.source.Get();
        if (!s) {
            Ended(v, StopReason::SourceGone);
            return true;
        }
        // Giving a source another clip ends the one it played.
        if (!v.oneShot && s->clip != v.clip) {
            Ended(v, StopReason::ClipChanged);
            return true;
        }
        // A voice started during this frame's earlier work has not played for the frame's time yet.
        if (v.paused || v.startFrame >= frame) return false;
        // Counts in clip seconds: a frame of 0.02 s at pitch 1.5 adds 0.03.
        v.elapsed += dt * v.pitch();
        const double length = v.clip->length;
        if (v.elapsed + kEndMargin < length) return false;
        // A looping clip of length 0 ends like any other, as fmod by 0 gives no usable position.
        if (v.loop() && length > 0) {
            // The remainder keeps the overshoot and copes with steps longer than the clip: 2.5 s
            // into a clip of 1 s becomes 0.5.
            v.elapsed = std::fmod(v.elapsed, length);
            // A voice let through by the margin just short of the end, say at 0.9999999999 of 1,
            // is not changed by fmod, so it is set to the start here.
            if (length - v.elapsed <= kEndMargin) v.elapsed = 0;
            return false;
        }
        if (s->temporary_) finishedTemporaries.emplace_back(s);
        Ended(v, StopReason::Ended);
        return true;
    });
    for (const Ref<AudioSource>& r : finishedTemporaries) {
        AudioSource* s = r.Get();
        if (!s) continue;
        // Another voice, such as a one-shot fired on the temporary source, keeps the object until
        // that one has run out too.
        const bool stillPlaying =
            std::any_of(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.source.Get() == s; });
        if (!stillPlaying) engine.Destroy(s->sceneObject());
    }
    if (output_) output_->Mix(*this, static_cast<float>(dt));
}

void AudioMixer::Shutdown(Engine&) {
    // Reported while the list is still whole; the output goes last.
    for (const Voice& v : voices_) Ended(v, StopReason::Shutdown);
    voices_.clear();
    output_.reset();
}

}  // namespace rc
