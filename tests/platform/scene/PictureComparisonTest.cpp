/*
 * Checks area resizing and tolerance-based comparison on pictures small enough to work out by
 * hand. Grey() builds a texture from rows of numbers and Row() reads one row back, both counting
 * rows from the top, so the tables look like the pictures. Each table goes through Resize() or
 * Compare() in a loop, and the checks after the loop cover another format, bad sizes and unequal
 * shapes.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/scene/PictureComparison.h"
#include "platform/scene/Texture2D.h"

namespace rc {
namespace {

// A picture from rows of grey values, top row first (textures keep theirs bottom-up).
Texture2D Grey(const std::vector<std::vector<int>>& rows, TextureFormat format = TextureFormat::RGB24) {
    // The first row sets the width, so there must be at least one row and none shorter than the
    // first.
    const int h = static_cast<int>(rows.size()), w = static_cast<int>(rows[0].size());
    Texture2D t(w, h, format);
    auto px = t.rawData();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c)
                px[(static_cast<std::size_t>(h - 1 - y) * w + x) * t.bytesPerPixel() + c] =
                    static_cast<uint8_t>(rows[y][x]);
    return t;
}

// Steps three bytes per pixel and takes the first channel, so a row of several pixels must come
// from an RGB24 texture.
std::vector<int> Row(const Texture2D& t, int fromTop) {
    std::vector<int> row;
    const auto px = t.rawData();
    for (int x = 0; x < t.width(); ++x)
        row.push_back(px[(static_cast<std::size_t>(t.height() - 1 - fromTop) * t.width() + x) * 3]);
    return row;
}

// A pixel covered only in part counts by its share: for 0, 90, 180 made two wide, the first is (0
// + 90 / 2) / 1.5 = 30 and the second (90 / 2 + 180) / 1.5 = 150.
TEST(PictureComparisonTest, ResizeAveragesTheAreaEachPixelCovers) {
    struct Case {
        std::vector<std::vector<int>> from;
        int w, h;
        std::vector<std::vector<int>> to;
    } cases[] = {
        {{{0, 100}, {200, 60}}, 1, 1, {{90}}},
        // Three pixels into two: each new one covers one and a half old ones.
        {{{0, 90, 180}}, 2, 1, {{30, 150}}},
        {{{10, 20, 30, 40}, {50, 60, 70, 80}}, 2, 1, {{35, 55}}},
        // Up: each new pixel lies inside one old one.
        {{{0, 200}}, 4, 1, {{0, 0, 200, 200}}},
    };
    for (const Case& c : cases) {
        const auto to = PictureComparison::Resize(Grey(c.from), c.w, c.h);
        ASSERT_TRUE(to);
        ASSERT_EQ(to->format(), TextureFormat::RGB24);
        ASSERT_EQ(to->width(), c.w);
        ASSERT_EQ(to->height(), c.h);
        for (int y = 0; y < c.h; ++y)
            EXPECT_EQ(Row(*to, y), c.to[y]) << "row " << y << " of " << c.w << "x" << c.h;
    }
    EXPECT_EQ(Row(*PictureComparison::Resize(Grey({{0, 100}}, TextureFormat::RGBA32), 1, 1), 0),
              std::vector<int>{50});
    EXPECT_FALSE(PictureComparison::Resize(Grey({{1}}), 0, 1));
    EXPECT_FALSE(PictureComparison::Resize(Grey({{1}}), 1, -1));
}

TEST(PictureComparisonTest, APixelDiffersOnlyBeyondTheThresholdAndTheShareDecides) {
    const Texture2D base = Grey({{100, 100, 100, 100}});
    const PictureComparison::Tolerance tolerance{10, 0.25};
    struct Case {
        std::vector<int> row;
        double differing;
        bool matches;
    } cases[] = {
        {{100, 100, 100, 100}, 0.0, true},  {{110, 90, 100, 100}, 0.0, true},  // at the threshold
        {{111, 100, 100, 100}, 0.25, true},  // one pixel of four: the share allowed
        {{111, 89, 100, 100}, 0.5, false},  {{0, 0, 0, 0}, 1.0, false},
    };
    for (const Case& c : cases) {
        const auto r = PictureComparison::Compare(Grey({c.row}), base, tolerance);
        EXPECT_TRUE(r.sameSize);
        EXPECT_DOUBLE_EQ(r.differingFraction, c.differing) << c.row[0] << " " << c.row[1];
        EXPECT_EQ(r.matches, c.matches) << c.row[0] << " " << c.row[1];
    }
    // The distances are absolute and averaged over the pixels: (3 + 3 + 0 + 0) / 4 = 1.5. Signed
    // ones would cancel to 0.
    EXPECT_DOUBLE_EQ(PictureComparison::Compare(Grey({{103, 97, 100, 100}}), base, tolerance).meanDifference,
                     1.5);
    // Formats may differ: only the colour channels count.
    EXPECT_TRUE(
        PictureComparison::Compare(Grey({{100, 100, 100, 100}}, TextureFormat::RGBA32), base, tolerance)
            .matches);
    // Four pixels on both sides, but 2 x 2 against 4 x 1: the shape must agree, not just the
    // count.
    const auto other = PictureComparison::Compare(Grey({{100, 100}, {100, 100}}), base, tolerance);
    EXPECT_FALSE(other.sameSize);
    EXPECT_FALSE(other.matches);
}

}  // namespace
}  // namespace rc
