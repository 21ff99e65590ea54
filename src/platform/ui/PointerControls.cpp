/*
 * Ties each pointer that goes down to the control under it and undoes that tie when the pointer
 * ends. Press makes the map entry and records what was taken; Release, Cancel and CancelAll end an
 * entry through Forget, which is where controls are let go. Only Release can go on to click, after
 * testing the layout again at the lift point. The layout is computed afresh for each test, so no
 * widget positions are kept between calls.
 */
#include "platform/ui/PointerControls.h"

#include <algorithm>
#include <exception>
#include <string>

#include "platform/core/Log.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/ScreenCover.h"
#include "platform/ui/WidgetLayout.h"

namespace rc {

namespace {

// At least 1, the same floor WidgetLayout::Compute uses for the screen.
int ScreenWidth(const Engine& engine) {
    return std::max(engine.screen.width, 1);
}
int ScreenHeight(const Engine& engine) {
    return std::max(engine.screen.height, 1);
}

ScreenCover* ShowingCover(const Engine& engine) {
    ScreenCover* cover = engine.GetSystem<ScreenCover>();
    return cover && cover->CoverCard(ScreenWidth(engine), ScreenHeight(engine)) ? cover : nullptr;
}

}  // namespace

bool PointerControls::Covered(const Engine& engine) {
    return ShowingCover(engine) != nullptr;
}

bool PointerControls::Press(Engine& engine, PointerId id, float x, float y) {
    // A second press without a release in between (a release lost outside the window): the first one ends.
    Cancel(id);
    // The entry is made before anything is hit, so a pointer on the cover or on empty screen still
    // counts in pointersDown().
    Pointer& pointer = pointers_[id];
    if (ScreenCover* cover = ShowingCover(engine)) {
        cover->PressCover({x, y}, ScreenWidth(engine), ScreenHeight(engine));
        return true;
    }
    const auto entries = WidgetLayout::Compute(engine);
    const WidgetLayout::Entry* hit = WidgetLayout::HitTest(entries, x, y);
    if (!hit) return false;
    if (auto* hold = dynamic_cast<HoldButton*>(hit->widget)) {
        // A refused press leaves the Ref empty, so the later release has nothing to undo.
        if (hold->Press()) pointer.hold = Ref<HoldButton>(*hold);
    } else if (auto* button = dynamic_cast<Button*>(hit->widget)) {
        pointer.button = Ref<Button>(*button);
        button->SetPressed(true);
    }
    return false;
}

void PointerControls::Move(Engine&, PointerId, float, float) {
    // Deliberately nothing: a pointer keeps the control it pressed wherever it goes (see the class comment).
    // The platforms forward every move, so a change of that rule stays here.
}

PointerControls::Pointer PointerControls::Forget(std::map<PointerId, Pointer>::iterator it) {
    // Copied and erased first, so the searches below see the other pointers only. With two fingers
    // on one pedal, the first lift finds the second's entry and leaves the pedal held; the second
    // lift finds none and releases it.
    Pointer pointer = it->second;
    pointers_.erase(it);
    if (HoldButton* hold = pointer.hold.Get()) {
        const bool stillHeld = std::any_of(pointers_.begin(), pointers_.end(), [&](const auto& other) {
            return other.second.hold.Get() == hold;
        });
        if (!stillHeld) hold->Release();
    }
    if (Button* button = pointer.button.Get()) {
        const bool stillPressed = std::any_of(pointers_.begin(), pointers_.end(), [&](const auto& other) {
            return other.second.button.Get() == button;
        });
        if (!stillPressed) button->SetPressed(false);
    }
    return pointer;
}

void PointerControls::Release(Engine& engine, PointerId id, float x, float y) {
    const auto it = pointers_.find(id);
    if (it == pointers_.end()) return;
    // Forget comes before the cover test, because controls must be let go even when no click may
    // follow.
    Button* button = Forget(it).button.Get();
    if (!button || Covered(engine)) return;
    const auto entries = WidgetLayout::Compute(engine);
    const WidgetLayout::Entry* hit = WidgetLayout::HitTest(entries, x, y);
    if (!hit || hit->widget != button) return;
    // A standard exception from the click handler ends here as a log line and does not reach the
    // caller.
    try {
        button->Click();
    } catch (const std::exception& e) {
        Log::Error("uncaught error in Button.Click on \"" + button->sceneObject().name + "\": " + e.what());
    }
}

void PointerControls::Cancel(PointerId id) {
    if (const auto it = pointers_.find(id); it != pointers_.end()) Forget(it);
}

void PointerControls::CancelAll() {
    while (!pointers_.empty()) Forget(pointers_.begin());
}

}  // namespace rc
