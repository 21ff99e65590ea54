/*
 * Measures how far two textures differ in colour, and resamples a texture by area averaging.
 * Compare counts the pixels whose worst channel exceeds the threshold and averages the differences
 * over all channels; the count alone decides the match. Resize writes a new RGB24 texture, which
 * can then be passed to Compare. Both read the first three bytes of each pixel as its colour.
 */
#include "platform/scene/PictureComparison.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/scene/Texture2D.h"

namespace rc {

PictureComparison::Result PictureComparison::Compare(const Texture2D& actual, const Texture2D& expected,
                                                     const Tolerance& tolerance) {
    Result r;
    r.sameSize = actual.width() == expected.width() && actual.height() == expected.height();
    // The defaults stand here: everything differs and nothing matches.
    if (!r.sameSize) return r;
    const auto a = actual.rawData();
    const auto e = expected.rawData();
    // Each picture has its own step, so an RGB one can be held against an RGBA one.
    const int aStep = actual.bytesPerPixel();
    const int eStep = expected.bytesPerPixel();
    const long long pixels = static_cast<long long>(actual.width()) * actual.height();
    long long differing = 0;
    long long total = 0;
    for (long long p = 0; p < pixels; ++p) {
        int worst = 0;
        for (int c = 0; c < 3; ++c) {
            const int d = std::abs(int{a[p * aStep + c]} - int{e[p * eStep + c]});
            worst = std::max(worst, d);
            total += d;
        }
        // Channel differences of 10, 40 and 5 make one differing pixel at threshold 32; a worst of
        // exactly 32 still passes.
        if (worst > tolerance.channelThreshold) ++differing;
    }
    // Pictures without pixels would divide by zero; they count as equal.
    if (pixels == 0) {
        r.differingFraction = 0;
        r.meanDifference = 0;
    } else {
        r.differingFraction = static_cast<double>(differing) / static_cast<double>(pixels);
        r.meanDifference = static_cast<double>(total) / static_cast<double>(pixels * 3);
    }
    r.matches = r.differingFraction <= tolerance.differingFraction;
    return r;
}

std::shared_ptr<Texture2D> PictureComparison::Resize(const Texture2D& from, int width, int height) {
    if (width <= 0 || height <= 0) return nullptr;
    auto to = std::make_shared<Texture2D>(width, height, TextureFormat::RGB24);
    // With no source pixels the covered area would be 0 and the mean below undefined.
    if (from.width() <= 0 || from.height() <= 0) return to;
    const auto src = from.rawData();
    const int step = from.bytesPerPixel();
    auto dst = to->rawData();
    // The source span [lo, hi) of destination cell i along an axis, in source pixels.
    const double sx = static_cast<double>(from.width()) / width;
    const double sy = static_cast<double>(from.height()) / height;
    for (int y = 0; y < height; ++y) {
        const double y0 = y * sy, y1 = (y + 1) * sy;
        for (int x = 0; x < width; ++x) {
            // Shrinking 5 pixels to 2 gives sx = 2.5: cell 0 takes pixels 0 and 1 whole and half
            // of pixel 2, and cell 1 takes the other half with 3 and 4.
            const double x0 = x * sx, x1 = (x + 1) * sx;
            double sum[3] = {0, 0, 0};
            double area = 0;
            // The bound on the source height matters when rounding pushes y1 slightly past the
            // last row.
            for (int py = static_cast<int>(y0); py < from.height() && py < y1; ++py) {
                const double wy = std::min<double>(py + 1, y1) - std::max<double>(py, y0);
                if (wy <= 0) continue;
                for (int px = static_cast<int>(x0); px < from.width() && px < x1; ++px) {
                    const double wx = std::min<double>(px + 1, x1) - std::max<double>(px, x0);
                    if (wx <= 0) continue;
                    const double w = wx * wy;
                    const auto at = (static_cast<std::size_t>(py) * from.width() + px) * step;
                    for (int c = 0; c < 3; ++c) sum[c] += w * src[at + c];
                    area += w;
                }
            }
            const auto out = (static_cast<std::size_t>(y) * width + x) * 3;
            // Dividing by the area actually gathered keeps the weights summing to 1, even where
            // the picture's edge cut a span short.
            for (int c = 0; c < 3; ++c)
                dst[out + c] = static_cast<uint8_t>(std::clamp(std::lround(sum[c] / area), 0L, 255L));
        }
    }
    to->Apply();
    return to;
}

}  // namespace rc
