// The cost of writing a screenshot: a 1280 x 800 RGB frame encoded as PNG by EncodeToPNG, against libpng at
// its default settings (zlib level 6, adaptive filters) and at zlib level 1 with the Sub filter, and the
// other settings weighed for EncodeToPNG. Five frames: two synthetic ones (flat-shaded and textured, smooth
// gradients everywhere) and three of the game's own, drawn by the renderer when the program starts: the
// mission under way, the designer's Grid City and a screenshot of the screenshot batch. Each run reports the
// file size and its ratio to the default's for the same frame; every encoding is checked to decode (by
// libpng) to the frame's exact pixels before it is timed. Figures and targets: docs/performance.md.
#include <benchmark/benchmark.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "GridCityRun.h"
#include "platform/desktop/EglContext.h"
#include "platform/render/GlRenderBackend.h"
#include "platform/scene/Engine.h"
#include "platform/scene/ImageConversion.h"
#include "platform/scene/RenderSystem.h"
#include "platform/scene/RenderTexture.h"
#include "platform/scene/Texture2D.h"
#include "scenes/AutoplayDriver.h"
#include "scenes/GameScenes.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 800;

// A tileable 64 x 64 surface texture (grass, plaster): a lattice of hashed values, smoothly interpolated, two
// octaves; sampled bilinearly, as a renderer samples textures. Values about -1..1.
float SurfaceTexture(float u, float v) {
    auto lattice = [](int x, int y) {
        uint32_t h = static_cast<uint32_t>(x & 63) * 374761393u + static_cast<uint32_t>(y & 63) * 668265263u;
        h = (h ^ (h >> 13)) * 1274126177u;
        return static_cast<float>(h >> 16 & 0xFFFF) / 32767.5f - 1;
    };
    auto smooth = [&](float x, float y) {
        const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
        const float fx = x - x0, fy = y - y0;
        const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
        const float top = lattice(x0, y0) + (lattice(x0 + 1, y0) - lattice(x0, y0)) * sx;
        const float bottom = lattice(x0, y0 + 1) + (lattice(x0 + 1, y0 + 1) - lattice(x0, y0 + 1)) * sx;
        return top + (bottom - top) * sy;
    };
    return 0.65f * smooth(u / 8, v / 8) + 0.35f * smooth(u / 2, v / 2);
}

