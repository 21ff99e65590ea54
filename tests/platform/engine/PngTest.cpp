/*
 * Checks ImageConversion and FileIO against readings made without them: header fields taken from
 * the raw bytes, pixels decoded by libpng, files read back through a plain stream. Textures count
 * rows from the bottom and PNG rows run from the top, so the pixel comparison flips y. The
 * PngFileTest cases use the engine, log and data folder of their fixture; one of them follows the
 * whole path from a camera through a render texture, ReadPixels and the encoder to a file on disk.
 */
#include <gtest/gtest.h>

#include <png.h>
#include <string_view>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Camera.h"
#include "platform/engine/FileIO.h"
#include "platform/engine/ImageConversion.h"
#include "platform/engine/RenderTexture.h"
#include "platform/engine/Texture2D.h"
#include "support/EngineFixture.h"

namespace rc {
namespace {

// Whether a line of the level holds the text.
bool Logged(const LogCapture& log, LogLevel level, std::string_view part) {
    for (const LogLine& line : log.Lines())
        if (line.level == level && line.text.find(part) != std::string::npos) return true;
    return false;
}

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// What the PNG's header says, read straight from the IHDR chunk.
struct Header {
    // These defaults are what a buffer that is no PNG yields; -1 is no PNG colour type, whereas 0
    // would mean greyscale.
    uint32_t width = 0, height = 0;
    int bitDepth = 0, colorType = -1;
};

// Widens the bytes before shifting, since a byte of 128 or more moved 24 places would not fit an
// int. The bytes 00 00 00 A0 give 160. The caller makes sure that at + 3 is inside b.
uint32_t BigEndian(const Bytes& b, std::size_t at) {
    return uint32_t{b[at]} << 24 | uint32_t{b[at + 1]} << 16 | uint32_t{b[at + 2]} << 8 | b[at + 3];
}

Header ReadHeader(const Bytes& png) {
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // 33 bytes are the signature (8) and the IHDR chunk: length 4, type 4, data 13, checksum 4.
    // Testing the size first keeps the memcmp calls and the reads up to byte 25 inside the buffer.
    if (png.size() < 33 || std::memcmp(png.data(), kSignature, 8) != 0 ||
        std::memcmp(&png[12], "IHDR", 4) != 0)
        return {};
    return {BigEndian(png, 16), BigEndian(png, 20), png[24], png[25]};
}

// Decodes with libpng alone (not our decoder) into top-down RGB rows.
Bytes DecodeRgb(const Bytes& png, uint32_t& width, uint32_t& height) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) return {};
    // Set after the begin call, which fills in the file's own format, and before PNG_IMAGE_SIZE,
    // which counts the bytes from it. libpng then converts to three bytes a pixel.
    image.format = PNG_FORMAT_RGB;
    Bytes pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return {};
    width = image.width;
    height = image.height;
    return pixels;
}

// 5 x 3, each pixel its own colour from its position, so that a flip in either direction or a shift shows.
Texture2D Asymmetric(TextureFormat format) {
    // Red runs from 0 to 160, green from 0 to 200 and blue from 200 down to 60, so the casts lose
    // nothing. Alpha 128 lies between the extremes, so an alpha replaced by 0 or 255 shows.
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
    Bytes reference;
    for (F filter : {F::None, F::Sub, F::Up, F::Average, F::Paeth, F::Adaptive})
        for (int level : {0, 1, 3, 9})
            for (S strategy : {S::Default, S::Rle}) {
                uint32_t w = 0, h = 0;
                const Bytes rows =
                    DecodeRgb(ImageConversion::EncodeToPNG(texture, {level, filter, strategy}), w, h);
                // The first combination sets the reference. A failed decode gives no rows, so it
                // differs from a filled reference; if all fail, the check after the loops catches
                // it.
                if (reference.empty()) reference = rows;
                EXPECT_EQ(rows, reference) << "filter " << static_cast<int>(filter) << " level " << level;
            }
    EXPECT_FALSE(reference.empty());
}

TEST(PngTest, DecodeRestoresTheTextureWithAlphaWhenThereIsSome) {
    for (TextureFormat format : {TextureFormat::RGB24, TextureFormat::RGBA32}) {
        const Texture2D texture = Asymmetric(format);
        std::string error;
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

// ---- Camera to file
// ----------------------------------------------------------------------------------------

using PngFileTest = testing::EngineFixture;

// A file that cannot be opened gives an empty result, the same as an empty file.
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
    // Kept to compare with the aspect after ResetAspect, which must undo the 1.6 set for the 160 x
    // 100 target.
    const float aspect = camera.aspect();
    camera.SetAspect(static_cast<float>(width) / height);
    camera.Render();
    // ReadPixels is given no source, so the target is made active first, once the camera has drawn
    // into it.
    RenderTexture::SetActive(*engine, target);
    shot.ReadPixels(Rect(0, 0, width, height), 0, 0);
    camera.targetTexture = nullptr;
    RenderTexture::SetActive(*engine, nullptr);
    camera.ResetAspect();
    EXPECT_FLOAT_EQ(camera.aspect(), aspect);

    const fs::path folder = dataDir_ / "screenshots";
    ASSERT_TRUE(FileIO::CreateDirectory(folder));
    const fs::path file = folder / "screen_Truck_160x100.png";
    ASSERT_TRUE(FileIO::WriteAllBytes(file, ImageConversion::EncodeToPNG(shot)));

    uint32_t w = 0, h = 0;
    const Bytes rows = DecodeRgb(ReadFile(file), w, h);
    EXPECT_EQ(w, 160u);
    EXPECT_EQ(h, 100u);
    // Must hold before the loop, which would check nothing on the empty result of a failed decode.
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
    // Shorter than the first content, so that leftovers show: writing in place without truncation
    // would give 9, 8, 3, 4, 5.
    ASSERT_TRUE(FileIO::WriteAllBytes(file, Bytes{9, 8}));
    EXPECT_EQ(ReadFile(file), (Bytes{9, 8}));
    ASSERT_TRUE(FileIO::WriteAllBytes(file, Bytes{}));
    EXPECT_TRUE(ReadFile(file).empty());
    // No temporary file stays behind.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dataDir_))
        names.push_back(entry.path().filename().string());
    // Also shows that out.bin exists, which the empty read above cannot tell.
    EXPECT_EQ(names, std::vector<std::string>{"out.bin"});

    EXPECT_FALSE(FileIO::WriteAllBytes(dataDir_ / "missing" / "out.bin", Bytes{1}));
    EXPECT_TRUE(Logged(log, LogLevel::Error, "does not exist"));
    EXPECT_FALSE(fs::exists(dataDir_ / "missing"));
    EXPECT_FALSE(FileIO::WriteAllBytes(dataDir_, Bytes{1}));
    // One error for the missing folder and one for the path that is itself a folder. The count
    // comes before the CreateDirectory calls, so whatever those log stays out of it.
    EXPECT_EQ(log.Count(LogLevel::Error), 2);

    // A file where the folder should be.
    EXPECT_FALSE(FileIO::CreateDirectory(file / "sub"));
    EXPECT_TRUE(FileIO::CreateDirectory(dataDir_ / "a" / "b"));
    EXPECT_TRUE(FileIO::DirectoryExists(dataDir_ / "a" / "b"));
}

}  // namespace
}  // namespace rc
