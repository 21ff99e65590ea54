#pragma once

namespace rc {

class Camera;
class Engine;
class LoadingScreen;
class SceneObject;

// Pieces the game's scenes share. A scene that can be entered on its own (from the command line) carries its
// own copies of the lasting services; when it is entered from another scene, the copies already alive win
// and the new ones remove themselves.

// The loading panel that survives scene loads: "LoadingScreen" with its panel "LoadingPanel" and the label
// "LoadingLabel". Its sorting order puts it over every widget of the scene it covers and over the scene's
// immediate-mode interface.
LoadingScreen& BuildLoadingScreen(Engine& engine);

// The ads facade with its mediation adapter on one surviving object, "Ads".
SceneObject& BuildAdsServices(Engine& engine);

// The "Main Camera" of a scene made of interface alone, showing the picture `sprite` behind the interface:
// an orthographic view exactly as tall as the picture (800 of its pixels) and cleared to the colour of its
// top and bottom edges, so a screen of any shape shows it at full height and more or less of its width.
Camera& BuildBackdrop(Engine& engine, const char* sprite);

// The same picture behind one screen of a scene that has cameras of its own (the mission's selection
// screen): "Backdrop" under `screen`, a camera drawn after the scene's (depth `depth`) that sees only the
// picture, far below the scene where no other camera looks. It comes and goes with the screen, so the scene
// draws nothing more once the screen is hidden.
Camera& BuildScreenBackdrop(Engine& engine, SceneObject& screen, const char* sprite, float depth);

// A "BackButton" that loads `sceneName` through a loading panel.
SceneObject& BuildBackButton(Engine& engine, const char* sceneName);

}  // namespace rc
