/*
 * Encodes textures to PNG and checks the files against outside judges: libpng decodes the pixels,
 * libdeflate inflates the image data, and small readers here pick apart the header and chunks.
 * Textures keep their rows bottom-up and PNG files top-down, so comparisons with libpng's rows
 * flip them with h - 1 - row. Asymmetric(), FlatScene() and Scrambled() supply pictures for
 * different aims: showing flips, looking like a rendered scene and straining the filters. The last
 * two tests run on the engine fixture: one takes a picture from a camera to a file, the other
 * checks the file writing itself.
 */
#include <gtest/gtest.h>

#include <libdeflate.h>
#include <png.h>
#include <string_view>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/scene/Camera.h"
#include "platform/scene/ImageConversion.h"
#include "platform/scene/RenderTexture.h"
#include "platform/scene/Texture2D.h"
#include "platform/services/FileIO.h"
#include "support/EngineFixture.h"

namespace rc {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// What the PNG's header says, read straight from the IHDR chunk.
struct Header {
    uint32_t width = 0, height = 0;
    int bitDepth = 0, colorType = -1;
};

// Four bytes, highest first: 0, 0, 1, 44 gives 1 * 256 + 44 = 300. There is no range check here,
// so the caller must know that at + 3 lies inside b.
uint32_t BigEndian(const Bytes& b, std::size_t at) {
    return uint32_t{b[at]} << 24 | uint32_t{b[at + 1]} << 16 | uint32_t{b[at + 2]} << 8 | b[at + 3];
}

Header ReadHeader(const Bytes& png) {
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // 33 bytes are the signature (8) plus the whole IHDR chunk: length 4, type 4, data 13, CRC 4.
    // That puts the type at 12, the width at 16, the height at 20, the bit depth at 24 and the
    // colour type at 25.
    if (png.size() < 33 || std::memcmp(png.data(), kSignature, 8) != 0 ||
        std::memcmp(&png[12], "IHDR", 4) != 0)
        return {};
    return {BigEndian(png, 16), BigEndian(png, 20), png[24], png[25]};
}

// Decodes with libpng alone (not our decoder) into top-down rows of PNG_FORMAT_RGB or PNG_FORMAT_RGBA.
Bytes DecodeRows(const Bytes& png, uint32_t format, uint32_t& width, uint32_t& height) {
    // libpng's simplified reader wants the struct zeroed and its version set before the first
    // call.
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) return {};
    // Set after the header is read, which fills in the file's own format, and before the buffer is
    // sized, since PNG_IMAGE_SIZE depends on it.
    image.format = format;
    Bytes pixels(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means packed rows, top row first. On failure the result is empty, and
    // width and height keep what the caller put there.
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return {};
    width = image.width;
    height = image.height;
    return pixels;
}

Bytes DecodeRgb(const Bytes& png, uint32_t& width, uint32_t& height) {
    return DecodeRows(png, PNG_FORMAT_RGB, width, height);
}

// The chunks of the file in order: type and data (CRCs are libpng's to check).
std::vector<std::pair<std::string, Bytes>> Chunks(const Bytes& png) {
    std::vector<std::pair<std::string, Bytes>> chunks;
    // Starts after the 8-byte signature. A chunk takes 12 bytes besides its data (length, type,
    // CRC), so IHDR with its 13 bytes of data moves `at` from 8 to 33. A chunk that would run past
    // the end of the file stops the walk and is not listed.
    for (std::size_t at = 8; at + 12 <= png.size();) {
        const std::size_t length = BigEndian(png, at);
        if (at + 12 + length > png.size()) break;
        chunks.emplace_back(std::string(png.begin() + at + 4, png.begin() + at + 8),
                            Bytes(png.begin() + at + 8, png.begin() + at + 8 + length));
        at += 12 + length;
    }
    return chunks;
}

// The filtered rows inside the file's image data (type byte first in each row), inflated by libdeflate.
Bytes FilteredRows(const Bytes& png, std::size_t size) {
    // The data of the IDAT chunks forms one zlib stream, however it is split, so it is joined
    // before inflating.
    Bytes data;
    for (const auto& [type, bytes] : Chunks(png))
        if (type == "IDAT") data.insert(data.end(), bytes.begin(), bytes.end());
    Bytes rows(size);
    libdeflate_decompressor* inflater = libdeflate_alloc_decompressor();
    // With no place given for the actual length, libdeflate succeeds only if the output fills
    // `size` exactly, so a wrong size gives an empty result rather than half-filled rows.
    const bool ok = libdeflate_zlib_decompress(inflater, data.data(), data.size(), rows.data(), size,
                                               nullptr) == LIBDEFLATE_SUCCESS;
    libdeflate_free_decompressor(inflater);
    return ok ? rows : Bytes{};
}

// Whether libpng decodes the file to the texture's exact bytes, rows flipped.
::testing::AssertionResult DecodesToTexture(const Bytes& png, const Texture2D& texture) {
    const bool alpha = texture.format() == TextureFormat::RGBA32;
    uint32_t w = 0, h = 0;
    const Bytes rows = DecodeRows(png, alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB, w, h);
    if (rows.empty()) return ::testing::AssertionFailure() << "libpng cannot decode it";
    if (w != static_cast<uint32_t>(texture.width()) || h != static_cast<uint32_t>(texture.height()))
        return ::testing::AssertionFailure() << "decoded as " << w << " x " << h;
    const std::size_t stride = static_cast<std::size_t>(texture.width()) * texture.bytesPerPixel();
    const auto raw = texture.rawData();
    for (std::size_t row = 0; row < h; ++row)
        if (std::memcmp(&rows[row * stride], &raw[(h - 1 - row) * stride], stride) != 0)
            return ::testing::AssertionFailure() << "file row " << row << " differs";
    return ::testing::AssertionSuccess();
}

// Bytes from a hash of their position: a quarter of them anything, so that the filters' byte arithmetic wraps
// both ways, the rest 0 to 7, so that Paeth's distances often tie (how ties break decides its pick).
Texture2D Scrambled(int width, int height, TextureFormat format) {
    Texture2D texture(width, height, format);
    uint32_t i = 0;
    for (auto& byte : texture.rawData()) {
        uint32_t h = ++i * 2654435761u;
        h = (h ^ (h >> 15)) * 2246822519u;
        h ^= h >> 13;
        // The top two bits are both 0 in a quarter of the 32-bit values; those keep their whole
        // low byte, the rest only its lowest three bits.
        byte = static_cast<uint8_t>(h >> 30 == 0 ? h : h & 7);
    }
    return texture;
}

// 5 x 3, each pixel its own colour from its position, so that a flip in either direction or a shift shows.
Texture2D Asymmetric(TextureFormat format) {
    // The values stay within a byte: the last pixel (4, 2) gets 160, 200 and 200 - 40 - 100 = 60.
    // Alpha is 128 throughout, which matters only for RGBA32.
    Texture2D texture(5, 3, format);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            texture.SetPixel(x, y,
                             Color::FromBytes(static_cast<uint8_t>(40 * x), static_cast<uint8_t>(100 * y),
                                              static_cast<uint8_t>(200 - 10 * x - 50 * y), 128));
    return texture;
}

TEST(PngTest, EncodesAnUprightEightBitRgbImage) {
    const Texture2D texture = Asymmetric(TextureFormat::RGB24);
    const Bytes png = ImageConversion::EncodeToPNG(texture);
    const Header header = ReadHeader(png);
    EXPECT_EQ(header.width, 5u);
    EXPECT_EQ(header.height, 3u);
    EXPECT_EQ(header.bitDepth, 8);
    EXPECT_EQ(header.colorType, PNG_COLOR_TYPE_RGB);

    uint32_t w = 0, h = 0;
    const Bytes rows = DecodeRgb(png, w, h);
    ASSERT_EQ(rows.size(), 5u * 3u * 3u);
    // The file's first row is the texture's top row (y = 2).
    for (uint32_t row = 0; row < h; ++row)
        for (uint32_t x = 0; x < w; ++x) {
            const auto expected =
                texture.GetPixel(static_cast<int>(x), static_cast<int>(h - 1 - row)).ToBytes();
            const uint8_t* got = &rows[(row * w + x) * 3];
            EXPECT_EQ(got[0], expected[0]) << x << "," << row;
            EXPECT_EQ(got[1], expected[1]) << x << "," << row;
            EXPECT_EQ(got[2], expected[2]) << x << "," << row;
        }
}

TEST(PngTest, EveryFilterAndLevelDecodesToTheSamePixels) {
    const Texture2D texture = Asymmetric(TextureFormat::RGB24);
    using F = ImageConversion::PngFilter;
    using S = ImageConversion::ZlibStrategy;
    // The first decoded picture becomes the measure for the rest: 6 filters, 4 levels and 2
    // strategies make 48 files, which may differ in bytes but not in pixels. That the pixels match
    // the texture is checked in EncodesAnUprightEightBitRgbImage.
    Bytes reference;
    for (F filter : {F::None, F::Sub, F::Up, F::Average, F::Paeth, F::Adaptive})
        for (int level : {0, 1, 3, 9})
            for (S strategy : {S::Default, S::Rle}) {
                uint32_t w = 0, h = 0;
                const Bytes rows =
                    DecodeRgb(ImageConversion::EncodeToPNG(texture, {level, filter, strategy}), w, h);
                if (reference.empty()) reference = rows;
                EXPECT_EQ(rows, reference) << "filter " << static_cast<int>(filter) << " level " << level;
            }
    for (F filter : {F::None, F::Sub, F::Up, F::Average, F::Paeth, F::Adaptive}) {
        uint32_t w = 0, h = 0;
        for (auto deflater : {ImageConversion::Deflater::Frame, ImageConversion::Deflater::Auto}) {
            const Bytes png = ImageConversion::EncodeToPNG(texture, {0, filter, S::Default, deflater});
            EXPECT_EQ(DecodeRgb(png, w, h), reference)
                << "deflater " << static_cast<int>(deflater) << ", filter " << static_cast<int>(filter);
        }
    }
    // If nothing decoded, empty rows would equal an empty reference and the comparisons would
    // pass; this check catches that.
    EXPECT_FALSE(reference.empty());
}

// A rendered-looking image: flat colour with a lighter box and a one-pixel line, `w` x `h`.
Texture2D FlatScene(int w, int h, TextureFormat format) {
    Texture2D texture(w, h, format);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // For 300 x 200 the box spans x 76 to 149 and y 67 to 197, and the line lies at y =
            // 100. The line is chosen first, so it runs across the box. The box has alpha 200 and
            // the rest 255, so an RGBA32 picture carries alpha that varies.
            const bool box = x > w / 4 && x < w / 2 && y > h / 3 && y < h - 2;
            const bool line = y == h / 2;
            texture.SetPixel(x, y,
                             line  ? Color::FromBytes(250, 250, 240, 255)
                             : box ? Color::FromBytes(180, 90, 60, 200)
                                   : Color::FromBytes(40, 120, 200, 255));
        }
    return texture;
}