// What a rendered frame of the game looks like to a compressor: lit surfaces whose shade changes across and
// down the image (a sky brightening toward the sun, terrain under falling light), shaded buildings with rows
// of windows, a road with lane marks, round trees with soft edges. Smooth everywhere but at the edges of
// shapes, as a rasterised and lit scene is; no random noise. With `textured`, terrain and walls carry a
// surface texture in perspective, as the renderer draws them; without, they are flat-shaded. Deterministic;
// stored bottom-up as textures are.
rc::Texture2D RenderedFrame(bool textured) {
    rc::Texture2D frame(kWidth, kHeight, rc::TextureFormat::RGB24);
    std::vector<float> image(static_cast<std::size_t>(kWidth) * kHeight * 3);
    auto put = [&](int x, int y, float r, float g, float b, float alpha = 1) {
        float* p = &image[(static_cast<std::size_t>(y) * kWidth + x) * 3];
        p[0] += (r - p[0]) * alpha;
        p[1] += (g - p[1]) * alpha;
        p[2] += (b - p[2]) * alpha;
    };
    const int horizon = kHeight * 45 / 100;  // rows from the top
    const float sunX = 1020, sunY = 120;

    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const float fx = static_cast<float>(x), fy = static_cast<float>(y);
            if (y < horizon) {
                const float t = fy / horizon;
                const float glow = std::exp(-std::hypot(fx - sunX, fy - sunY) / 260);
                put(x, y, 40 + 150 * t + 90 * glow, 90 + 125 * t + 70 * glow, 170 + 65 * t + 20 * glow);
            } else {
                // Terrain texture: a few sine layers in perspective, dimmer toward the viewer's feet.
                const float depth = (fy - horizon) / (kHeight - horizon);
                const float u = (fx - kWidth / 2.0f) / (0.2f + depth), v = 40 / (0.05f + depth);
                const float grain =
                    std::sin(u * 0.05f) * std::sin(v * 0.7f) + 0.5f * std::sin(u * 0.013f + v * 0.2f);
                float light = 1.0f - 0.35f * depth + 0.06f * grain;
                if (textured) light += 0.12f * SurfaceTexture(u * 0.5f, v * 4);
                put(x, y, 118 * light, 138 * light, 78 * light);
            }
        }
    // The sun.
    for (int y = 60; y < 180; ++y)
        for (int x = 960; x < 1080; ++x) {
            const float d = std::hypot(x - sunX, y - sunY);
            put(x, y, 255, 245, 215, std::clamp(40.5f - d, 0.0f, 1.0f));
        }
    // Buildings on the horizon: lit from the left and from above, with windows.
    for (int i = 0; i < 14; ++i) {
        const int left = 20 + i * 90, width = 60 + (i * 37) % 30, height = 90 + (i * 53) % 150;
        const float wall[3] = {110.0f + (i * 29) % 60, 100.0f + (i * 17) % 50, 95.0f + (i * 11) % 40};
        for (int y = horizon - height; y < horizon; ++y)
            for (int x = left; x < left + width; ++x) {
                const float across = static_cast<float>(x - left) / width;
                const float down = static_cast<float>(y - horizon + height) / height;
                float shade = (1.0f - 0.45f * across) * (1.0f - 0.2f * down);
                const int wx = (x - left) % 14, wy = (y - horizon + height) % 18;
                const bool window = wx > 4 && wx < 11 && wy > 5 && wy < 13 && y < horizon - 8;
                if (window) shade *= 1.3f;
                if (textured && !window)
                    shade += 0.06f * SurfaceTexture(static_cast<float>(x), static_cast<float>(y));
                put(x, y, wall[0] * shade + (window ? 60 : 0), wall[1] * shade + (window ? 50 : 0),
                    wall[2] * shade);
            }
    }
    // A road running to the horizon, with dashed lane marks and soft edges.
    for (int y = horizon; y < kHeight; ++y) {
        const float depth = static_cast<float>(y - horizon) / (kHeight - horizon);
        const float half = 30 + depth * 420, centre = kWidth / 2.0f, grey = 70 + 30 * depth;
        const float markHalf = 1 + depth * 8;
        const bool dash = static_cast<int>(std::sqrt(depth) * 40) % 2 == 0;
        for (int x = std::max(static_cast<int>(centre - half) - 1, 0);
             x < std::min(static_cast<int>(centre + half) + 1, kWidth); ++x) {
            const float fromCentre = std::abs(x + 0.5f - centre);
            put(x, y, grey, grey, grey + 5, std::clamp(half - fromCentre, 0.0f, 1.0f));
            if (dash) put(x, y, 235, 235, 225, std::clamp(markHalf - fromCentre, 0.0f, 1.0f));
        }
    }
    // Trees: discs lit from the top-left, with anti-aliased rims.
    for (int i = 0; i < 12; ++i) {
        const int cx = 60 + i * 105, cy = horizon + 60 + (i * 67) % 250, radius = 25 + (i * 13) % 30;
        for (int y = cy - radius - 1; y <= cy + radius + 1; ++y)
            for (int x = cx - radius - 1; x <= cx + radius + 1; ++x) {
                if (x < 0 || x >= kWidth || y < 0 || y >= kHeight) continue;
                const float dx = static_cast<float>(x - cx), dy = static_cast<float>(y - cy);
                const float cover = std::clamp(radius + 0.5f - std::hypot(dx, dy), 0.0f, 1.0f);
                const float light = 0.6f + 0.4f * (-dx - dy) / (1.42f * radius);
                put(x, y, 40 * light, 110 * light, 35 * light, cover);
            }
    }

    uint8_t* out = frame.rawData().data();
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            // Image rows run top-down; the texture's bottom-up.
            const float* c = &image[(static_cast<std::size_t>(kHeight - 1 - y) * kWidth + x) * 3];
            uint8_t* p = out + (static_cast<std::size_t>(y) * kWidth + x) * 3;
            for (int k = 0; k < 3; ++k) p[k] = static_cast<uint8_t>(std::clamp(std::lround(c[k]), 0L, 255L));
        }
    return frame;
}

// The game's own frames, drawn by the renderer (EGL, llvmpipe without a GPU) from fixed scenes when the
// program starts, so that they follow what the game draws: nothing is stored with the sources. Each is what
// `run --render-every` or the screenshot batch hands to EncodeToPNG.
constexpr double kStep = 1.0 / 60.0;

void Steps(rc::Engine& engine, int frames) {
    for (int i = 0; i < frames; ++i) engine.Step(kStep);
}

// The screen's pixels after one more frame with the interface drawn over it, as Runtime::WriteScreenPng
// reads them.
std::shared_ptr<rc::Texture2D> ScreenFrame(rc::Engine& engine, rc::GlRenderBackend& backend) {
    engine.Step(kStep);
    backend.DrawOverlay();
    const rc::RenderTexture& screen = rc::RenderSystem::Of(engine).screenTexture();
    auto image = std::make_shared<rc::Texture2D>(screen.width(), screen.height(), rc::TextureFormat::RGB24);
    image->ReadPixels(screen,
                      rc::Rect(0, 0, static_cast<float>(screen.width()), static_cast<float>(screen.height())),
                      0, 0);
    return image;
}

