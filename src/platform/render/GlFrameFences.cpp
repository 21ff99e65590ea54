#include "platform/render/GlFrameFences.h"

#include "platform/core/Log.h"
#include "platform/render/Gl.h"

namespace rc {

namespace {

// The browser draws one frame an animation frame and keeps the GPU from falling behind by itself.
#ifdef __EMSCRIPTEN__
constexpr bool kBoundsFrames = false;
#else
constexpr bool kBoundsFrames = true;
#endif

GLsync Sync(void* fence) {
    return static_cast<GLsync>(fence);
}

// Waits for the fence, flushing the queued commands first so that it can come at all. False when the GL
// reports the wait as failed.
bool Wait(GLsync fence) {
    constexpr GLuint64 kSecond = 1'000'000'000;
    for (;;) {
        const GLenum r = glClientWaitSync(fence, GL_SYNC_FLUSH_COMMANDS_BIT, kSecond);
        if (r == GL_ALREADY_SIGNALED || r == GL_CONDITION_SATISFIED) return true;
        if (r != GL_TIMEOUT_EXPIRED) return false;
    }
}

}  // namespace

GlFrameFences::~GlFrameFences() {
    for (std::size_t i = 0; i < count_; ++i) glDeleteSync(Sync(fences_[(first_ + i) % fences_.size()]));
}

void GlFrameFences::EndFrame() {
    if (!kBoundsFrames || failed_) return;
    // The new fence goes in first, so that the flush of the wait below starts drawing this frame too.
    const GLsync fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    if (!fence) {
        failed_ = true;
        Log::Warning("renderer: the GL gave no fence for a frame; frames are no longer held back");
        return;
    }
    fences_[(first_ + count_) % fences_.size()] = fence;
    ++count_;
    if (count_ <= kFramesAhead) return;
    const GLsync oldest = Sync(fences_[first_]);
    const bool waited = Wait(oldest);
    glDeleteSync(oldest);
    first_ = (first_ + 1) % fences_.size();
    --count_;
    if (!waited) {
        failed_ = true;
        Log::Warning("renderer: the GL could not wait for a frame's fence; frames are no longer held back");
    }
}

}  // namespace rc