// The default encoding, whichever way it compresses an image, keeps every pixel; one writer serves all of
// these in turn (a large image, a smaller one, a large one again), as it does frame after frame.
TEST(PngTest, TheDefaultEncodingKeepsEveryPixelOfSceneAndGradientImages) {
    struct Case {
        const char* name;
        Texture2D texture;
    };
    const Case cases[] = {
        {"scene, RGB", FlatScene(300, 200, TextureFormat::RGB24)},
        {"gradient", Asymmetric(TextureFormat::RGB24)},
        {"small scene, RGBA", FlatScene(40, 9, TextureFormat::RGBA32)},
        {"scene, RGB, again", FlatScene(301, 200, TextureFormat::RGB24)},
    };
    for (const Case& c : cases) {
        const bool alpha = c.texture.format() == TextureFormat::RGBA32;
        uint32_t w = 0, h = 0;
        const Bytes rows = DecodeRows(ImageConversion::EncodeToPNG(c.texture),
                                      alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB, w, h);
        ASSERT_EQ(w, static_cast<uint32_t>(c.texture.width())) << c.name;
        ASSERT_EQ(h, static_cast<uint32_t>(c.texture.height())) << c.name;
        // The file's rows run top-down, the texture's bottom-up.
        const auto raw = c.texture.rawData();
        // The division relies on the check above that h is the texture's height: after a failed
        // decode h would still be 0.
        const std::size_t stride = raw.size() / h;
        Bytes expected;
        for (uint32_t row = 0; row < h; ++row) {
            const auto* from = raw.data() + (h - 1 - row) * stride;
            expected.insert(expected.end(), from, from + stride);
        }
        EXPECT_EQ(rows, expected) << c.name;
    }
}

