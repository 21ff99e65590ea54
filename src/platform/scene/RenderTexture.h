#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/core/Color.h"

namespace rc {

class Engine;

enum class RenderTextureFormat { RGBA32, RGB24 };

// An image a camera renders into: a colour buffer of 8 bits per channel, rows stored bottom-up (row 0 is the
// bottom of the image, as common engines store textures), and the bit depth of the depth buffer a renderer
// pairs with it (the depth values themselves live with the renderer). A new texture is transparent black. A
// clear of the whole image is only noted and filled in when the pixels are next read or written, so cameras
// that clear every frame cost nothing until someone looks.
class RenderTexture {
public:
    // Sizes of 1 to kMaxSize; depth 0, 16, 24 or 32 bits. Other values are logged as errors and replaced by
    // the nearest valid ones (a size of 1, a depth of 24).
    static constexpr int kMaxSize = 16384;
    RenderTexture(int width, int height, int depth = 24,
                  RenderTextureFormat format = RenderTextureFormat::RGBA32);

    std::string name;

    int width() const { return width_; }
    int height() const { return height_; }
    int depth() const { return depth_; }
    RenderTextureFormat format() const { return format_; }
    int bytesPerPixel() const { return format_ == RenderTextureFormat::RGBA32 ? 4 : 3; }

    // The whole image to one colour.
    void Clear(Color color);
    // A rectangle (bottom-left origin) to one colour; the part outside the image is left out.
    void Fill(int x, int y, int w, int h, Color color);
    // The colour at a pixel; coordinates are clamped to the image.
    Color GetPixel(int x, int y) const;
    // The pixel bytes, row after row from the bottom, bytesPerPixel() per pixel.
    std::span<const uint8_t> bytes() const;
    std::span<uint8_t> bytes();

    // A renderer that keeps the newest image on a graphics device hands over how to fetch it; the pixels are
    // fetched then, once, on the first read or partial write, so frames nobody reads are never copied back.
    // A clear of the whole image drops the pending fetch; so does a new one.
    void SetPendingFetch(std::function<void(std::span<uint8_t>)> fetch);
    bool hasPendingFetch() const { return static_cast<bool>(pendingFetch_); }

    // The render texture that reads of pixels (Texture2D::ReadPixels) take from; none means the screen.
    // Engine-scoped: it is kept by the engine's RenderSystem.
    static std::shared_ptr<RenderTexture> active(Engine& engine);
    static void SetActive(Engine& engine, std::shared_ptr<RenderTexture> texture);

private:
    void Materialize() const;

    int width_;
    int height_;
    int depth_;
    RenderTextureFormat format_;
    mutable std::vector<uint8_t> pixels_;
    mutable std::optional<std::array<uint8_t, 4>> pendingClear_;
    mutable std::function<void(std::span<uint8_t>)> pendingFetch_;
};

}  // namespace rc
