/*
 * Keeps one frame buffer per render texture and moves pictures between GPU and texture as late as
 * it can. For finds or builds the target; drawing code calls UploadIfStale and ResolveDepth before
 * drawing on top, Resolve after multisampled drawing, and DeferReadBack at the end. The deferred
 * fetch runs when the texture's pixels are next read. The target's `pending` flag ties these
 * together: it marks a picture not yet copied to the texture, which Retire must save before
 * freeing the frame buffer.
 */
#include "platform/render/GlRenderTargets.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <span>
#include <string>

#include "platform/core/Log.h"
#include "platform/render/Gl.h"
#include "platform/scene/RenderTexture.h"

namespace rc {

namespace {
double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
}  // namespace

// Retire runs while alive_ still exists; the pictures it saves can be fetched later without the
// GL, after alive_ has expired.
GlRenderTargets::~GlRenderTargets() {
    for (auto& [k, t] : targets_) Retire(*t);
}

GlRenderTargets::Target& GlRenderTargets::For(const RenderTexture& texture) {
    std::shared_ptr<Target>& slot = targets_[&texture];
    if (!slot) slot = std::make_shared<Target>();
    Target& t = *slot;
    t.lastUse = useClock_;
    // An incomplete target of the same size returns here too, so the error is logged once per size
    // and not for each camera.
    if (t.fbo && t.width == texture.width() && t.height == texture.height()) return t;
    if (!t.fbo) {
        glGenFramebuffers(1, &t.fbo);
        glGenTextures(1, &t.color);
        glGenRenderbuffers(1, &t.depth);
    }
    t.width = texture.width();
    t.height = texture.height();
    glBindTexture(GL_TEXTURE_2D, t.color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width, t.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, t.width, t.height);
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, t.depth);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    t.complete = status == GL_FRAMEBUFFER_COMPLETE;
    if (!t.complete) {
        GLint limit = 0;
        glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &limit);
        char code[16];
        std::snprintf(code, sizeof code, "0x%04X", static_cast<unsigned>(status));
        Log::Error("renderer: the GL cannot make a " + std::to_string(t.width) + " x " +
                   std::to_string(t.height) + " image for '" + texture.name + "' (frame buffer status " +
                   code + ", sizes up to " + std::to_string(limit) +
                   "); cameras fill it with their background colour only");
        return t;
    }
    glDisable(GL_SCISSOR_TEST);
    glClear(GL_DEPTH_BUFFER_BIT);  // to the GL's clear depth, 1, which nothing changes
    // The twin's depth belongs to the old size, so it must not be copied into the new buffer.
    t.msaaDepthPending = false;
    return t;
}

unsigned GlRenderTargets::Multisampled(Target& t, int samples) {
    if (maxSamples_ < 0) {
        GLint most = 0;
        glGetIntegerv(GL_MAX_SAMPLES, &most);
        maxSamples_ = static_cast<int>(most);
    }
    // Asking for 8 where the GL has 4 gives 4, and the comparison below uses the lowered count, so
    // the storage is not rebuilt at each call.
    samples = std::min(samples, maxSamples_);
    if (samples < 2 || !t.complete) return 0;
    if (t.msaaFbo && t.msaaWidth == t.width && t.msaaHeight == t.height && t.msaaSamples == samples)
        return t.msaaFbo;
    if (!t.msaaFbo) {
        glGenFramebuffers(1, &t.msaaFbo);
        glGenRenderbuffers(1, &t.msaaColor);
        glGenRenderbuffers(1, &t.msaaDepth);
    }
    t.msaaWidth = t.width;
    t.msaaHeight = t.height;
    t.msaaSamples = samples;
    t.msaaDepthPending = false;
    glBindRenderbuffer(GL_RENDERBUFFER, t.msaaColor);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, t.width, t.height);
    glBindRenderbuffer(GL_RENDERBUFFER, t.msaaDepth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, t.width, t.height);
    glBindFramebuffer(GL_FRAMEBUFFER, t.msaaFbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t.msaaColor);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, t.msaaDepth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        // Drawn without anti-aliasing then, as before there was any.
        glDeleteFramebuffers(1, &t.msaaFbo);
        glDeleteRenderbuffers(1, &t.msaaColor);
        glDeleteRenderbuffers(1, &t.msaaDepth);
        // Zero handles tell the caller to draw into t.fbo, and make the next call start from new
        // objects.
        t.msaaFbo = t.msaaColor = t.msaaDepth = 0;
        t.msaaWidth = t.msaaHeight = t.msaaSamples = 0;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    return t.msaaFbo;
}

void GlRenderTargets::Resolve(Target& t) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, t.msaaFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, t.fbo);
    glDisable(GL_SCISSOR_TEST);
    // Blitting from several samples to one combines them into the final colour; source and
    // destination must be the same size for that.
    glBlitFramebuffer(0, 0, t.width, t.height, 0, 0, t.width, t.height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    t.msaaDepthPending = true;
}

// Does nothing unless Resolve ran since the last depth copy, so calling it before each draw on top
// costs little.
void GlRenderTargets::ResolveDepth(Target& t) {
    if (!t.msaaDepthPending) return;
    t.msaaDepthPending = false;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, t.msaaFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, t.fbo);
    GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
    glDisable(GL_SCISSOR_TEST);
    // A depth blit needs GL_NEAREST and the same depth format on both sides, GL_DEPTH24_STENCIL8
    // here.
    glBlitFramebuffer(0, 0, t.width, t.height, 0, 0, t.width, t.height, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
    if (scissor) glEnable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
}

