/*
 * Makes the objects and widgets that screens are put together from. The makers start from Child,
 * add the components that draw or react, and return the widget so that the caller can go on
 * configuring it. Clicks are wired by giving a button a target component and the name of an
 * operation. Place is a separate step, which ties an object to a part of the screen.
 */
#include "scenes/SceneWidgets.h"

#include "flow/LoadLevelOnClickAsync.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/HoldButton.h"
#include "platform/ui/ScreenRect.h"
#include "platform/ui/SpriteWidget.h"
#include "platform/ui/TextLabel.h"

namespace rc {

namespace {
// Hands back the same object, so that placing it fits inside a longer expression.
SceneObject& Placed(SceneObject& o, Vector3 at) {
    o.transform().localPosition = at;
    return o;
}
}  // namespace

SceneObject& SceneWidgets::Child(std::string_view name, SceneObject* parent) const {
    return engine_.CreateObject(std::string(name), parent ? &parent->transform() : nullptr);
}

TextLabel& SceneWidgets::Label(std::string_view name, SceneObject* parent, std::string text) const {
    // The initialiser holds `text` by reference and moves it out, so it has to run once, before
    // this call returns.
    return Child(name, parent).AddComponent<TextLabel>([&](TextLabel& l) { l.text = std::move(text); });
}

TextLabel& SceneWidgets::Label(std::string_view name, SceneObject* parent, std::string text,
                               Vector3 at) const {
    return Placed(Child(name, parent), at).AddComponent<TextLabel>([&](TextLabel& l) {
        l.text = std::move(text);
    });
}

Button& SceneWidgets::MakeButton(std::string_view name, SceneObject* parent) const {
    return Child(name, parent).AddComponent<Button>();
}

Button& SceneWidgets::MakeButton(std::string_view name, SceneObject* parent, std::string_view caption,
                                 Vector3 at) const {
    SceneObject& o = Placed(Child(name, parent), at);
    o.AddComponent<SpriteWidget>().spriteName = "button";
    o.AddComponent<TextLabel>().text = caption;
    return o.AddComponent<Button>();
}

Button& SceneWidgets::OperationButton(std::string_view name, SceneObject* parent, Component& target,
                                      std::string_view operation) const {
    return Bind(MakeButton(name, parent), target, operation);
}

HoldButton& SceneWidgets::MakeHoldButton(std::string_view name, SceneObject* parent, Vector3 at) const {
    SceneObject& o = Placed(Child(name, parent), at);
    // The object's name also picks the sprite: renaming a pedal changes the picture it asks for.
    o.AddComponent<SpriteWidget>().spriteName = "pedal_" + std::string(name);
    return o.AddComponent<HoldButton>();
}

Button& SceneWidgets::SceneButton(std::string_view name, SceneObject* parent, std::string_view caption,
                                  std::string sceneName) const {
    SceneObject& o = Child(name, parent);
    o.AddComponent<SpriteWidget>().spriteName = "button";
    o.AddComponent<TextLabel>().text = caption;
    // The loader sits on the button's own object and is bound by the operation name "OnClick",
    // which must match a name the loader answers to.
    LoadLevelOnClickAsync& load = o.AddComponent<LoadLevelOnClickAsync>();
    load.levelName = std::move(sceneName);
    Button& button = o.AddComponent<Button>();
    button.AddOperation(load, "OnClick");
    return button;
}

Button& SceneWidgets::Bind(Button& button, Component& target, std::string_view operation) {
    button.AddOperation(target, operation);
    return button;
}

LoadLevelOnClickAsync& SceneWidgets::LoadsScene(Button& button, std::string sceneName) {
    // Each call adds a further loader and binding, so call it once for a button. The loader is
    // returned for any further settings.
    LoadLevelOnClickAsync& load = button.sceneObject().AddComponent<LoadLevelOnClickAsync>();
    load.levelName = std::move(sceneName);
    button.AddOperation(load, "OnClick");
    return load;
}

SceneObject& SceneWidgets::Hidden(SceneObject& o) {
    o.SetActive(false);
    return o;
}

SceneObject& SceneWidgets::Place(SceneObject& o, Vector2 centre, Vector2 size) {
    // The anchor of the third a coordinate lies in, as a fraction of the screen.
    const auto third = [](float v, float extent) {
        // A coordinate exactly on a dividing line counts as the middle third.
        return v < extent / 3 ? 0.0f : v > extent * 2 / 3 ? 1.0f : 0.5f;
    };
    // Layout y runs down from the top while the anchor's y runs up, hence the 1 - : a centre at y
    // = 100 is in the top third and gets the anchor 1.
    const float ax = third(centre.x, kLayoutWidth), ay = 1 - third(centre.y, kLayoutHeight);  // y up
    o.AddComponent<ScreenRect>([&](ScreenRect& r) {
        r.anchor = {ax, ay};
        // The position is the offset from the anchor point, again with y up. A centre of (1200,
        // 100) has the anchor (1, 1) and the offset (-80, -100), 80 pixels left of and 100 below
        // the top right corner; (640, 400) gives (0, 0) from the middle.
        r.position = {centre.x - ax * kLayoutWidth, (1 - ay) * kLayoutHeight - centre.y};
        r.size = size;
    });
    return o;
}

}  // namespace rc
