#pragma once

#include <memory>

namespace rc {

class Texture2D;

// Pictures of the game compared by eye rather than by bit: a rendered frame is held against a stored
// reference, shrunk to a small size first, so that a changed rounding along an edge passes while a blank,
// shifted, garbled or half-drawn frame does not. Only the colour channels count (alpha is ignored).
class PictureComparison {
public:
    // A pixel differs when any of its channels is further than `channelThreshold` (0..255) from the other
    // picture's; pictures match when at most `differingFraction` (0..1) of their pixels differ.
    struct Tolerance {
        int channelThreshold = 32;
        double differingFraction = 0.005;
    };
    struct Result {
        bool sameSize = false;
        double differingFraction = 1;  // the share of pixels that differ (1 when the sizes do not match)
        double meanDifference = 255;   // the mean absolute channel difference, 0..255
        bool matches = false;          // the sizes match and differingFraction is within the tolerance
    };

    static Result Compare(const Texture2D& actual, const Texture2D& expected, const Tolerance& tolerance);

    // The picture averaged down (or up) to width x height, RGB24: each new pixel is the area-weighted mean of
    // the source pixels it covers, so thin lines and text fade into their surroundings instead of flickering
    // in and out as a nearest-pixel pick would. nullptr when a size is not positive.
    static std::shared_ptr<Texture2D> Resize(const Texture2D& from, int width, int height);
};

}  // namespace rc