TEST(PngTest, DecodeRestoresTheTextureWithAlphaWhenThereIsSome) {
    for (TextureFormat format : {TextureFormat::RGB24, TextureFormat::RGBA32}) {
        const Texture2D texture = Asymmetric(format);
        std::string error;
        // The file carries the format: RGB24 comes back without alpha, RGBA32 with it. The bytes
        // are compared without a flip, because the decoder puts the rows bottom-up again.
        const auto decoded = ImageConversion::DecodePNG(ImageConversion::EncodeToPNG(texture), error);
        ASSERT_TRUE(decoded) << error;
        EXPECT_EQ(decoded->format(), format);
        ASSERT_EQ(decoded->width(), 5);
        ASSERT_EQ(decoded->height(), 3);
        EXPECT_TRUE(
            std::equal(decoded->rawData().begin(), decoded->rawData().end(), texture.rawData().begin()));
    }
    std::string error;
    const Bytes junk = {0x89, 'P', 'N', 'G', 1, 2, 3};
    EXPECT_EQ(ImageConversion::DecodePNG(junk, error), nullptr);
    EXPECT_NE(error.find("not a readable PNG"), std::string::npos) << error;
    EXPECT_EQ(ImageConversion::DecodePNG({}, error), nullptr);
}

TEST(PngTest, OurWriterRoundTripsOddSizesThroughLibpng) {
    using F = ImageConversion::PngFilter;
    // Narrow and flat sizes strain the filters' edges: with a width of 1 there is no pixel to the
    // left, with a height of 1 no row above, and PNG counts such missing bytes as 0.
    const std::pair<int, int> sizes[] = {{1, 1}, {3, 7}, {7, 3}, {1, 6}, {6, 1}, {61, 37}};
    for (TextureFormat format : {TextureFormat::RGB24, TextureFormat::RGBA32})
        for (const auto& [width, height] : sizes) {
            const Texture2D texture = Scrambled(width, height, format);
            for (F filter : {F::None, F::Sub, F::Up, F::Average, F::Paeth, F::Adaptive})
                for (int level : {0, 2, 12}) {
                    const Bytes png = ImageConversion::EncodeToPNG(
                        texture, {level, filter, ImageConversion::ZlibStrategy::Default});
                    SCOPED_TRACE(::testing::Message()
                                 << width << " x " << height << " RGB"
                                 << (format == TextureFormat::RGBA32 ? "A" : "") << " filter "
                                 << static_cast<int>(filter) << " level " << level);
                    const Header header = ReadHeader(png);
                    EXPECT_EQ(header.width, static_cast<uint32_t>(width));
                    EXPECT_EQ(header.height, static_cast<uint32_t>(height));
                    EXPECT_EQ(header.bitDepth, 8);
                    EXPECT_EQ(header.colorType, format == TextureFormat::RGBA32 ? PNG_COLOR_TYPE_RGB_ALPHA
                                                                                : PNG_COLOR_TYPE_RGB);
                    std::vector<std::string> types;
                    for (const auto& chunk : Chunks(png)) types.push_back(chunk.first);
                    // A single IDAT holds the image data and no optional chunks are written; the
                    // damage test relies on this layout to find the data.
                    EXPECT_EQ(types, (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));
                    EXPECT_TRUE(DecodesToTexture(png, texture));
                }
        }
}

