/*
 * Places a widget from the bottom-left, then flips y.
 */
#include "platform/ui/ScreenRect.h"

#include <algorithm>

namespace rc {

Rect ScreenRect::ScreenRectangle(float screenWidth, float screenHeight) const {
    const float w = std::max(size.x, 0.0f), h = std::max(size.y, 0.0f);
    const float left = anchor.x * screenWidth + position.x - pivot.x * w;
    const float bottom = anchor.y * screenHeight + position.y - pivot.y * h;
    // With the defaults on 800 x 600, bottom is 280 and the top is 600 - 280 - 40 = 280.
    return {left, screenHeight - bottom - h, w, h};
}

}  // namespace rc
