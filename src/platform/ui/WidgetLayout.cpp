/*
 * Works out where the widgets sit on the screen and which control lies under a point. Compute
 * walks the active objects from the roots down and lists an entry for each enabled widget, placed
 * by a ScreenRect or by the next slot of an automatic column. InDrawingOrder sorts such a list for
 * drawing, while HitTest picks the topmost control from the unsorted list by the same rule. Both
 * rely on the order in which the walk adds entries, so changing the walk changes what covers what.
 */
#include "platform/ui/WidgetLayout.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/Engine.h"
#include "platform/scene/UiDescribable.h"
#include "platform/ui/Button.h"
#include "platform/ui/HoldButton.h"
#include "platform/ui/ScreenRect.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextLabel.h"

namespace rc {

namespace {

// The state of one walk: columnX and columnY are where the next automatic slot starts, and move on
// as slots are handed out.
struct Walker {
    float screenW, screenH, scale;
    float columnX, columnY;
    std::vector<WidgetLayout::Entry>& out;

    // The height of an automatic slot for the object's widgets: text by its font size, the rest a row.
    static float SlotHeight(const SceneObject& o) {
        // The tallest widget decides: a label of font size 14 needs 14 * 1.4 + 4 = 23.6, so beside
        // a slider the slot is 36, while font size 30 makes it 46.
        float h = 0;
        for (const auto& c : o.Components()) {
            if (const auto* t = dynamic_cast<const TextLabel*>(c.get()))
                h = std::max(h, std::max(t->fontSize, 1) * 1.4f + 4);
            else if (const auto* x = dynamic_cast<const Text*>(c.get()))
                h = std::max(h, std::max(x->fontSize, 1) * 1.4f + 4);
            else if (dynamic_cast<const UiDescribable*>(c.get()))
                h = std::max(h, 36.0f);
        }
        return h;
    }

    Rect NextSlot(float height) {
        height *= scale;
        const float top = WidgetLayout::kColumnY * scale;
        // A slot that would pass the bottom starts a new column. The second test keeps a slot
        // taller than the screen at the top of its column, as moving it on would not help.
        if (columnY + height > screenH && columnY > top) {
            columnY = top;
            columnX += (WidgetLayout::kColumnWidth + WidgetLayout::kColumnGap) * scale;
        }
        const Rect r{columnX, columnY, WidgetLayout::kColumnWidth * scale, height};
        columnY += height + WidgetLayout::kColumnGap * scale;
        return r;
    }

    // Adds the object's widgets, then its children's, handing down the placement and order in
    // force.
    void Visit(const SceneObject& o, const ScreenRect* inherited, int inheritedOrder) {
        const ScreenRect* own = o.GetComponent<ScreenRect>();
        // A disabled ScreenRect counts as absent, for both placement and order.
        const ScreenRect* placement = own && own->enabled() ? own : inherited;
        const int order =
            own && own->enabled() && own->sortingOrder != 0 ? own->sortingOrder : inheritedOrder;
        bool slotTaken = false;
        Rect slot;
        // An object's text goes after its other widgets, so a button's face never covers its caption.
        for (const bool textPass : {false, true})
            for (const auto& c : o.Components()) {
                if (!c->enabled() || !dynamic_cast<const UiDescribable*>(c.get())) continue;
                const bool text =
                    dynamic_cast<const TextLabel*>(c.get()) || dynamic_cast<const Text*>(c.get());
                if (text != textPass) continue;
                // The slot is taken at the first enabled widget and shared by the rest of the
                // object's, so an object without widgets uses up no column space.
                if (!slotTaken) {
                    slot = placement ? placement->ScreenRectangle(screenW, screenH, scale)
                                     : NextSlot(SlotHeight(o));
                    slotTaken = true;
                }
                // The flag after the angle is true when an ancestor's ScreenRect gave the slot.
                out.push_back({c.get(), slot, o.transform().eulerAngles().z, placement && placement != own,
                               scale, order});
            }
        for (const Transform* child : o.transform().children())
            if (child->sceneObject().activeSelf()) Visit(child->sceneObject(), placement, order);
    }
};

}  // namespace

float WidgetLayout::FitScale(float screenWidth, float screenHeight) {
    // Written as negated comparisons so that NaN also gives 1.
    if (!(screenWidth > 0) || !(screenHeight > 0)) return 1;
    // The tighter side decides, and the result never goes above 1: a screen with half the
    // reference width and the full height gives 0.5, or kMinScale if that is larger.
    return std::clamp(std::min({1.0f, screenWidth / kReferenceWidth, screenHeight / kReferenceHeight}),
                      kMinScale, 1.0f);
}

std::vector<WidgetLayout::Entry> WidgetLayout::Compute(const Engine& engine) {
    std::vector<Entry> out;
    const float s = engine.screen.interfaceScale;
    // std::clamp would let NaN through, so a scale that is not finite becomes 1 first.
    const float scale = std::isfinite(s) ? std::clamp(s, kMinScale, kMaxScale) : 1.0f;
    Walker walker{static_cast<float>(std::max(engine.screen.width, 1)),
                  static_cast<float>(std::max(engine.screen.height, 1)),
                  scale,
                  kColumnX * scale,
                  kColumnY * scale,
                  out};
    for (const SceneObject* root : engine.RootObjects())
        if (root->activeSelf()) walker.Visit(*root, nullptr, 0);
    return out;
}

std::vector<WidgetLayout::Entry> WidgetLayout::InDrawingOrder(std::vector<Entry> entries) {
    // Compares the order alone; the stable sort then keeps entries of equal order as the walk
    // listed them.
    const auto lower = [](const Entry& a, const Entry& b) { return a.sortingOrder < b.sortingOrder; };
    // Most frames have no ordered panel showing: nothing to move.
    if (!std::is_sorted(entries.begin(), entries.end(), lower))
        std::stable_sort(entries.begin(), entries.end(), lower);
    return entries;
}

// The result points into `entries`, so the list must outlive it; nullptr means no control is
// there.
const WidgetLayout::Entry* WidgetLayout::HitTest(const std::vector<Entry>& entries, float x, float y) {
    // The last drawn: the highest order, and the last in the list among equal orders.
    const Entry* top = nullptr;
    for (const Entry& e : entries) {
        // Other widgets are passed over, so a caption or an image on top of a button does not
        // block it.
        if (!dynamic_cast<const Button*>(e.widget) && !dynamic_cast<const HoldButton*>(e.widget)) continue;
        // With >= a later entry wins a tie: among hits of order 0, 5, 5 and 0, the second 5 is
        // returned.
        if (e.rect.Contains({x, y}) && (!top || e.sortingOrder >= top->sortingOrder)) top = &e;
    }
    return top;
}

}  // namespace rc
