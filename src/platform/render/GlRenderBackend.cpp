/*
 * Draws each camera's picture with OpenGL into a frame buffer per render texture, then lines and
 * the interface on top, and copies the screen's image to a window. RenderCamera gathers and sorts
 * the draws, makes the shadow map, draws, and leaves the picture on the GPU with a deferred
 * read-back; DrawLines and DrawOverlay continue from that picture and defer again. They share the
 * target cache, the camera clock that dates its entries, and the stats, and do nothing unless the
 * constructor succeeded.
 */
#include "platform/render/GlRenderBackend.h"

#include <chrono>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Mathf.h"
#include "platform/render/FontAtlas.h"
#include "platform/render/Gl.h"
#include "platform/render/GlCameraDraws.h"
#include "platform/render/GlDrawPass.h"
#include "platform/render/GlGatherPass.h"
#include "platform/render/GlMeshCache.h"
#include "platform/render/GlOverlay.h"
#include "platform/render/GlRenderTargets.h"
#include "platform/render/GlShaders.h"
#include "platform/render/GlShadowPass.h"
#include "platform/render/GlSortPass.h"
#include "platform/render/GlTextureCache.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Engine.h"
#include "platform/scene/HeadlessRenderBackend.h"
#include "platform/scene/LineDrawer.h"
#include "platform/scene/Material.h"
#include "platform/scene/RenderSettings.h"
#include "platform/scene/RenderSystem.h"
#include "platform/scene/RenderTexture.h"
#include "platform/scene/Texture2D.h"

namespace rc {

namespace {

// GPU copies unused for this many cameras drawn are freed (a render texture or mesh that went away).
constexpr long long kEvictAfter = 600;

using SteadyClock = std::chrono::steady_clock;

double SecondsSince(SteadyClock::time_point start) {
    return std::chrono::duration<double>(SteadyClock::now() - start).count();
}

// The first of the named colours the material has, or `fallback`. HasProperty first, so that reading
// never warns.
Color FirstColor(const Material& m, std::initializer_list<std::string_view> names, Color fallback) {
    for (std::string_view n : names)
        if (m.HasProperty(n)) return m.GetColor(n);
    return fallback;
}

}  // namespace

// Builds the programs in turn and returns at the first that fails, so valid_ stays false and
// `error` holds that one's log. The caches and this class's own GL objects come after the last
// check, so a failed backend has null caches and zero handles.
GlRenderBackend::GlRenderBackend(Engine& engine, std::string& error) : engine_(engine) {
    draw_ = std::make_unique<GlDrawPass>(error);
    if (draw_->valid()) sky_ = GlProgram(GlShaders::kSkyVertex, GlShaders::kSkyFragment, error);
    if (sky_.valid()) lines_ = GlProgram(GlShaders::kLineVertex, GlShaders::kLineFragment, error);
    if (!lines_.valid()) return;
    shadows_ = std::make_unique<GlShadowPass>(error);
    if (!shadows_->valid()) return;
    std::string overlayError;
    overlay_ = std::make_unique<GlOverlay>(overlayError);
    if (!overlay_->valid()) {
        error = overlayError;
        return;
    }
    // The targets keep references to useClock_, measure and stats.readbackSeconds. Those members
    // are declared before targets_, so they are destroyed after it, and ResetStats assigns to
    // stats in place, which keeps the reference good.
    targets_ = std::make_unique<GlRenderTargets>(useClock_, measure, stats.readbackSeconds);
    meshes_ = std::make_unique<GlMeshCache>(useClock_);
    textures_ = std::make_unique<GlTextureCache>(engine_, useClock_);
    gather_ = std::make_unique<GlGatherPass>(engine_, *meshes_, *textures_);
    draws_ = std::make_unique<GlCameraDraws>();
    glGenVertexArrays(1, &lineVao_);
    glGenBuffers(1, &lineVbo_);
    glBindVertexArray(lineVao_);
    glBindBuffer(GL_ARRAY_BUFFER, lineVbo_);
    glEnableVertexAttribArray(0);
    // A line vertex is 7 floats, 28 bytes: the position at byte 0 and the colour at byte 12.
    // DrawLines must fill the buffer in this layout.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 7 * sizeof(float), nullptr);
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, 7 * sizeof(float),
                          reinterpret_cast<void*>(3 * sizeof(float)));
    glGenVertexArrays(1, &emptyVao_);
    glBindVertexArray(0);
    antiAliasing = DefaultAntiAliasing();
    valid_ = true;
}