// Both flags are needed: if the picture was fetched already or the texture has no fetch waiting,
// the texture's own bytes count as the newer ones and replace the frame buffer's.
void GlRenderTargets::UploadIfStale(Target& target, const RenderTexture& texture) {
    // The frame buffer is current while the texture still waits for its picture: nothing changed since.
    if (target.pending && texture.hasPendingFetch()) return;
    target.channels = texture.bytesPerPixel() == 4 ? 4 : 3;
    Write(target, texture.bytes().data());
}

void GlRenderTargets::DeferReadBack(Target& target, RenderTexture& texture) {
    target.pending = true;
    target.channels = texture.bytesPerPixel() == 4 ? 4 : 3;
    target.saved.clear();
    // The fetch holds the target, so a picture saved when its frame buffer is freed still arrives.
    const std::shared_ptr<Target> held = targets_.at(&texture);
    const std::weak_ptr<int> alive = alive_;
    texture.SetPendingFetch([this, held, alive](std::span<uint8_t> pixels) {
        Target& t = *held;
        if (!t.pending) return;
        t.pending = false;
        // A saved picture is used first, as it needs neither the GL nor this object. The shorter
        // of the two sizes limits the copy.
        if (!t.saved.empty()) {
            std::copy_n(t.saved.begin(), std::min(t.saved.size(), pixels.size()), pixels.begin());
            t.saved.clear();
            return;
        }
        // alive_ goes when the GlRenderTargets does, so this check has to come before any use of
        // `this`.
        if (alive.expired() || !t.fbo) return;  // the renderer is gone: the pixels stay as they were
        const std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
        glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
        const std::size_t need = static_cast<std::size_t>(t.width) * t.height * t.channels;
        // 640 x 480 at 3 channels needs 921600 bytes; a smaller buffer is left untouched, as Read
        // would write past its end.
        if (pixels.size() >= need) Read(t, pixels.data());
        if (measure_) readbackSeconds_ += SecondsSince(start);
    });
}

void GlRenderTargets::Retire(Target& t) {
    if (t.pending && t.fbo) {
        // Its texture may still read the picture: keep a copy.
        t.saved.resize(static_cast<std::size_t>(t.width) * t.height * t.channels);
        glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
        Read(t, t.saved.data());
    }
    glDeleteFramebuffers(1, &t.fbo);
    glDeleteTextures(1, &t.color);
    glDeleteRenderbuffers(1, &t.depth);
    // A fetch still holding this target sees fbo at 0 and relies on `saved`.
    t.fbo = t.color = t.depth = 0;
    if (t.msaaFbo) {
        glDeleteFramebuffers(1, &t.msaaFbo);
        glDeleteRenderbuffers(1, &t.msaaColor);
        glDeleteRenderbuffers(1, &t.msaaDepth);
    }
    t.msaaFbo = t.msaaColor = t.msaaDepth = 0;
}

void GlRenderTargets::Read(const Target& t, uint8_t* pixels) {
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    if (t.channels == 4) {
        glReadPixels(0, 0, t.width, t.height, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
        return;
    }
    const std::size_t count = static_cast<std::size_t>(t.width) * t.height;
    rgba_.resize(count * 4);
    glReadPixels(0, 0, t.width, t.height, GL_RGBA, GL_UNSIGNED_BYTE, rgba_.data());
    // Drops the alpha: pixel 2 goes from bytes 8 to 10 of rgba_ to bytes 6 to 8 of the result.
    for (std::size_t i = 0; i < count; ++i) std::copy_n(&rgba_[i * 4], 3, &pixels[i * 3]);
}

void GlRenderTargets::Write(const Target& t, const uint8_t* pixels) {
    glBindTexture(GL_TEXTURE_2D, t.color);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (t.channels == 3) {
        const std::size_t count = static_cast<std::size_t>(t.width) * t.height;
        rgba_.resize(count * 4);
        for (std::size_t i = 0; i < count; ++i) {
            std::copy_n(&pixels[i * 3], 3, &rgba_[i * 4]);
            // RGB textures have no alpha, so the image is made opaque.
            rgba_[i * 4 + 3] = 255;
        }
        pixels = rgba_.data();
    }
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, t.width, t.height, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
}

// Looks the target up without creating an entry, and gives null before MarkScreen.
const GlRenderTargets::Target* GlRenderTargets::screen() const {
    if (!screenKey_) return nullptr;
    auto it = targets_.find(screenKey_);
    return it == targets_.end() ? nullptr : it->second.get();
}

void GlRenderTargets::Evict(long long unusedFor) {
    for (auto it = targets_.begin(); it != targets_.end();) {
        // With a limit of 600, a target last used at 40 stays at clock 640 and goes at 641. Retire
        // saves an unfetched picture first, and the fetch's own reference keeps the Target alive
        // after the erase.
        if (it->first != screenKey_ && useClock_ - it->second->lastUse > unusedFor) {
            Retire(*it->second);
            it = targets_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace rc