// "mission" 3 s into the run (the carousel's load button pressed, as a player would), "designer" once Grid
// City has been built (its button clicked, the progress label come and gone), and the first picture of the
// "screenshots" batch as it wrote it (the launcher truck in its desert livery, through the scene's fog).
std::shared_ptr<rc::Texture2D> RenderGameFrame(int which, std::string& error) {
    static std::string contextError;
    static const std::unique_ptr<rc::EglContext> context = rc::EglContext::Create(contextError);
    if (!context) {
        error = "no EGL: " + contextError;
        return nullptr;
    }
    rc::RegisterGameComponentTypes();
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("png_bench_" + std::to_string(::getpid()));
    rc::Engine::Options options;
    options.scenes = &rc::GameScenes();
    options.screenWidth = kWidth;
    options.screenHeight = kHeight;
    options.seed = 1;
    options.dataPath = data;
    rc::Engine engine(options);
    rc::GlRenderBackend* backend = rc::GlRenderBackend::Install(engine, error);
    if (!backend) return nullptr;
    std::shared_ptr<rc::Texture2D> frame;
    if (which == 0) {
        engine.LoadSceneNow("mission");
        Steps(engine, 10);
        if (!rc::AutoplayDriver::Click(engine, "LoadButton")) {
            error = "no LoadButton to press";
            return nullptr;
        }
        Steps(engine, 180);
        frame = ScreenFrame(engine, *backend);
    } else if (which == 1) {
        if (const char* why = rc::bench::RunGridCity(engine, kStep)) {
            error = why;
            return nullptr;
        }
        frame = ScreenFrame(engine, *backend);
    } else {
        engine.LoadSceneNow("screenshots");
        const std::filesystem::path shot = data / "screenshots" / "screen_Truck_Desert_1280x800.png";
        for (int step = 0; step < 20 && !std::filesystem::exists(shot); ++step) Steps(engine, 1);
        std::vector<uint8_t> bytes(std::filesystem::exists(shot) ? std::filesystem::file_size(shot) : 0);
        if (FILE* f = std::fopen(shot.c_str(), "rb")) {
            bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
            std::fclose(f);
        }
        frame = rc::ImageConversion::DecodePNG(bytes, error);
        if (!frame) error = "no screenshot at " + shot.string() + ": " + error;
    }
    std::filesystem::remove_all(data);
    return frame;
}

// Frames 0: synthetic, flat-shaded, 1: synthetic, textured, 2: the mission, 3: the designer's Grid City,
// 4: a screenshot. nullptr (with the reason in `error`) when a game frame could not be drawn.
const rc::Texture2D* Frame(int64_t kind, std::string* error = nullptr) {
    struct Drawn {
        std::shared_ptr<rc::Texture2D> frame;
        std::string error;
    };
    static const std::vector<Drawn> frames = [] {
        std::vector<Drawn> all;
        all.push_back({std::make_shared<rc::Texture2D>(RenderedFrame(false)), ""});
        all.push_back({std::make_shared<rc::Texture2D>(RenderedFrame(true)), ""});
        for (int which = 0; which < 3; ++which) {
            Drawn d;
            d.frame = RenderGameFrame(which, d.error);
            all.push_back(std::move(d));
        }
        return all;
    }();
    const Drawn& d = frames[static_cast<std::size_t>(kind)];
    if (error) *error = d.error;
    return d.frame.get();
}
constexpr int64_t kFrames = 5;

// libpng exactly as it comes (no compression level, strategy or filter set), and libpng at zlib level 1
// with the Sub filter alone, the fastest of its usual settings.
void OnWrite(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

bool WriteLibpng(png_structp png, png_infop info, const rc::Texture2D& frame, bool fast,
                 std::vector<uint8_t>* out) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_write_fn(png, out, OnWrite, nullptr);
    if (fast) {
        png_set_compression_level(png, 1);
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    }
    png_set_IHDR(png, info, static_cast<png_uint_32>(frame.width()), static_cast<png_uint_32>(frame.height()),
                 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    const std::size_t stride = static_cast<std::size_t>(frame.width()) * 3;
    for (int row = frame.height() - 1; row >= 0; --row)
        png_write_row(png, frame.rawData().data() + static_cast<std::size_t>(row) * stride);
    png_write_end(png, nullptr);
    return true;
}

std::vector<uint8_t> EncodeLibpng(const rc::Texture2D& frame, bool fast) {
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    const bool ok = WriteLibpng(png, info, frame, fast, &out);
    png_destroy_write_struct(&png, &info);
    return ok ? out : std::vector<uint8_t>{};
}

std::vector<uint8_t> EncodeLibpngDefault(const rc::Texture2D& frame) {
    return EncodeLibpng(frame, false);
}

// Aborts the run when an encoding does not decode to the frame's pixels.
void CheckDecodes(const std::vector<uint8_t>& png, const rc::Texture2D& frame, const char* what) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    std::vector<uint8_t> pixels;
    bool ok = png_image_begin_read_from_memory(&image, png.data(), png.size()) != 0;
    if (ok) {
        image.format = PNG_FORMAT_RGB;
        pixels.resize(PNG_IMAGE_SIZE(image));
        // Bottom-up, to compare with the texture's bytes directly.
        ok = png_image_finish_read(&image, nullptr, pixels.data(),
                                   -static_cast<png_int_32>(PNG_IMAGE_ROW_STRIDE(image)), nullptr) != 0;
    }
    const auto raw = frame.rawData();
    if (!ok || !std::equal(pixels.begin(), pixels.end(), raw.begin(), raw.end())) {
        std::fprintf(stderr, "%s does not decode to the frame\n", what);
        std::abort();
    }
}

