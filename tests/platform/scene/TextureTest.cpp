#include "platform/scene/Texture2D.h"

#include <gtest/gtest.h>

#include <string_view>

#include <memory>

#include "platform/scene/Camera.h"
#include "platform/scene/RenderSystem.h"
#include "platform/scene/RenderTexture.h"
#include "support/EngineFixture.h"

namespace rc {
namespace {


const Color kRed = Color::Red(), kGreen = Color::Green(), kBlue = Color::Blue(), kWhite = Color::White();

// A render texture of 8 x 4 whose quadrants differ: bottom-left red, bottom-right green, top-left blue,
// top-right white, so that any flip or offset shows.
class TextureTest : public testing::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        source = std::make_shared<RenderTexture>(8, 4, 24, RenderTextureFormat::RGBA32);
        source->Fill(0, 0, 4, 2, kRed);
        source->Fill(4, 0, 4, 2, kGreen);
        source->Fill(0, 2, 4, 2, kBlue);
        source->Fill(4, 2, 4, 2, kWhite);
    }
    std::shared_ptr<RenderTexture> source;
};

TEST_F(TextureTest, ReadPixelsCopiesFromTheActiveRenderTextureWithABottomLeftOrigin) {
    RenderTexture::SetActive(*engine, source);
    Texture2D texture(8, 4, TextureFormat::RGB24);
    texture.ReadPixels(Rect(0, 0, 8, 4), 0, 0);
    EXPECT_EQ(texture.GetPixel(0, 0), kRed);
    EXPECT_EQ(texture.GetPixel(7, 0), kGreen);
    EXPECT_EQ(texture.GetPixel(0, 3), kBlue);
    EXPECT_EQ(texture.GetPixel(7, 3), kWhite);

    // A part of the source to an offset in the destination.
    Texture2D part(4, 4, TextureFormat::RGB24);
    part.ReadPixels(Rect(3, 1, 2, 2), 1, 2);  // source pixels (3..4, 1..2) to (1..2, 2..3)
    EXPECT_EQ(part.GetPixel(1, 2), kRed);
    EXPECT_EQ(part.GetPixel(2, 2), kGreen);
    EXPECT_EQ(part.GetPixel(1, 3), kBlue);
    EXPECT_EQ(part.GetPixel(2, 3), kWhite);
    EXPECT_EQ(part.GetPixel(0, 0), Color::Black());  // untouched
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
}

TEST_F(TextureTest, ReadPixelsReadsTheScreenWhenNoRenderTextureIsActive) {
    Camera& camera = engine->CreateObject("camera").AddComponent<Camera>();
    camera.backgroundColor = kGreen;
    camera.Render();
    Texture2D texture(2, 2, TextureFormat::RGB24);
    texture.ReadPixels(Rect(1278, 798, 2, 2), 0, 0);
    EXPECT_EQ(texture.GetPixel(1, 1), kGreen);
}

TEST_F(TextureTest, ReadPixelsKeepsTheOverlapOfARectangleThatDoesNotFit) {
    Texture2D texture(4, 4, TextureFormat::RGBA32);
    // Half of the rectangle lies left of the source: its right half lands at x 2..3.
    texture.ReadPixels(*source, Rect(-2, 0, 4, 4), 0, 0);
    EXPECT_TRUE(log.Mentions(LogLevel::Warning, "only the overlap is read"));
    EXPECT_EQ(texture.GetPixel(2, 0), kRed);
    EXPECT_EQ(texture.GetPixel(3, 3), kBlue);
    EXPECT_EQ(texture.GetPixel(1, 0), Color::Clear());

    // Wider than the destination: cut at its edge.
    log.Clear();
    texture.ReadPixels(*source, Rect(0, 0, 8, 4), 2, 0);
    EXPECT_TRUE(log.Mentions(LogLevel::Warning, "only the overlap is read"));
    EXPECT_EQ(texture.GetPixel(3, 0), kRed);
    // Entirely outside: nothing read.
    texture.ReadPixels(*source, Rect(20, 20, 4, 4), 0, 0);
    EXPECT_EQ(texture.GetPixel(3, 0), kRed);
}

TEST_F(TextureTest, FormatsConvertOnRead) {
    source->Clear(Color(1, 0.5f, 0, 0.25f));
    Texture2D rgb(1, 1, TextureFormat::RGB24);
    rgb.ReadPixels(*source, Rect(0, 0, 1, 1), 0, 0);
    EXPECT_EQ(rgb.GetPixel(0, 0).a, 1.0f);  // RGB has no alpha
    EXPECT_EQ(rgb.GetPixel(0, 0).ToBytes()[1], Color(1, 0.5f, 0).ToBytes()[1]);

    RenderTexture opaque(1, 1, 0, RenderTextureFormat::RGB24);
    opaque.Clear(Color(0, 0, 1, 0.1f));
    Texture2D rgba(1, 1, TextureFormat::RGBA32);
    rgba.ReadPixels(opaque, Rect(0, 0, 1, 1), 0, 0);
    EXPECT_EQ(rgba.GetPixel(0, 0), kBlue);  // an RGB source reads as opaque
}

TEST_F(TextureTest, PixelAccessOutsideTheImageIsSafe) {
    Texture2D texture(3, 2, TextureFormat::RGBA32);
    texture.SetPixel(2, 1, kBlue);
    texture.SetPixel(3, 0, kRed);
    texture.SetPixel(0, -1, kRed);
    EXPECT_EQ(log.Count(LogLevel::Warning), 2);
    EXPECT_EQ(texture.GetPixel(99, 99), kBlue);                            // clamped to the corner
    for (int i = 0; i < 20; ++i) EXPECT_EQ(texture.rawData()[i], 0) << i;  // only the last pixel was written

    Texture2D bad(0, -5);
    EXPECT_EQ(bad.width(), 1);
    EXPECT_EQ(bad.height(), 1);
    RenderTexture badTarget(100000, 4, 8);
    EXPECT_EQ(badTarget.width(), 1);
    EXPECT_EQ(badTarget.depth(), 24);
    EXPECT_EQ(log.Count(LogLevel::Error), 4);
}

TEST_F(TextureTest, RenderTextureFillsOnlyInsideAndClearsLazily) {
    RenderTexture rt(4, 4, 0, RenderTextureFormat::RGB24);
    rt.Clear(kRed);
    rt.Fill(-2, -2, 4, 4, kBlue);  // covers (0..1, 0..1)
    EXPECT_EQ(rt.GetPixel(1, 1), kBlue);
    EXPECT_EQ(rt.GetPixel(2, 1), kRed);
    EXPECT_EQ(rt.GetPixel(1, 2), kRed);
    rt.Fill(0, 0, 4, 4, kGreen);  // the whole image
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(rt.GetPixel(x, y), kGreen);
    EXPECT_EQ(rt.bytes().size(), 4u * 4u * 3u);
}

}  // namespace
}  // namespace rc
