/*
 * Keeps what immediate-mode controls need between calls: pass numbering, control ids, the row
 * cursor, the held control and the recorded draw list. EnterPass resets the per-pass counters once
 * per event, and the id, layout and record calls that follow rely on it. BeginFrame empties the
 * list and drops a hold left over from an earlier release.
 */
#include "platform/scene/GuiState.h"

#include <algorithm>

#include "platform/core/SettingText.h"
#include "platform/scene/Engine.h"

namespace rc {

GuiState& GuiState::Of(Engine& engine) {
    if (GuiState* s = engine.GetSystem<GuiState>()) return *s;
    return engine.AddSystem<GuiState>();
}

// Unlike Of, this never creates the state, so the result is null until something has.
const GuiState* GuiState::Find(const Engine& engine) {
    return engine.GetSystem<GuiState>();
}

std::string_view GuiState::KindName(Kind kind) {
    switch (kind) {
        case Kind::Label:
            return "Label";
        case Kind::Button:
            return "Button";
        case Kind::Toggle:
            return "Toggle";
        case Kind::Box:
            return "Box";
        case Kind::Rect:
            return "Rect";
    }
    return "?";
}

std::string GuiState::Describe(const Control& c) {
    using setting_text::FormatFloat;
    std::string out(KindName(c.kind));
    out += " (" + FormatFloat(c.rect.x) + ", " + FormatFloat(c.rect.y) + ", " + FormatFloat(c.rect.width) +
           ", " + FormatFloat(c.rect.height) + ")";
    if (c.kind != Kind::Rect) out += " \"" + c.text + "\"";
    if (c.kind == Kind::Toggle) out += c.value ? " on" : " off";
    out += " colour " + SettingText<Color>::Format(c.color);
    if (!c.enabled) out += " disabled";
    return out;
}

GuiEvent& GuiState::EnterPass(Engine& engine) {
    GuiEvent& e = engine.guiEvent();
    if (e.pass == 0) {
        // Incremented before use, so a numbered pass is never 0 and later controls skip this
        // block.
        e.pass = ++passes_;
        controlsInPass_ = 0;
        layoutY_ = 0;
        repaintPass_ = e.type == GuiEventType::Repaint;
        // A new press starts from nothing, whatever an earlier press left behind.
        if (e.type == GuiEventType::MouseDown && e.button == 0) hotControl_ = 0;
    }
    return e;
}

int GuiState::NextControlId(Kind kind) {
    constexpr int kKinds = 8;
    // The kind sits in the remainder, so a different kind at the same place gets another id: a
    // toggle called third gets 3 * 8 + 2 = 26. Kind values must stay below 8.
    return ++controlsInPass_ * kKinds + static_cast<int>(kind);
}

Rect GuiState::NextLayoutRect(float width, float height) {
    // Uses the cursor before advancing it: rows 20 high start at 0, 20, 40.
    const Rect r(0, layoutY_, width, height);
    layoutY_ += height;
    return r;
}

void GuiState::Record(Control control) {
    if (repaintPass_) repaint_.push_back(std::move(control));
}

void GuiState::BeginFrame(Engine& engine) {
    repaint_.clear();
    repaintPass_ = false;
    // A release ends the press in its own frame's passes; no control holds it after that, even one that
    // was not drawn when the release came.
    if (releasedLastFrame_) hotControl_ = 0;
    // Read only after the old flag was tested, so a release in frame 10 clears the hold at the
    // start of frame 11 and Clicked can still match it during frame 10.
    const auto& events = engine.input.FrameEvents();
    releasedLastFrame_ = std::any_of(events.begin(), events.end(), [](const InputEvent& ev) {
        return ev.kind == InputEventKind::MouseUp && ev.button == 0;
    });
}

}  // namespace rc