TEST(PngTest, AdaptiveFilteringPicksTheFilterThatLeavesTheMostZerosInEachRow) {
    // 6 x 4, top row first: the left half holds columns of one colour each, the right half rows of one colour
    // each. Sub and Paeth tie on the top row (Sub is tried first); below it only Paeth follows both halves,
    // except on a row that repeats the one above, where Up and Paeth tie (Up is tried first).
    const uint8_t columns[3][3] = {{200, 10, 30}, {90, 250, 5}, {16, 128, 77}};
    const uint8_t rowColours[4][3] = {{40, 41, 42}, {180, 7, 99}, {180, 7, 99}, {3, 222, 140}};
    Texture2D texture(6, 4, TextureFormat::RGB24);
    for (int row = 0; row < 4; ++row)
        for (int x = 0; x < 6; ++x) {
            const uint8_t* c = x < 3 ? columns[x] : rowColours[row];
            texture.SetPixel(x, 3 - row, Color::FromBytes(c[0], c[1], c[2]));
        }
    // In the second row from the top, Up leaves 9 zeros of 18 (the left half), Sub 6 and Paeth 15:
    // it misses only the three bytes at x = 3, where the colour matches neither the left neighbour
    // nor the one above.
    const Bytes png = ImageConversion::EncodeToPNG(
        texture, {2, ImageConversion::PngFilter::Adaptive, ImageConversion::ZlibStrategy::Default});
    EXPECT_TRUE(DecodesToTexture(png, texture));
    const std::size_t rowSize = 1 + 6 * 3;
    // Any filter decodes to the same pixels, so the choice has to be read from the type byte that
    // opens each 19-byte row.
    const Bytes rows = FilteredRows(png, 4 * rowSize);
    ASSERT_EQ(rows.size(), 4 * rowSize);
    std::vector<int> types;
    for (std::size_t row = 0; row < 4; ++row) types.push_back(rows[row * rowSize]);
    EXPECT_EQ(types, (std::vector<int>{1, 4, 2, 4}));  // Sub, Paeth, Up, Paeth
}

