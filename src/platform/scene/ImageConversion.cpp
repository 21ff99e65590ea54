/*
 * Turns textures into PNG bytes and PNG bytes into textures. EncodeToPNG hands the Default
 * strategy to a PngWriter kept per thread; for the other strategies it sets up libpng, and
 * WriteRows pushes the rows through callbacks that append to a vector. A WriteContext, reached
 * through libpng's error pointer, carries both the output and any error message. DecodePNG uses
 * libpng's simplified API: read the header, check the size, choose the format, then decode
 * straight into the texture's memory.
 */
#include "platform/scene/ImageConversion.h"

#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "platform/core/Log.h"
#include "platform/scene/PngWriter.h"
#include "platform/scene/Texture2D.h"

namespace rc {

namespace {

// libpng reports errors by longjmp. Everything between the setjmp in WriteRows and the longjmp (libpng's own
// frames and the callbacks here) holds only trivially destructible objects, so the jump skips no destructor.
struct WriteContext {
    // Not owned: it points at the vector local to EncodeToPNG, which outlives the libpng write.
    std::vector<uint8_t>* out;
    // A plain array rather than a std::string keeps the struct trivially destructible; longer
    // messages are cut to 255 characters.
    char message[256];
};

void OnPngError(png_structp png, png_const_charp message) {
    auto* context = static_cast<WriteContext*>(png_get_error_ptr(png));
    std::snprintf(context->message, sizeof context->message, "%s", message);
    // libpng requires that an error handler never returns, so control goes back to the setjmp in
    // WriteRows.
    png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

void OnPngWrite(png_structp png, png_bytep data, png_size_t length) {
    // The error pointer serves the write callback too, since WriteRows registers the same context
    // as the I/O pointer.
    auto* context = static_cast<WriteContext*>(png_get_error_ptr(png));
    bool failed = false;
    try {
        context->out->insert(context->out->end(), data, data + length);
    } catch (...) {
        failed = true;
    }
    // Raised only after the catch block has ended. A C++ exception must not travel through
    // libpng's C frames, and a longjmp out of the handler would skip the end of exception
    // handling.
    if (failed) png_error(png, "out of memory");
}

void OnPngFlush(png_structp) {}

int FilterMask(ImageConversion::PngFilter filter) {
    switch (filter) {
        case ImageConversion::PngFilter::None:
            return PNG_FILTER_NONE;
        case ImageConversion::PngFilter::Sub:
            return PNG_FILTER_SUB;
        case ImageConversion::PngFilter::Up:
            return PNG_FILTER_UP;
        case ImageConversion::PngFilter::Average:
            return PNG_FILTER_AVG;
        case ImageConversion::PngFilter::Paeth:
            return PNG_FILTER_PAETH;
        case ImageConversion::PngFilter::Adaptive:
            break;
    }
    // Adaptive allows every filter type, which leaves the choice for each row to libpng.
    return PNG_ALL_FILTERS;
}

int StrategyCode(ImageConversion::ZlibStrategy strategy) {
    switch (strategy) {
        case ImageConversion::ZlibStrategy::Filtered:
            return Z_FILTERED;
        case ImageConversion::ZlibStrategy::Rle:
            return Z_RLE;
        case ImageConversion::ZlibStrategy::HuffmanOnly:
            return Z_HUFFMAN_ONLY;
        case ImageConversion::ZlibStrategy::Default:
            break;
    }
    // EncodeToPNG sends Default to PngWriter before it gets here, so this value mainly completes
    // the mapping.
    return Z_DEFAULT_STRATEGY;
}

// The whole libpng write, bottom row of the texture last. False on a libpng error (the message is in the
// context).
bool WriteRows(png_structp png, png_infop info, const uint8_t* pixels, png_uint_32 width, png_uint_32 height,
               int colorType, std::size_t stride, int level, int filters, int strategy) {
    // Must come before the libpng calls below, as any of them may jump back here. setjmp gives 0
    // the first time and a nonzero value after an error.
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_write_fn(png, png_get_error_ptr(png), OnPngWrite, OnPngFlush);
    png_set_IHDR(png, info, width, height, 8, colorType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, level);
    png_set_compression_strategy(png, strategy);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, filters);
    png_write_info(png, info);
    // Flips the image: with height 3, the PNG receives texture rows 2, 1 and 0.
    for (png_uint_32 row = 0; row < height; ++row)
        png_write_row(png, pixels + static_cast<std::size_t>(height - 1 - row) * stride);
    png_write_end(png, nullptr);
    return true;
}

// Frees the write struct together with its info struct. `info` stays null until it has been
// created, so a failure between the two creations still cleans up properly.
struct PngWriteDeleter {
    png_infop info = nullptr;
    void operator()(png_structp png) { png_destroy_write_struct(&png, &info); }
};

}  // namespace

std::vector<uint8_t> ImageConversion::EncodeToPNG(const Texture2D& texture, const PngOptions& options) {
    // zlib's strategies need zlib, which only libpng's writer brings.
    if (options.strategy == ZlibStrategy::Default) {
        // One writer a thread keeps its buffers from frame to frame.
        thread_local PngWriter writer;
        std::string error;
        // An empty vector is how the writer signals failure, with the reason in `error`.
        std::vector<uint8_t> png =
            writer.Write(texture, options.filter, options.compressionLevel, options.deflater, error);
        if (png.empty()) Log::Error("EncodeToPNG: " + error);
        return png;
    }
    // Lives in this frame, not in WriteRows, so a longjmp does not skip its destructor.
    std::vector<uint8_t> out;
    WriteContext context{&out, {}};
    std::unique_ptr<png_struct, PngWriteDeleter> png(
        png_create_write_struct(PNG_LIBPNG_VER_STRING, &context, OnPngError, OnPngWarning));
    if (!png) {
        Log::Error("EncodeToPNG: libpng could not start");
        return {};
    }
    png.get_deleter().info = png_create_info_struct(png.get());
    if (!png.get_deleter().info) {
        Log::Error("EncodeToPNG: libpng could not start");
        return {};
    }
    const bool alpha = texture.format() == TextureFormat::RGBA32;
    // Bytes in one row, with no padding: 1280 RGB pixels take 3840. For 800 such rows the reserve
    // below is 3072000 / 4 + 1024 = 769024 bytes, only a first guess, since the write callback
    // grows the vector when needed.
    const std::size_t stride = static_cast<std::size_t>(texture.width()) * texture.bytesPerPixel();
    // Rendered frames compress to roughly a fifth of their raw size at the fast settings.
    out.reserve(stride * texture.height() / 4 + 1024);
    if (!WriteRows(png.get(), png.get_deleter().info, texture.rawData().data(),
                   static_cast<png_uint_32>(texture.width()), static_cast<png_uint_32>(texture.height()),
                   alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, stride, options.compressionLevel,
                   FilterMask(options.filter), StrategyCode(options.strategy))) {
        Log::Error(std::string("EncodeToPNG: ") + context.message);
        // Bytes already written are dropped, so callers never get a truncated file.
        return {};
    }
    return out;
}

std::shared_ptr<Texture2D> ImageConversion::DecodePNG(std::span<const uint8_t> bytes, std::string& error) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    // libpng checks the version before it reads anything, and the zeroed struct tells it that no
    // read is in progress.
    image.version = PNG_IMAGE_VERSION;
    // The simplified API keeps libpng's longjmp inside libpng.
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        error = std::string("not a readable PNG: ") + image.message;
        png_image_free(&image);
        return nullptr;
    }
    // Checked before the casts to int and before the texture is allocated, so a huge size in the
    // header costs no pixel memory.
    if (image.width < 1 || image.height < 1 || image.width > static_cast<png_uint_32>(Texture2D::kMaxSize) ||
        image.height > static_cast<png_uint_32>(Texture2D::kMaxSize)) {
        error = "the image of " + std::to_string(image.width) + " x " + std::to_string(image.height) +
                " pixels is larger than a texture can be";
        png_image_free(&image);
        return nullptr;
    }
    const bool alpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    // Setting the format between the two read calls asks libpng to convert, so palette, grey and
    // 16-bit files all arrive as 8-bit RGB or RGBA.
    image.format = alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    auto texture = std::make_shared<Texture2D>(static_cast<int>(image.width), static_cast<int>(image.height),
                                               alpha ? TextureFormat::RGBA32 : TextureFormat::RGB24);
    // Taken after the format is set, because the macro derives the channel count from it: a width
    // of 10 gives 30 for RGB and 40 for RGBA.
    const auto stride = static_cast<png_int_32>(PNG_IMAGE_ROW_STRIDE(image));
    // A negative stride makes libpng store the rows bottom-up, as textures keep them.
    if (!png_image_finish_read(&image, nullptr, texture->rawData().data(), -stride, nullptr)) {
        error = std::string("cannot decode the PNG: ") + image.message;
        png_image_free(&image);
        return nullptr;
    }
    texture->Apply();
    return texture;
}

}  // namespace rc
