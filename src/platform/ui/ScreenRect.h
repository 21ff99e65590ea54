#pragma once

#include "platform/core/Rect.h"
#include "platform/core/Vector2.h"
#include "platform/scene/Component.h"

namespace rc {

// Where the interface widgets of its object (and of descendants without a ScreenRect of their own) sit on
// the screen: a point of the screen given as a fraction of its size (the anchor, origin bottom-left, y up as
// screen points are), an offset from it in pixels, the widget's size in pixels and the point of the widget
// that sits there (the pivot, 0..1 of its size). Anchors keep widgets at their edge or corner when the
// window changes size. Widgets without any ScreenRect are stacked down the left of the screen.
//
// `sortingOrder` lifts a panel over others: widgets draw (and take presses) by their order, lowest first,
// and in dump-ui's order among equal orders. An order of 0 takes the order of the nearest ancestor that sets
// one, so a panel's own children stay on it. Widgets of a positive order also go over the immediate-mode
// interface (a loading veil over a scene that draws with OnGUI).
class ScreenRect final : public Component {
public:
    Vector2 anchor{0.5f, 0.5f};
    Vector2 position{0, 0};
    Vector2 size{160, 40};
    Vector2 pivot{0.5f, 0.5f};
    int sortingOrder = 0;

    static void Settings(SettingList<ScreenRect>& s) {
        s.Add("anchor", &ScreenRect::anchor)
            .Add("position", &ScreenRect::position)
            .Add("size", &ScreenRect::size)
            .Add("pivot", &ScreenRect::pivot)
            .Add("sortingOrder", &ScreenRect::sortingOrder);
    }

    // The rectangle on a screen of that size in interface coordinates (pixels, origin top-left, y down),
    // where drawing and pointer tests work; `scale` multiplies the offset and the size (the anchor stays a
    // fraction of the screen).
    Rect ScreenRectangle(float screenWidth, float screenHeight, float scale = 1) const;
};

}  // namespace rc