GlRenderBackend::~GlRenderBackend() {
    if (lineVbo_) glDeleteBuffers(1, &lineVbo_);
    if (lineVao_) glDeleteVertexArrays(1, &lineVao_);
    if (emptyVao_) glDeleteVertexArrays(1, &emptyVao_);
}

GlRenderBackend* GlRenderBackend::Install(Engine& engine, std::string& error) {
    auto backend = std::make_unique<GlRenderBackend>(engine, error);
    if (!backend->valid()) return nullptr;
    GlRenderBackend* out = backend.get();
    RenderSystem::Of(engine).SetBackend(std::move(backend));
    return out;
}

int GlRenderBackend::DefaultAntiAliasing() {
    // An empty value counts as unset. "0" and "1" both give one sample, "4" gives '4' - '0' = 4,
    // and a value such as "3" is warned about and falls through to the choice by renderer name.
    if (const char* env = std::getenv("ROCKETCITY_MSAA"); env && *env) {
        const std::string_view v = env;
        if (v == "0" || v == "1") return 1;
        if (v == "2" || v == "4" || v == "8") return v[0] - '0';
        Log::Warning("renderer: ROCKETCITY_MSAA is '" + std::string(v) +
                     "', not 0, 2, 4 or 8; anti-aliasing is chosen by the GL instead");
    }
    // A rasteriser on the CPU takes twice as long over a frame with four samples a pixel.
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const std::string_view name = renderer ? renderer : "";
    for (std::string_view software : {"llvmpipe", "softpipe", "SwiftShader"})
        if (name.find(software) != std::string_view::npos) return 1;
    return 4;
}

FontAtlas& GlRenderBackend::font() {
    if (!font_) {
        std::string error;
        // Made on first use and kept even when invalid, so a font that fails to load is warned
        // about once.
        font_ = std::make_unique<FontAtlas>(FontAtlas::DefaultFontFile(), error);
        if (!font_->valid()) Log::Warning("renderer: " + error + "; interface text is not drawn");
    }
    return *font_;
}

void GlRenderBackend::DrawSky(const Camera& camera, const Material& sky, const Matrix4x4& viewProjection) {
    sky_.Use();
    const Matrix4x4 inverse = viewProjection.inverse();
    glUniformMatrix4fv(sky_.Uniform("uInverseViewProjection"), 1, GL_FALSE, inverse.m.data());
    const Vector3 eye = camera.transform().position();
    glUniform3f(sky_.Uniform("uCameraPosition"), eye.x, eye.y, eye.z);
    // Without a sky colour the camera's background stands in, and missing ground and horizon
    // colours are derived from the top: (0.2, 0.4, 0.8) gives a ground of (0.09, 0.18, 0.36) and a
    // horizon of (0.56, 0.67, 0.89).
    const Color top = FirstColor(sky, {"_SkyTint", "_Tint", "_Color", "_SkyColor"}, camera.backgroundColor);
    const Color ground = FirstColor(sky, {"_GroundColor"}, top * 0.45f);
    const Color horizon = FirstColor(sky, {"_HorizonColor"}, Color::Lerp(top, Color::White(), 0.45f));
    const float exposure = sky.HasProperty("_Exposure") ? sky.GetFloat("_Exposure") : 1.0f;
    glUniform3f(sky_.Uniform("uSkyColor"), top.r * exposure, top.g * exposure, top.b * exposure);
    glUniform3f(sky_.Uniform("uHorizonColor"), horizon.r * exposure, horizon.g * exposure,
                horizon.b * exposure);
    glUniform3f(sky_.Uniform("uGroundColor"), ground.r * exposure, ground.g * exposure, ground.b * exposure);
    std::shared_ptr<Texture2D> image;
    // The first property that holds a texture wins; one that exists but is empty lets the search
    // go on. An id of 0 turns uTextured off.
    for (std::string_view n : {"_MainTex", "_Tex", "_PanoramicTex"})
        if (!image && sky.HasProperty(n)) image = sky.GetTexture(n);
    const unsigned id = textures_->For(image);
    glUniform1i(sky_.Uniform("uTextured"), id != 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, id);
    glUniform1i(sky_.Uniform("uTexture"), 0);
    // At the far plane, after the opaque draws (blending off, the depth test on): only the pixels they left
    // empty are shaded. The draw pass sets its own depth state again afterwards.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    // The core profile needs a vertex array bound even for a draw without attributes; the vertex
    // shader has to place the three corners from the vertex index.
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats.drawCalls;
}

