#include <gtest/gtest.h>

#include "platform/scene/RenderTexture.h"

namespace rc {
namespace {

// A renderer's picture that stays on the device until the pixels are needed.
TEST(RenderTextureFetchTest, APendingPictureIsFetchedOnceWhenFirstNeededAndAClearDropsIt) {
    RenderTexture texture(4, 2, 24, RenderTextureFormat::RGB24);
    int fetches = 0;
    auto fillRed = [&](std::span<uint8_t> pixels) {
        ++fetches;
        for (std::size_t i = 0; i < pixels.size(); i += 3)
            pixels[i] = 255, pixels[i + 1] = 0, pixels[i + 2] = 0;
    };
    texture.SetPendingFetch(fillRed);
    EXPECT_EQ(fetches, 0);
    EXPECT_EQ(texture.GetPixel(3, 1), Color::Red());
    EXPECT_EQ(texture.GetPixel(0, 0), Color::Red());
    EXPECT_EQ(fetches, 1);
    EXPECT_FALSE(texture.hasPendingFetch());

    // A partial write lands on the fetched picture, not under it.
    texture.SetPendingFetch(fillRed);
    texture.Fill(0, 0, 1, 1, Color::Blue());
    EXPECT_EQ(fetches, 2);
    EXPECT_EQ(texture.GetPixel(0, 0), Color::Blue());
    EXPECT_EQ(texture.GetPixel(1, 0), Color::Red());

    // A whole clear replaces the picture: nothing is fetched.
    texture.SetPendingFetch(fillRed);
    texture.Clear(Color::Green());
    EXPECT_EQ(texture.GetPixel(2, 1), Color::Green());
    EXPECT_EQ(fetches, 2);
}

}  // namespace
}  // namespace rc
