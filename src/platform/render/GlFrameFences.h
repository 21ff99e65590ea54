#pragma once

#include <array>
#include <cstddef>

namespace rc {

// Bounds how far the CPU runs ahead of the GL. A GL queues the commands it is given and draws them when it
// can; a software rasteriser (llvmpipe) keeps every queued frame's binned geometry, uploads and textures
// until it has drawn it, so a run that submits faster than it draws, and never reads a picture back, would
// grow without bound. At the end of each frame a fence goes in behind its commands, and the CPU waits for
// the fence of the frame kFramesAhead before, so at most that many frames are in flight.
//
// In the browser this does nothing: the page draws one frame an animation frame and the browser itself
// keeps the GPU from falling behind (WebGL cannot wait on a fence with a timeout anyway).
class GlFrameFences {
public:
    static constexpr std::size_t kFramesAhead = 2;

    GlFrameFences() = default;
    ~GlFrameFences();  // needs the context current
    GlFrameFences(const GlFrameFences&) = delete;
    GlFrameFences& operator=(const GlFrameFences&) = delete;

    // Fences the frame just submitted and waits until the one kFramesAhead before it has been drawn.
    void EndFrame();

    // Frames fenced and not yet waited for (at most kFramesAhead once EndFrame returns).
    std::size_t inFlight() const { return count_; }

private:
    // GLsync handles, oldest first from first_; kept opaque so that this header needs no GL header.
    std::array<void*, kFramesAhead + 1> fences_{};
    std::size_t first_ = 0, count_ = 0;
    bool failed_ = false;  // the GL refused a fence or a wait once: frames are no longer bounded
};

}  // namespace rc
