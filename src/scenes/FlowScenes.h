#pragma once

namespace rc {

class Engine;
class LoadingScreen;
class SceneObject;

// Pieces the game's scenes share. A scene that can be entered on its own (from the command line) carries its
// own copies of the lasting services; when it is entered from another scene, the copies already alive win
// and the new ones remove themselves.

// The loading panel that survives scene loads: "LoadingScreen" with its panel "LoadingPanel" and the label
// "LoadingLabel".
LoadingScreen& BuildLoadingScreen(Engine& engine);

// The ads facade with its mediation adapter on one surviving object, "Ads".
SceneObject& BuildAdsServices(Engine& engine);

// A "BackButton" that loads `sceneName` through a loading panel.
SceneObject& BuildBackButton(Engine& engine, const char* sceneName);

}  // namespace rc
