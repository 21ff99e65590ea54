/*
 * Turns an anchor, offset and pivot measured from the bottom into a top-left rectangle.
 */
#include "platform/ui/ScreenRect.h"

#include <algorithm>

namespace rc {

Rect ScreenRect::ScreenRectangle(float screenWidth, float screenHeight, float scale) const {
    // A negative size counts as zero.
    const float w = std::max(size.x, 0.0f) * scale, h = std::max(size.y, 0.0f) * scale;
    const float left = anchor.x * screenWidth + position.x * scale - pivot.x * w;
    const float bottom = anchor.y * screenHeight + position.y * scale - pivot.y * h;
    // With position.y 100 and the other defaults on a 600-high screen, bottom is 380 and the top
    // is 600 - 380 - 40 = 180.
    return {left, screenHeight - bottom - h, w, h};
}

}  // namespace rc
