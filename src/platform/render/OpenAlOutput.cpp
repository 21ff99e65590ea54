/*
 * Each Mix call brings the OpenAL sources in line with the mixer's current voices. It sets the
 * listener, then creates or updates a source for each playable voice under the voice's id, and at
 * the end deletes the sources no voice claimed. Create must succeed first, because every later AL
 * call acts on the context it makes current. Samples go through BufferFor, which shares one buffer
 * among the voices of a clip and holds the clip weakly, so a cached buffer does not keep its clip
 * alive.
 */
#include "platform/render/OpenAlOutput.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "platform/scene/AudioListener.h"
#include "platform/scene/Transform.h"
#include "platform/services/AudioClip.h"

namespace rc {

namespace {

// OpenAL's axes are right-handed: the engine's z (forward) is its -z.
void ToAl(Vector3 v, float out[3]) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = -v.z;
}

// Opens the default device. The sound libraries print their probing of missing hardware to standard error
// line by line; that goes to /dev/null for the duration, and the caller reports the outcome once.
ALCdevice* OpenQuietly() {
    // The last argument 0 keeps a level already set in the environment.
    setenv("ALSOFT_LOGLEVEL", "0", 0);
    std::fflush(stderr);
    const int saved = dup(STDERR_FILENO);
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    // Standard error is redirected only when its original was saved, since otherwise it could not
    // be put back.
    if (saved >= 0 && null >= 0) dup2(null, STDERR_FILENO);
    ALCdevice* device = alcOpenDevice(nullptr);
    // Text still buffered has to go out while the redirection holds, or it would appear on the
    // terminal after all.
    std::fflush(stderr);
    if (saved >= 0) {
        dup2(saved, STDERR_FILENO);
        close(saved);
    }
    if (null >= 0) close(null);
    return device;
}

}  // namespace

std::unique_ptr<OpenAlOutput> OpenAlOutput::Create(std::string& error) {
    ALCdevice* device = OpenQuietly();
    if (!device) {
        error = "no sound device could be opened";
        return nullptr;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (!context || !alcMakeContextCurrent(context)) {
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        error = "the sound device refused a context";
        return nullptr;
    }
    std::unique_ptr<OpenAlOutput> out(new OpenAlOutput());
    out->device_ = device;
    out->context_ = context;
    if (const ALCchar* name = alcGetString(device, ALC_DEVICE_SPECIFIER)) out->deviceName_ = name;
    // Gain falls with the inverse of distance, and a source nearer than its reference distance
    // gets no louder.
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    return out;
}

OpenAlOutput::~OpenAlOutput() {
    // Sources go before buffers because OpenAL refuses to delete a buffer still attached to a
    // source; the context must outlive both.
    for (auto& [id, p] : playing_) {
        alSourceStop(p.source);
        alDeleteSources(1, &p.source);
    }
    for (auto& [clip, b] : buffers_) alDeleteBuffers(1, &b.id);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(static_cast<ALCcontext*>(context_));
    alcCloseDevice(static_cast<ALCdevice*>(device_));
}

unsigned OpenAlOutput::BufferFor(const std::shared_ptr<const AudioClip>& clip) {
    Buffer& b = buffers_[clip.get()];
    // The map is keyed by address, and a new clip can be allocated where a dead one was. Comparing
    // the weak owner catches that, and the old samples are then replaced.
    if (b.id && b.clip.lock() == clip) return b.id;
    if (b.id) alDeleteBuffers(1, &b.id);
    b.clip = clip;
    alGenBuffers(1, &b.id);
    const ALenum format = clip->channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    // The size is in bytes: one second of stereo at 44100 Hz is 88200 samples, so 176400 bytes.
    alBufferData(b.id, format, clip->samples.data(),
                 static_cast<ALsizei>(clip->samples.size() * sizeof(int16_t)), std::max(clip->frequency, 1));
    return b.id;
}

void OpenAlOutput::Mix(const AudioMixer& mixer, float) {
    if (const AudioListener* listener = mixer.listener()) {
        float p[3], o[6];
        ToAl(listener->transform().position(), p);
        ToAl(listener->transform().forward(), o);
        // AL_ORIENTATION takes six floats, forward in the first three and up in the last three.
        ToAl(listener->transform().up(), o + 3);
        alListenerfv(AL_POSITION, p);
        alListenerfv(AL_ORIENTATION, o);
    }
    // Marks are cleared here and set again below; whatever stays unmarked is a voice that has
    // ended.
    for (auto& [id, p] : playing_) p.seen = false;
    for (const AudioMixer::Voice& v : mixer.Voices()) {
        // Clips of one or two channels only; others are not sound OpenAL can take.
        if (!v.clip || v.clip->samples.empty() || v.clip->channels < 1 || v.clip->channels > 2) continue;
        auto [it, added] = playing_.try_emplace(v.id);
        Playing& p = it->second;
        p.seen = true;
        if (added) {
            alGenSources(1, &p.source);
            alSourcei(p.source, AL_BUFFER, static_cast<ALint>(BufferFor(v.clip)));
        }
        alSourcef(p.source, AL_GAIN, v.volume());
        // AL_PITCH must be positive, so a voice with zero or negative pitch plays at 0.01.
        alSourcef(p.source, AL_PITCH, std::clamp(v.pitch(), 0.01f, 4.0f));
        alSourcei(p.source, AL_LOOPING, v.loop() ? AL_TRUE : AL_FALSE);
        const bool spatial = v.spatialBlend() >= 0.5f;
        // A flat voice is placed relative to the listener at the origin, so neither distance nor
        // direction alters it.
        alSourcei(p.source, AL_SOURCE_RELATIVE, spatial ? AL_FALSE : AL_TRUE);
        float position[3] = {0, 0, 0};
        if (spatial) ToAl(v.position(), position);
        alSourcefv(p.source, AL_POSITION, position);
        if (added) {
            // A voice first seen midway starts at its elapsed time, set before playing so that its
            // beginning is not heard.
            alSourcef(p.source, AL_SEC_OFFSET, static_cast<float>(v.elapsed));
            if (!v.paused) alSourcePlay(p.source);
            // Remembering the state limits play and pause calls to real changes; playing a source
            // that already plays would restart it.
            p.paused = v.paused;
        } else if (v.paused != p.paused) {
            if (v.paused)
                alSourcePause(p.source);
            else
                alSourcePlay(p.source);
            p.paused = v.paused;
        }
    }
    for (auto it = playing_.begin(); it != playing_.end();) {
        if (!it->second.seen) {
            alSourceStop(it->second.source);
            alDeleteSources(1, &it->second.source);
            it = playing_.erase(it);
        } else {
            ++it;
        }
    }
    // Buffers of clips that are gone.
    for (auto it = buffers_.begin(); it != buffers_.end();) {
        if (it->second.clip.expired()) {
            alDeleteBuffers(1, &it->second.id);
            it = buffers_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace rc