TEST(PngTest, DecodeFailsCleanlyOnADamagedOrCutFile) {
    const Bytes png = ImageConversion::EncodeToPNG(Scrambled(3, 7, TextureFormat::RGB24));
    std::string error;
    ASSERT_NE(ImageConversion::DecodePNG(png, error), nullptr) << error;

    // A byte of the image data changed: the chunk's CRC no longer matches.
    Bytes damaged = png;
    // The signature takes 8 bytes, IHDR 25, and the length and type of IDAT 8, so the image data
    // starts at 41. Adding 2 steps over the zlib header into the compressed stream.
    const std::size_t idatData = 8 + 25 + 8;
    ASSERT_LT(idatData + 2, damaged.size());
    damaged[idatData + 2] ^= 0x40;
    error.clear();
    EXPECT_EQ(ImageConversion::DecodePNG(damaged, error), nullptr);
    EXPECT_FALSE(error.empty());

    // size - 13 takes away IEND (12 bytes) and the last byte of the CRC before it; 33 ends right
    // after IHDR, and 20 inside it. The error is cleared each time so that an old message cannot
    // satisfy the check.
    for (std::size_t length : {png.size() - 13, png.size() / 2, std::size_t{33}, std::size_t{20}}) {
        error.clear();
        EXPECT_EQ(ImageConversion::DecodePNG(std::span(png.data(), length), error), nullptr) << length;
        EXPECT_FALSE(error.empty()) << length;
    }
}

TEST(PngTest, AnUnknownCompressionLevelGivesNoFileAndSaysWhy) {
    LogCapture log;
    const Texture2D texture = Asymmetric(TextureFormat::RGB24);
    // The nearest values outside 0 to 12, whose two ends the round-trip test encodes with.
    for (int level : {-1, 13})
        EXPECT_TRUE(ImageConversion::EncodeToPNG(texture, {level, ImageConversion::PngFilter::Adaptive,
                                                           ImageConversion::ZlibStrategy::Default})
                        .empty());
    EXPECT_TRUE(log.Mentions(LogLevel::Error, "level -1"));
    EXPECT_TRUE(log.Mentions(LogLevel::Error, "level 13"));
}

// ---- Camera to file
// ----------------------------------------------------------------------------------------

using PngFileTest = testing::EngineFixture;

