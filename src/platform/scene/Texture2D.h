#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Rect.h"

namespace rc {

class RenderTexture;

enum class TextureFormat { RGB24, RGBA32 };

// An image kept in memory: 8 bits per channel, rows stored bottom-up (row 0 is the bottom of the image, pixel
// (0, 0) its bottom-left corner, as common engines store textures). Edits through SetPixel and ReadPixels
// take effect on the pixels at once; Apply() marks them as done so that a renderer that keeps a copy of the
// texture knows to refresh it.
class Texture2D {
public:
    // Sizes of 1 to kMaxSize; other values are logged as errors and replaced by 1. New pixels are all
    // zero: black, and transparent in RGBA32. Textures have no mipmaps.
    static constexpr int kMaxSize = 16384;
    Texture2D(int width, int height, TextureFormat format = TextureFormat::RGBA32);

    std::string name;

    int width() const { return width_; }
    int height() const { return height_; }
    TextureFormat format() const { return format_; }
    int bytesPerPixel() const { return format_ == TextureFormat::RGBA32 ? 4 : 3; }

    // A pixel outside the image is ignored with a warning.
    void SetPixel(int x, int y, Color color);
    // Coordinates are clamped to the image.
    Color GetPixel(int x, int y) const;

    // Copies the rectangle `source` (pixels, bottom-left origin) of the active render texture, or of the
    // screen when none is active, to this texture with its bottom-left corner at (destX, destY). The part
    // that lies outside either image is left out with a warning. Needs a running engine.
    void ReadPixels(Rect source, int destX, int destY);
    // The same from a given render texture.
    void ReadPixels(const RenderTexture& from, Rect source, int destX, int destY);

    void Apply() { ++version_; }
    // Counts the calls of Apply().
    long long version() const { return version_; }

    // The pixel bytes, row after row from the bottom, bytesPerPixel() per pixel.
    std::span<const uint8_t> rawData() const { return pixels_; }
    std::span<uint8_t> rawData() { return pixels_; }

private:
    int width_;
    int height_;
    TextureFormat format_;
    std::vector<uint8_t> pixels_;
    long long version_ = 0;
};

}  // namespace rc
