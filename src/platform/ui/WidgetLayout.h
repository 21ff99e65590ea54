#pragma once

#include <vector>

#include "platform/core/Rect.h"

namespace rc {

class Component;
class Engine;

// Where every interface widget on an active object is this frame, in drawing order (roots in creation
// order, each tree depth first, as dump-ui lists them): the rectangle of its ScreenRect (its own or the
// nearest ancestor's), or, for objects without one, the next slot of a column down the left of the screen.
// The renderer draws widgets there and the play window clicks them there, so both agree.
class WidgetLayout {
public:
    struct Entry {
        Component* widget =
            nullptr;  // a TextLabel, Text, Image, SpriteWidget, FilledSprite, Slider, Button or HoldButton
        Rect rect;    // interface coordinates: pixels, origin top-left
        float rotation = 0;  // degrees about the screen's normal, counter-clockwise (the object's z angle)
        bool inherited = false;  // placed by an ancestor's ScreenRect (a label on a button)
        float scale = 1;         // the interface's scale: text is drawn this much larger than its font size
        int sortingOrder = 0;    // the ScreenRect order in force (its own or an ancestor's)
    };

    // The screen the scenes' interfaces are laid out for.
    static constexpr float kReferenceWidth = 1280, kReferenceHeight = 800;
    // The interface scale that fits that layout on a screen of this size: 1 on the reference screen and
    // larger ones (the interface never grows), less on a smaller one, by its tighter side.
    static float FitScale(float screenWidth, float screenHeight);
    // Interface scales outside this range are taken as its ends.
    static constexpr float kMinScale = 0.25f, kMaxScale = 4;

    // Slots of the automatic column: height by kind, fixed width (at scale 1).
    static constexpr float kColumnX = 10, kColumnY = 10, kColumnWidth = 240, kColumnGap = 4;

    static std::vector<Entry> Compute(const Engine& engine);
    // The entries as they are drawn: by sorting order, lowest first, each order in dump-ui's order.
    static std::vector<Entry> InDrawingOrder(std::vector<Entry> entries);
    // The topmost (last drawn) entry whose rectangle holds the point, among the widgets that take clicks
    // (Button and HoldButton); nullptr when none does.
    static const Entry* HitTest(const std::vector<Entry>& entries, float x, float y);
};

}  // namespace rc