// A file that cannot be opened reads as empty, just like an empty file, so a caller expecting no
// bytes has to learn by other means that the file exists.
Bytes ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

TEST_F(PngFileTest, ACameraRenderedOffScreenBecomesAPngFileOfItsBackground) {
    Camera& camera = engine->CreateObject("camera").AddComponent<Camera>();
    camera.backgroundColor = Color::FromBytes(10, 120, 250);
    const int width = 160, height = 100;

    auto target = std::make_shared<RenderTexture>(width, height, 24);
    camera.targetTexture = target;
    Texture2D shot(width, height, TextureFormat::RGB24);
    const float aspect = camera.aspect();
    camera.SetAspect(static_cast<float>(width) / height);
    camera.Render();
    // ReadPixels() is given no source and takes the active render texture, so this must come
    // before it.
    RenderTexture::SetActive(*engine, target);
    shot.ReadPixels(Rect(0, 0, width, height), 0, 0);
    camera.targetTexture = nullptr;
    RenderTexture::SetActive(*engine, nullptr);
    camera.ResetAspect();
    EXPECT_FLOAT_EQ(camera.aspect(), aspect);

    const fs::path folder = dataDir_ / "screenshots";
    // WriteAllBytes() does not create folders, so this one has to exist first.
    ASSERT_TRUE(FileIO::CreateDirectory(folder));
    const fs::path file = folder / "screen_Truck_160x100.png";
    ASSERT_TRUE(FileIO::WriteAllBytes(file, ImageConversion::EncodeToPNG(shot)));

    uint32_t w = 0, h = 0;
    const Bytes rows = DecodeRgb(ReadFile(file), w, h);
    EXPECT_EQ(w, 160u);
    EXPECT_EQ(h, 100u);
    ASSERT_EQ(rows.size(), 160u * 100u * 3u);
    for (std::size_t i = 0; i < rows.size(); i += 3) {
        ASSERT_EQ(rows[i], 10) << i;
        ASSERT_EQ(rows[i + 1], 120) << i;
        ASSERT_EQ(rows[i + 2], 250) << i;
    }
}

TEST_F(PngFileTest, WriteAllBytesReplacesWholeFilesAndRefusesAMissingFolder) {
    const fs::path file = dataDir_ / "out.bin";
    ASSERT_TRUE(FileIO::WriteAllBytes(file, Bytes{1, 2, 3, 4, 5}));
    // Shorter than the first write, so writing over the old bytes in place would leave 3, 4, 5
    // behind.
    ASSERT_TRUE(FileIO::WriteAllBytes(file, Bytes{9, 8}));
    EXPECT_EQ(ReadFile(file), (Bytes{9, 8}));
    ASSERT_TRUE(FileIO::WriteAllBytes(file, Bytes{}));
    EXPECT_TRUE(ReadFile(file).empty());
    // No temporary file stays behind.
    std::vector<std::string> names;
    // The listing also proves that the empty file exists, which ReadFile() cannot tell. It has to
    // run before the folder "a" is made below.
    for (const auto& entry : fs::directory_iterator(dataDir_))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"out.bin"});

    EXPECT_FALSE(FileIO::WriteAllBytes(dataDir_ / "missing" / "out.bin", Bytes{1}));
    EXPECT_TRUE(log.Mentions(LogLevel::Error, "does not exist"));
    EXPECT_FALSE(fs::exists(dataDir_ / "missing"));
    EXPECT_FALSE(FileIO::WriteAllBytes(dataDir_, Bytes{1}));
    // Two refused writes, one error each. The count is taken before CreateDirectory() fails below,
    // so nothing that call may log enters it.
    EXPECT_EQ(log.Count(LogLevel::Error), 2);

    // A file where the folder should be.
    EXPECT_FALSE(FileIO::CreateDirectory(file / "sub"));
    // Neither "a" nor "b" exists yet, so the parent is made as well.
    EXPECT_TRUE(FileIO::CreateDirectory(dataDir_ / "a" / "b"));
    EXPECT_TRUE(FileIO::DirectoryExists(dataDir_ / "a" / "b"));
}

}  // namespace
}  // namespace rc