std::size_t DefaultSize(int64_t kind) {
    static const std::vector<std::size_t> sizes = [] {
        std::vector<std::size_t> all;
        for (int64_t k = 0; k < kFrames; ++k)
            all.push_back(Frame(k) ? EncodeLibpngDefault(*Frame(k)).size() : 0);
        return all;
    }();
    return sizes[static_cast<std::size_t>(kind)];
}

// Times one encoder on the frame the first argument names and reports the file's size, alone and as a ratio
// to libpng's default encoding of the same frame.
template <class Encode>
void Measure(benchmark::State& state, const char* what, Encode encode) {
    std::string error;
    const rc::Texture2D* drawn = Frame(state.range(0), &error);
    if (!drawn) {
        state.SkipWithError(error.c_str());
        return;
    }
    const rc::Texture2D& frame = *drawn;
    CheckDecodes(encode(frame), frame, what);
    std::size_t bytes = 0;
    for (auto _ : state) {
        auto png = encode(frame);
        bytes = png.size();
        benchmark::DoNotOptimize(png.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
    state.counters["size_vs_default"] =
        static_cast<double>(bytes) / static_cast<double>(DefaultSize(state.range(0)));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(frame.rawData().size()));
}

void BM_LibpngDefault(benchmark::State& state) {
    Measure(state, "libpng default", EncodeLibpngDefault);
}
BENCHMARK(BM_LibpngDefault)->ArgName("frame")->DenseRange(0, kFrames - 1)->Unit(benchmark::kMillisecond);

void BM_LibpngLevel1Sub(benchmark::State& state) {
    Measure(state, "libpng level 1 Sub",
            [](const rc::Texture2D& frame) { return EncodeLibpng(frame, true); });
}
BENCHMARK(BM_LibpngLevel1Sub)->ArgName("frame")->DenseRange(0, kFrames - 1)->Unit(benchmark::kMillisecond);

void BM_EncodeToPNG(benchmark::State& state) {
    Measure(state, "EncodeToPNG",
            [](const rc::Texture2D& frame) { return rc::ImageConversion::EncodeToPNG(frame); });
}
BENCHMARK(BM_EncodeToPNG)->ArgName("frame")->DenseRange(0, kFrames - 1)->Unit(benchmark::kMillisecond);

// The settings weighed for EncodeToPNG: libdeflate levels 1 to 4 and 6 with each single filter (Average
// left out: it was never better than Paeth here) and with the per-row choice, and the former choice, zlib
// level 1 with Paeth and the run-length strategy through libpng. Arguments: frame, level, filter
// (ImageConversion::PngFilter: 0 none, 1 Sub, 2 Up, 4 Paeth, 5 chosen per row), strategy
// (ImageConversion::ZlibStrategy: 0 our writer and libdeflate, 2 zlib's run-length through libpng).
void BM_Candidate(benchmark::State& state) {
    const rc::ImageConversion::PngOptions options = {
        static_cast<int>(state.range(1)), static_cast<rc::ImageConversion::PngFilter>(state.range(2)),
        static_cast<rc::ImageConversion::ZlibStrategy>(state.range(3)),
        static_cast<rc::ImageConversion::Deflater>(state.range(4))};
    Measure(state, "candidate",
            [&](const rc::Texture2D& frame) { return rc::ImageConversion::EncodeToPNG(frame, options); });
}
BENCHMARK(BM_Candidate)
    ->ArgNames({"frame", "level", "filter", "strategy", "deflater"})
    ->ArgsProduct({{0, 1, 2, 3, 4}, {0}, {0, 1, 2, 4, 5}, {0}, {0}})
    ->ArgsProduct({{0, 1, 2, 3, 4}, {1, 2, 3, 4, 6}, {0, 1, 2, 4, 5}, {0}, {1}})
    ->ArgsProduct({{0, 1, 2, 3, 4}, {1}, {4}, {2}, {1}})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
