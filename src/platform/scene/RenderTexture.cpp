/*
 * Holds an image whose contents may still be owed: a noted clear colour or a fetch callback stands
 * in for the pixels until Materialize turns it into bytes. The reads, and the writes of part of
 * the image, go through Materialize first, while Clear only replaces what is owed. The active
 * texture is kept by the engine's RenderSystem.
 */
#include "platform/scene/RenderTexture.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/scene/RenderSystem.h"

namespace rc {

namespace {

// Runs in the constructor's initialisers, so width and height are at least 1; the clamping in
// GetPixel and the first-pixel copy in Materialize count on that.
int CheckedSize(int value, const char* what) {
    if (value >= 1 && value <= RenderTexture::kMaxSize) return value;
    Log::Error("RenderTexture: " + std::string(what) + " " + std::to_string(value) + " is outside 1.." +
               std::to_string(RenderTexture::kMaxSize) + "; using 1");
    return 1;
}

int CheckedDepth(int depth) {
    if (depth == 0 || depth == 16 || depth == 24 || depth == 32) return depth;
    Log::Error("RenderTexture: depth buffer of " + std::to_string(depth) +
               " bits is not supported (0, 16, 24 or 32); using 24");
    return 24;
}

}  // namespace

RenderTexture::RenderTexture(int width, int height, int depth, RenderTextureFormat format)
    : width_(CheckedSize(width, "width")),
      height_(CheckedSize(height, "height")),
      depth_(CheckedDepth(depth)),
      format_(format) {
    // No pixel memory is taken yet; Materialize sizes the buffer on first use.
    pendingClear_ = Color::Clear().ToBytes();
}

void RenderTexture::SetPendingFetch(std::function<void(std::span<uint8_t>)> fetch) {
    pendingFetch_ = std::move(fetch);
}

void RenderTexture::Materialize() const {
    // The fetch goes first because Clear drops any fetch: one that is still here is newer than the
    // noted clear, which is thrown away.
    if (pendingFetch_) {
        pixels_.resize(static_cast<std::size_t>(width_) * height_ *
                       static_cast<std::size_t>(bytesPerPixel()));
        pendingClear_.reset();
        // Taken out of the member before it runs, so a read of this texture from inside the
        // callback does not start the fetch again.
        const auto fetch = std::move(pendingFetch_);
        pendingFetch_ = nullptr;
        fetch(pixels_);
        return;
    }
    if (!pendingClear_) return;
    const std::size_t bpp = static_cast<std::size_t>(bytesPerPixel());
    pixels_.resize(static_cast<std::size_t>(width_) * height_ * bpp);
    const std::array<uint8_t, 4> c = *pendingClear_;
    pendingClear_.reset();
    // The first pixel by hand, then copies that double the filled part.
    std::copy_n(c.begin(), bpp, pixels_.begin());
    std::size_t done = bpp;
    // For 5 pixels of 3 bytes the filled part grows 3, 6, 12, and the last copy is cut to the 3
    // bytes left, ending at 15.
    while (done < pixels_.size()) {
        const std::size_t n = std::min(done, pixels_.size() - done);
        std::copy_n(pixels_.begin(), n, pixels_.begin() + static_cast<std::ptrdiff_t>(done));
        done += n;
    }
}

void RenderTexture::Clear(Color color) {
    pendingFetch_ = nullptr;
    pendingClear_ = color.ToBytes();
}

void RenderTexture::Fill(int x, int y, int w, int h, Color color) {
    const int x0 = std::max(x, 0), y0 = std::max(y, 0);
    // Clipping keeps the overlap only: in an image 10 wide, x = -2 with w = 5 fills columns 0 to
    // 2.
    const int x1 = std::min(x + w, width_), y1 = std::min(y + h, height_);
    if (x0 >= x1 || y0 >= y1) return;
    // Covering the whole image needs no old pixels, so a pending fetch is dropped instead of run.
    if (x0 == 0 && y0 == 0 && x1 == width_ && y1 == height_) return Clear(color);
    Materialize();
    const std::array<uint8_t, 4> c = color.ToBytes();
    const int bpp = bytesPerPixel();
    for (int row = y0; row < y1; ++row) {
        // In an image 4 wide with 3 bytes a pixel, column 1 of row 2 starts at byte (2 * 4 + 1) *
        // 3 = 27.
        uint8_t* p = pixels_.data() + (static_cast<std::size_t>(row) * width_ + x0) * bpp;
        for (int col = x0; col < x1; ++col, p += bpp) std::copy_n(c.begin(), bpp, p);
    }
}

Color RenderTexture::GetPixel(int x, int y) const {
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    const std::span<const uint8_t> all = bytes();
    const int bpp = bytesPerPixel();
    const uint8_t* p = all.data() + (static_cast<std::size_t>(y) * width_ + x) * bpp;
    // RGB images store no alpha and read as opaque.
    return Color::FromBytes(p[0], p[1], p[2], bpp == 4 ? p[3] : 255);
}

std::span<const uint8_t> RenderTexture::bytes() const {
    Materialize();
    return pixels_;
}

std::span<uint8_t> RenderTexture::bytes() {
    Materialize();
    return pixels_;
}

std::shared_ptr<RenderTexture> RenderTexture::active(Engine& engine) {
    return RenderSystem::Of(engine).activeTexture;
}

void RenderTexture::SetActive(Engine& engine, std::shared_ptr<RenderTexture> texture) {
    RenderSystem::Of(engine).activeTexture = std::move(texture);
}

}  // namespace rc
