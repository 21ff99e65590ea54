#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace rc {

class RenderTexture;

// The frame buffers that cameras draw into, one per render texture (the screen's image among them), of the
// texture's size, each with a multisampled twin for anti-aliased camera pictures. Pictures stay on the GPU
// until they are read: a drawn texture gets a pending fetch that its first read carries out, and a frame
// buffer freed before its picture was fetched saves the picture first. Needs the renderer's context current.
class GlRenderTargets {
public:
    struct Target {
        unsigned fbo = 0, color = 0, depth = 0;
        int width = 0, height = 0;
        // The multisampled frame buffer that cameras covering the whole target draw into, resolved into
        // `fbo` after each; its depth is copied over only when something draws into `fbo` on top.
        unsigned msaaFbo = 0, msaaColor = 0, msaaDepth = 0;
        int msaaWidth = 0, msaaHeight = 0, msaaSamples = 0;
        bool msaaDepthPending = false;
        long long lastUse = 0;
        bool pending = false;   // the texture has not fetched the frame buffer's picture yet
        bool complete = false;  // the GL could make the frame buffer (not when the size is beyond its limits)
        int channels = 4;       // 3 (RGB) or 4 (RGBA), as the texture stores its pixels
        // The picture of a frame buffer freed before its texture fetched it.
        std::vector<uint8_t> saved;
    };

    // `useClock` rises with every camera drawn; fetches add their time to `readbackSeconds` while `measure`
    // is set. Both must outlive the targets.
    GlRenderTargets(const long long& useClock, const bool& measure, double& readbackSeconds)
        : useClock_(useClock), measure_(measure), readbackSeconds_(readbackSeconds) {}
    ~GlRenderTargets();
    GlRenderTargets(const GlRenderTargets&) = delete;
    GlRenderTargets& operator=(const GlRenderTargets&) = delete;

    // The texture's frame buffer, made or resized to the texture's size (with an error when the GL cannot).
    Target& For(const RenderTexture& texture);
    // The target's frame buffer of `samples` samples a pixel (at most the GL's limit), made or resized on
    // first use; 0 when the GL has none to give or `samples` is below 2.
    unsigned Multisampled(Target& target, int samples);
    // The multisampled picture into the target's own frame buffer (colour now, depth when it is needed).
    void Resolve(Target& target);
    // Before drawing into the target's own frame buffer on top of a multisampled picture: its depth too.
    void ResolveDepth(Target& target);
    // The texture's pixels into the frame buffer, unless the frame buffer already holds them.
    void UploadIfStale(Target& target, const RenderTexture& texture);
    // Leaves the picture on the GPU; the texture fetches it when its pixels are next read.
    void DeferReadBack(Target& target, RenderTexture& texture);

    // The screen's image, once something drew into it.
    void MarkScreen(const RenderTexture& screen) { screenKey_ = &screen; }
    const Target* screen() const;

    // Frees the frame buffers unused for more than `unusedFor` cameras (never the screen's).
    void Evict(long long unusedFor);

private:
    // Frees the frame buffer, first saving a picture its texture has not fetched yet.
    void Retire(Target& target);
    // The bound frame buffer's picture into `pixels` (target.channels a pixel), and an RGB or RGBA picture
    // into the target's colour texture. OpenGL ES reads and writes an RGBA8 image as RGBA bytes only, so RGB
    // pictures go through `rgba_`.
    void Read(const Target& target, uint8_t* pixels);
    void Write(const Target& target, const uint8_t* pixels);

    const long long& useClock_;
    const bool& measure_;
    double& readbackSeconds_;
    std::unordered_map<const RenderTexture*, std::shared_ptr<Target>> targets_;
    std::vector<uint8_t> rgba_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);  // pending fetches do nothing once it is gone
    const RenderTexture* screenKey_ = nullptr;
    int maxSamples_ = -1;  // the GL's limit, once asked
};

}  // namespace rc
