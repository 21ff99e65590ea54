#pragma once

#include <string>
#include <string_view>

#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"

namespace rc {

class Button;
class Component;
class Engine;
class HoldButton;
class LoadLevelOnClickAsync;
class SceneObject;
class TextLabel;

// The interface pieces the scene builders make their screens of. Each maker creates one object named `name`
// under `parent` (a root object when there is none) and returns its widget; a position `at` is the object's
// local position, in the pixels of the screen's layout where the scene lays out its widgets by position.
class SceneWidgets {
public:
    explicit SceneWidgets(Engine& engine) : engine_(engine) {}

    SceneObject& Child(std::string_view name, SceneObject* parent) const;
    TextLabel& Label(std::string_view name, SceneObject* parent, std::string text) const;
    TextLabel& Label(std::string_view name, SceneObject* parent, std::string text, Vector3 at) const;
    // A bare button: what it shows is up to the scene.
    Button& MakeButton(std::string_view name, SceneObject* parent) const;
    // A drawn button: the "button" sprite with `caption` on it.
    Button& MakeButton(std::string_view name, SceneObject* parent, std::string_view caption,
                       Vector3 at) const;
    // A bare button that runs target's `operation`.
    Button& OperationButton(std::string_view name, SceneObject* parent, Component& target,
                            std::string_view operation) const;
    // A button held down for as long as it is pressed, drawn with the sprite "pedal_<name>".
    HoldButton& MakeHoldButton(std::string_view name, SceneObject* parent, Vector3 at) const;
    // A drawn button with `caption` that loads `sceneName` through the loading panel.
    Button& SceneButton(std::string_view name, SceneObject* parent, std::string_view caption,
                        std::string sceneName) const;

    // Binds target's `operation` to the button.
    static Button& Bind(Button& button, Component& target, std::string_view operation);
    // Makes a click on the button load `sceneName` through the loading panel.
    static LoadLevelOnClickAsync& LoadsScene(Button& button, std::string sceneName);
    // Switches the object off; a scene builds a panel hidden that its controller shows later.
    static SceneObject& Hidden(SceneObject& o);

    // The screen the scenes lay their interfaces out on.
    static constexpr float kLayoutWidth = 1280, kLayoutHeight = 800;
    // Puts the object's widgets at `centre` (pixels of the layout from its top-left corner) with that size,
    // through a ScreenRect anchored in the third of the screen the centre lies in (left, middle or right;
    // top, middle or bottom): on the layout's screen exactly there, on a screen of another shape the widget
    // keeps to its side or corner.
    static SceneObject& Place(SceneObject& o, Vector2 centre, Vector2 size);

private:
    Engine& engine_;
};

}  // namespace rc
