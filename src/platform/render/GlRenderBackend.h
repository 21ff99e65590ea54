#pragma once

#include <memory>
#include <span>
#include <string>

#include "platform/core/Matrix4x4.h"
#include "platform/render/GlFrameFences.h"
#include "platform/render/GlProgram.h"
#include "platform/scene/RenderBackend.h"

namespace rc {

class Engine;
class FontAtlas;
class GlDrawPass;
class GlGatherPass;
class GlMeshCache;
class GlOverlay;
class GlRenderTargets;
class GlShadowPass;
class GlTextureCache;
class Material;
struct GlCameraDraws;

// The OpenGL 3.3 core renderer behind the engine's render backend interface. Each camera draws its view of
// the scene (meshes, terrains, sprites, particles) with the scene's lights, fog and sky into a frame buffer
// of its target's size; the result is read back into the target's pixels, so everything that reads render
// textures or the screen (Texture2D::ReadPixels, PNG files) sees the picture. DrawOverlay adds the interface
// on top of the screen's image after the frame's interface pass. GPU copies of meshes and textures are
// kept and refreshed when their contents change.
//
// A camera's picture is made in three passes over what registered with the engine's RenderList:
// GlGatherPass finds the lights and draws, GlSortPass orders them, GlShadowPass draws the first directional
// light's shadow map, GlDrawPass issues them.
//
// Needs an OpenGL 3.3 core context that is current whenever the backend is used and outlives it (an
// EglContext offscreen, or a window's).
class GlRenderBackend final : public RenderBackend {
public:
    // What the last frame cost, for benchmarks and the inspector. Times are only taken while `measure` is
    // set (it makes the GL finish its work at each step, which costs some speed).
    struct Stats {
        long long cameras = 0;
        long long drawCalls = 0;
        long long triangles = 0;
        double traverseSeconds = 0;  // finding what to draw, matrices, lights, sorting
        double drawSeconds = 0;      // issuing the draws and the GPU finishing them
        double readbackSeconds = 0;  // copying images back into render textures and the screen
    };

    // Compiles the programs; on failure valid() is false and `error` holds the compiler's words.
    explicit GlRenderBackend(Engine& engine, std::string& error);
    ~GlRenderBackend() override;
    GlRenderBackend(const GlRenderBackend&) = delete;
    GlRenderBackend& operator=(const GlRenderBackend&) = delete;

    bool valid() const { return valid_; }

    // Makes a backend for the engine on the current context and sets it on the engine's RenderSystem, which
    // owns it from then on (the context must outlive the engine). nullptr, with the reason, when the
    // programs do not build; the engine keeps its backend then.
    static GlRenderBackend* Install(Engine& engine, std::string& error);

    void RenderCamera(const Camera& camera, RenderTexture& target, const RenderSettings& settings) override;
    void DrawLines(const Camera& camera, RenderTexture& target,
                   std::span<const LineSegment> segments) override;
    // Keeps at most GlFrameFences::kFramesAhead frames queued in the GL, so that a run that never reads its
    // pictures back does not pile up frames the GL has yet to draw.
    void EndFrame() override;

    // Draws the interface over the screen's image (the toolkit's widgets, then the immediate-mode
    // interface's last repaint pass) and reads the result back into the screen's pixels.
    void DrawOverlay();
    // The frame buffer and size of the screen's image as last drawn (0 before anything drew), for a window
    // to show.
    unsigned screenFramebuffer() const;
    // Copies the screen's image to the current context's default frame buffer (a window), scaled to fill
    // width x height.
    void PresentTo(int width, int height);

    // Samples a pixel of the camera pictures (anti-aliasing; 1: none), for cameras that paint their whole
    // target. By default $ROCKETCITY_MSAA (0, 2, 4 or 8) when set, else 4 on a GPU and 1 on a rasteriser
    // that runs on the CPU (llvmpipe, SwiftShader), where four samples double the frame's cost.
    int antiAliasing = 1;
    static int DefaultAntiAliasing();  // needs the context current

    bool measure = false;
    Stats stats;  // summed since the last ResetStats
    void ResetStats() { stats = {}; }

    FontAtlas& font();

private:
    void DrawSky(const Camera& camera, const Material& sky, const Matrix4x4& viewProjection);
    void Evict();

    Engine& engine_;
    bool valid_ = false;
    long long useClock_ = 0;  // rises with every camera drawn; entries unused for long are freed
    GlProgram sky_;
    GlProgram lines_;
    unsigned lineVao_ = 0, lineVbo_ = 0, emptyVao_ = 0;
    std::unique_ptr<GlRenderTargets> targets_;
    std::unique_ptr<GlMeshCache> meshes_;
    std::unique_ptr<GlTextureCache> textures_;
    std::unique_ptr<GlGatherPass> gather_;
    std::unique_ptr<GlDrawPass> draw_;
    std::unique_ptr<GlShadowPass> shadows_;
    std::unique_ptr<GlCameraDraws> draws_;
    std::unique_ptr<GlOverlay> overlay_;
    std::unique_ptr<FontAtlas> font_;
    GlFrameFences fences_;
};

}  // namespace rc