// The order of the steps matters: stale pixels go up before anything is drawn over them, the
// shadow map is made before the scene that uses it, and the read-back is deferred last, when the
// picture is finished.
void GlRenderBackend::RenderCamera(const Camera& camera, RenderTexture& target,
                                   const RenderSettings& settings) {
    if (!valid_) return;
    // Raised before For stamps the target, so the target in use carries the newest time and
    // survives an eviction at the end of this call.
    ++useClock_;
    ++stats.cameras;
    SteadyClock::time_point start = SteadyClock::now();
    GlRenderTargets::Target& t = targets_->For(target);
    if (!t.complete) {
        HeadlessRenderBackend().RenderCamera(camera, target, settings);
        return;
    }
    if (&target == &RenderSystem::Of(engine_).screenTexture()) targets_->MarkScreen(target);

    const Rect pr = camera.pixelRect();
    // Both edges are rounded and the size is their difference, so cameras side by side meet
    // without gap or overlap: x 33.4 and width 33.4 give 33 to 67, and a neighbour starting at
    // 66.8 begins at 67.
    const int x0 = Mathf::RoundToInt(pr.x), y0 = Mathf::RoundToInt(pr.y);
    const int w = Mathf::RoundToInt(pr.xMax()) - x0, h = Mathf::RoundToInt(pr.yMax()) - y0;
    if (w <= 0 || h <= 0) return;
    const bool clearsColor =
        camera.clearFlags == CameraClearFlags::Skybox || camera.clearFlags == CameraClearFlags::SolidColor;
    const bool whole = x0 == 0 && y0 == 0 && w == t.width && h == t.height;
    // What the camera does not paint over keeps the target's pixels as they are now.
    if (!clearsColor || !whole) targets_->UploadIfStale(t, target);

    // Gather, sort, the shadow map, draw.
    const Matrix4x4 view = camera.worldToCameraMatrix();
    const Matrix4x4 viewProjection = camera.projectionMatrix() * view;

    gather_->Run(camera, viewProjection, *draws_);
    GlSortPass::Run(*draws_);
    if (measure) {
        stats.traverseSeconds += SecondsSince(start);
        start = SteadyClock::now();
    }
    draw_->Prepare(*draws_);
    // The shadow pass is handed the draw pass, so Prepare comes first. When it reports no shadow
    // map, the draw pass gets a null pointer instead.
    const bool shadowed = shadows_->Run(*draws_, camera, *draw_, stats.drawCalls);

    // A camera that paints the whole target draws anti-aliased into its multisampled twin; others draw on
    // top of what is there, depth included.
    const bool multisample = clearsColor && whole && targets_->Multisampled(t, antiAliasing) != 0;
    if (!multisample) targets_->ResolveDepth(t);
    glBindFramebuffer(GL_FRAMEBUFFER, multisample ? t.msaaFbo : t.fbo);
    glViewport(x0, y0, w, h);
    // glClear ignores the viewport but obeys the scissor, so a camera with part of the target
    // clears its own rect and no more.
    glEnable(GL_SCISSOR_TEST);
    glScissor(x0, y0, w, h);
    glDepthMask(GL_TRUE);
    if (clearsColor) {
        const Color bg = camera.backgroundColor;
        glClearColor(bg.r, bg.g, bg.b, bg.a);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else if (camera.clearFlags == CameraClearFlags::Depth) {
        glClear(GL_DEPTH_BUFFER_BIT);
    }
    // Stays empty without a skybox, and the background colour then remains. The lambda refers to
    // this call's locals, so it must not be called after this method returns.
    std::function<void()> sky;
    if (camera.clearFlags == CameraClearFlags::Skybox && settings.skybox)
        sky = [&] { DrawSky(camera, *settings.skybox, viewProjection); };
    draw_->Run(*draws_, viewProjection, camera.transform().position(), camera.transform().forward(), settings,
               shadowed ? shadows_.get() : nullptr, stats.drawCalls, stats.triangles, sky);
    glDisable(GL_SCISSOR_TEST);
    if (multisample) targets_->Resolve(t);
    if (measure) {
        glFinish();
        stats.drawSeconds += SecondsSince(start);
    }
    targets_->DeferReadBack(t, target);
    // Evicts at each 64th tick of the clock. A target last used at tick 1 is 575 old at tick 576
    // and stays; at 640 it is 639 old, past kEvictAfter, and can go.
    if ((useClock_ & 63) == 0) Evict();
}

// Draws all segments in one call on top of the camera's picture. They go straight into t.fbo, not
// the multisampled twin, so depth from an anti-aliased camera has to be resolved first.
void GlRenderBackend::DrawLines(const Camera& camera, RenderTexture& target,
                                std::span<const LineSegment> segments) {
    if (!valid_ || segments.empty()) return;
    const SteadyClock::time_point start = SteadyClock::now();
    GlRenderTargets::Target& t = targets_->For(target);
    if (!t.complete) return;
    std::vector<float> vertices;
    vertices.reserve(segments.size() * 14);
    for (const LineSegment& s : segments) {
        Color c = s.color;
        if (s.material && s.material->HasProperty(Material::kColor))
            c = c * s.material->GetColor(Material::kColor);
        vertices.insert(vertices.end(), {s.from.x, s.from.y, s.from.z, c.r, c.g, c.b, c.a});
        vertices.insert(vertices.end(), {s.to.x, s.to.y, s.to.z, c.r, c.g, c.b, c.a});
    }
    const Rect pr = camera.pixelRect();
    const int x0 = Mathf::RoundToInt(pr.x), y0 = Mathf::RoundToInt(pr.y);
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    glViewport(x0, y0, Mathf::RoundToInt(pr.xMax()) - x0, Mathf::RoundToInt(pr.yMax()) - y0);
    // OnPostRender may have changed the pixels (a camera rendering in between); take them as they are.
    targets_->UploadIfStale(t, target);
    targets_->ResolveDepth(t);
    lines_.Use();
    const Matrix4x4 viewProjection = camera.projectionMatrix() * camera.worldToCameraMatrix();
    glUniformMatrix4fv(lines_.Uniform("uViewProjection"), 1, GL_FALSE, viewProjection.m.data());
    glBindVertexArray(lineVao_);
    glBindBuffer(GL_ARRAY_BUFFER, lineVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(),
                 GL_STREAM_DRAW);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that an opaque target stays opaque: a line of alpha 0.5 over
    // alpha 1 gives 0.5 + 0.5 = 1, where the colour factors would give 0.25 + 0.5 = 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(segments.size() * 2));
    ++stats.drawCalls;
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
    glBindVertexArray(0);
    if (measure) stats.drawSeconds += SecondsSince(start);
    targets_->DeferReadBack(t, target);
}

void GlRenderBackend::DrawOverlay() {
    if (!valid_) return;
    RenderTexture& screen = RenderSystem::Of(engine_).screenTexture();
    GlRenderTargets::Target& t = targets_->For(screen);
    if (!t.complete) return;
    // The screen's pixels as the frame left them (a scene without cameras leaves them to the engine).
    targets_->UploadIfStale(t, screen);
    const SteadyClock::time_point start = SteadyClock::now();
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    glViewport(0, 0, t.width, t.height);
    overlay_->Draw(
        engine_, font(),
        [this](const std::string& sprite, bool optional) {
            const std::shared_ptr<Texture2D> image = textures_->Sprite(sprite, optional);
            return image ? GlOverlay::SpriteImage{textures_->For(image), image->width(), image->height()}
                         : GlOverlay::SpriteImage{};
        },
        t.width, t.height);
    stats.drawCalls += overlay_->lastDrawCalls();
    if (measure) {
        glFinish();
        stats.drawSeconds += SecondsSince(start);
    }
    targets_->DeferReadBack(t, screen);
    // Marked here too, since in a scene without cameras this may be the first thing drawn into the
    // screen.
    targets_->MarkScreen(screen);
}

void GlRenderBackend::EndFrame() {
    if (valid_) fences_.EndFrame();
}

unsigned GlRenderBackend::screenFramebuffer() const {
    const GlRenderTargets::Target* screen = targets_ ? targets_->screen() : nullptr;
    return screen ? screen->fbo : 0;
}

void GlRenderBackend::PresentTo(int width, int height) {
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    const GlRenderTargets::Target* screen = targets_ ? targets_->screen() : nullptr;
    if (screen && screen->fbo && screen->complete) {
        const GlRenderTargets::Target& t = *screen;
        glBindFramebuffer(GL_READ_FRAMEBUFFER, t.fbo);
        // The whole image is stretched to the window without keeping its proportions, smoothed by
        // linear filtering. Without a usable screen image the window keeps the black of the clear.
        glBlitFramebuffer(0, 0, t.width, t.height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Ages are counted in cameras, not frames: with three cameras a frame, 600 pass in 200 frames.
void GlRenderBackend::Evict() {
    // Drops the GPU copies whose source is gone or that no frame has drawn for a while.
    meshes_->Evict(kEvictAfter);
    textures_->Evict(kEvictAfter);
    targets_->Evict(kEvictAfter);
}

}  // namespace rc
