#include "platform/ui/WidgetLayout.h"

#include <algorithm>

#include "platform/scene/Engine.h"
#include "platform/scene/UiDescribable.h"
#include "platform/ui/Button.h"
#include "platform/ui/HoldButton.h"
#include "platform/ui/ScreenRect.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextLabel.h"

namespace rc {

namespace {

struct Walker {
    float screenW, screenH;
    float columnX = WidgetLayout::kColumnX, columnY = WidgetLayout::kColumnY;
    std::vector<WidgetLayout::Entry>& out;

    // The height of an automatic slot for the object's widgets: text by its font size, the rest a row.
    static float SlotHeight(const SceneObject& o) {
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
        if (columnY + height > screenH && columnY > WidgetLayout::kColumnY) {
            columnY = WidgetLayout::kColumnY;
            columnX += WidgetLayout::kColumnWidth + WidgetLayout::kColumnGap;
        }
        const Rect r{columnX, columnY, WidgetLayout::kColumnWidth, height};
        columnY += height + WidgetLayout::kColumnGap;
        return r;
    }

    void Visit(const SceneObject& o, const ScreenRect* inherited) {
        const ScreenRect* own = o.GetComponent<ScreenRect>();
        const ScreenRect* placement = own && own->enabled() ? own : inherited;
        bool slotTaken = false;
        Rect slot;
        // An object's text goes after its other widgets, so a button's face never covers its caption.
        for (const bool textPass : {false, true})
            for (const auto& c : o.Components()) {
                if (!c->enabled() || !dynamic_cast<const UiDescribable*>(c.get())) continue;
                const bool text =
                    dynamic_cast<const TextLabel*>(c.get()) || dynamic_cast<const Text*>(c.get());
                if (text != textPass) continue;
                if (!slotTaken) {
                    slot = placement ? placement->ScreenRectangle(screenW, screenH) : NextSlot(SlotHeight(o));
                    slotTaken = true;
                }
                out.push_back({c.get(), slot, o.transform().eulerAngles().z, placement && placement != own});
            }
        for (const Transform* child : o.transform().children())
            if (child->sceneObject().activeSelf()) Visit(child->sceneObject(), placement);
    }
};

}  // namespace

std::vector<WidgetLayout::Entry> WidgetLayout::Compute(const Engine& engine) {
    std::vector<Entry> out;
    Walker walker{static_cast<float>(std::max(engine.screen.width, 1)),
                  static_cast<float>(std::max(engine.screen.height, 1)), kColumnX, kColumnY, out};
    for (const SceneObject* root : engine.RootObjects())
        if (root->activeSelf()) walker.Visit(*root, nullptr);
    return out;
}

const WidgetLayout::Entry* WidgetLayout::HitTest(const std::vector<Entry>& entries, float x, float y) {
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        if (!dynamic_cast<const Button*>(it->widget) && !dynamic_cast<const HoldButton*>(it->widget))
            continue;
        if (it->rect.Contains({x, y})) return &*it;
    }
    return nullptr;
}

}  // namespace rc
