/*
 * Keeps an image as one packed byte array and edits it by single pixels or by rectangles. The
 * constructor settles the size and format that the later index sums rely on. The shorter
 * ReadPixels only picks a source and hands over to the longer one, which clips the rectangle and
 * copies it. None of these edits raises the version, so callers finish a batch with Apply().
 */
#include "platform/scene/Texture2D.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/scene/Engine.h"
#include "platform/scene/RenderSystem.h"
#include "platform/scene/RenderTexture.h"

namespace rc {

namespace {

// A bad argument still leads to a valid image: a size of 0 or 20000 is logged and becomes 1.
int CheckedSize(int value, const char* what) {
    if (value >= 1 && value <= Texture2D::kMaxSize) return value;
    Log::Error("Texture2D: " + std::string(what) + " " + std::to_string(value) + " is outside 1.." +
               std::to_string(Texture2D::kMaxSize) + "; using 1");
    return 1;
}

}  // namespace

Texture2D::Texture2D(int width, int height, TextureFormat format)
    : width_(CheckedSize(width, "width")), height_(CheckedSize(height, "height")), format_(format) {
    // format_ is already set here, so bytesPerPixel() can be used: 4 x 2 pixels take 32 bytes in
    // RGBA32 and 24 in RGB24.
    pixels_.assign(static_cast<std::size_t>(width_) * height_ * bytesPerPixel(), 0);
}

void Texture2D::SetPixel(int x, int y, Color color) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        Log::Warning("Texture2D '" + name + "': pixel (" + std::to_string(x) + ", " + std::to_string(y) +
                     ") lies outside the " + std::to_string(width_) + " x " + std::to_string(height_) +
                     " image");
        return;
    }
    const auto c = color.ToBytes();
    // Copying only bytesPerPixel() bytes drops alpha in RGB24. In a 4-wide RGBA32 image, pixel (1,
    // 2) starts at byte (2 * 4 + 1) * 4 = 36.
    std::copy_n(c.begin(), bytesPerPixel(),
                pixels_.begin() + static_cast<std::ptrdiff_t>((static_cast<std::size_t>(y) * width_ + x) *
                                                              bytesPerPixel()));
}

Color Texture2D::GetPixel(int x, int y) const {
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    const int bpp = bytesPerPixel();
    const uint8_t* p = pixels_.data() + (static_cast<std::size_t>(y) * width_ + x) * bpp;
    // RGB24 stores no alpha byte, so p[3] is not read there and the pixel counts as opaque.
    return Color::FromBytes(p[0], p[1], p[2], bpp == 4 ? p[3] : 255);
}

void Texture2D::ReadPixels(Rect source, int destX, int destY) {
    Engine* engine = Engine::CurrentOrNull();
    if (!engine) {
        Log::Error("Texture2D::ReadPixels: no engine is running");
        return;
    }
    RenderSystem& render = RenderSystem::Of(*engine);
    // Holding the shared pointer keeps the active texture alive until the copy is done.
    const std::shared_ptr<RenderTexture> active = render.activeTexture;
    ReadPixels(active ? *active : render.screenTexture(), source, destX, destY);
}

void Texture2D::ReadPixels(const RenderTexture& from, Rect source, int destX, int destY) {
    // Pixel rectangles: truncated toward zero, as conversions from float are everywhere.
    int sx = static_cast<int>(source.x), sy = static_cast<int>(source.y);
    int w = static_cast<int>(source.width), h = static_cast<int>(source.height);
    const int askedW = w, askedH = h;
    // Clip against the source image, then against this texture, moving the destination along.
    if (sx < 0) w += sx, destX -= sx, sx = 0;
    // With source y -3, height 10 and destY 5, this gives sy 0, h 7 and destY 8.
    if (sy < 0) h += sy, destY -= sy, sy = 0;
    // A negative destination skips source pixels instead: destX -2 shortens w by 2 and advances sx
    // by 2.
    if (destX < 0) w += destX, sx -= destX, destX = 0;
    if (destY < 0) h += destY, sy -= destY, destY = 0;
    // Both corners are final by now, so the differences are the columns left in each image. They
    // can be negative when the rectangle misses an image.
    w = std::min({w, from.width() - sx, width_ - destX});
    h = std::min({h, from.height() - sy, height_ - destY});
    if (w != askedW || h != askedH)
        Log::Warning("Texture2D::ReadPixels: the rectangle (" + std::to_string(static_cast<int>(source.x)) +
                     ", " + std::to_string(static_cast<int>(source.y)) + ", " + std::to_string(askedW) +
                     ", " + std::to_string(askedH) + ") does not fit the " + std::to_string(from.width()) +
                     " x " + std::to_string(from.height()) + " source and the " + std::to_string(width_) +
                     " x " + std::to_string(height_) + " texture; only the overlap is read");
    // Also ends a request for an empty or negative size, which gets no warning if nothing was
    // clipped.
    if (w <= 0 || h <= 0) return;

    const std::span<const uint8_t> src = from.bytes();
    const int sbpp = from.bytesPerPixel(), dbpp = bytesPerPixel();
    for (int row = 0; row < h; ++row) {
        const uint8_t* s = src.data() + (static_cast<std::size_t>(sy + row) * from.width() + sx) * sbpp;
        uint8_t* d = pixels_.data() + (static_cast<std::size_t>(destY + row) * width_ + destX) * dbpp;
        // Equal pixel sizes let whole rows be copied. Otherwise each pointer steps by its own
        // pixel size, which skips alpha from RGBA to RGB.
        if (sbpp == dbpp) {
            std::copy_n(s, static_cast<std::size_t>(w) * sbpp, d);
            continue;
        }
        for (int col = 0; col < w; ++col, s += sbpp, d += dbpp) {
            d[0] = s[0], d[1] = s[1], d[2] = s[2];
            if (dbpp == 4) d[3] = 255;  // an RGB source is opaque
        }
    }
}

}  // namespace rc
