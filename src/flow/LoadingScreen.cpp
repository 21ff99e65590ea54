/*
 * Update compares the engine's loading flag with isShown and calls Show or Hide only when they
 * differ, so the panel switches once per change. The dots run apart from that: each LabelUpdate
 * pass waits, changes the text once and starts the next pass. Hide ends that chain and resets text
 * and count for the next load.
 */
#include "flow/LoadingScreen.h"

#include "platform/core/Log.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/TextLabel.h"

namespace rc {

void LoadingScreen::Settings(SettingList<LoadingScreen>& s) {
    s.Add("dontDestroy", &LoadingScreen::dontDestroy)
        .Add("loadingScreen", &LoadingScreen::loadingScreen)
        .Add("loadingLabel", &LoadingScreen::loadingLabel)
        .Add("labelPerfix", &LoadingScreen::labelPerfix)
        .Add("labelUpdateTime", &LoadingScreen::labelUpdateTime)
        .Add("isShown", &LoadingScreen::isShown)
        .Operation("Show", &LoadingScreen::Show)
        .Operation("Hide", &LoadingScreen::Hide);
}

void LoadingScreen::Awake() {
    if (dontDestroy) {
        engine().DontDestroyOnLoad(sceneObject());
        if (Instance && Instance.Get() != this) {
            // Awake still runs to its end after this, and the flag keeps Update from showing the
            // panel of a copy that is on its way out.
            removing_ = true;
            engine().Destroy(sceneObject());
        } else {
            Instance = this;
        }
    } else {
        Instance = this;
    }
    if (!loadingScreen)
        Log::Error("LoadingScreen on \"" + sceneObject().name + "\": no loading panel is set");
    if (!loadingLabel) Log::Error("LoadingScreen on \"" + sceneObject().name + "\": no loading label is set");
    if (SceneObject* panel = loadingScreen.Get()) panel->SetActive(false);
    SetLabel(labelPerfix);
}

void LoadingScreen::Update() {
    if (removing_) return;
    const bool loading = engine().isLoading();
    if (loading && !isShown)
        Show();
    else if (!loading && isShown)
        Hide();
}

void LoadingScreen::Show() {
    if (SceneObject* panel = loadingScreen.Get()) panel->SetActive(true);
    isShown = true;
    SetLabel(labelPerfix);
}

void LoadingScreen::Hide() {
    if (SceneObject* panel = loadingScreen.Get()) panel->SetActive(false);
    isShown = false;
    SetLabel(labelPerfix);
    currentPoints_ = 0;
    // Only the passes running here; a first pass still running on a button goes on.
    StopRoutine(kLabelUpdate);
}

Routine LoadingScreen::LabelUpdate() {
    // The pass may outlive this component when it runs on another one, so it reaches it through a reference.
    const Ref<LoadingScreen> self(this);
    co_await WaitForSeconds(labelUpdateTime);
    // Looked up only after the wait, since the screen may have been destroyed meanwhile; from here
    // on the pass uses this pointer, not its own members.
    LoadingScreen* screen = self.Get();
    if (!screen) co_return;
    screen->currentPoints_ += 1;
    // With a maximum of 3, the label gains one dot on each of the first three steps, and the
    // fourth returns it to the bare prefix with the count at 0.
    if (screen->currentPoints_ > screen->maxPoints_) {
        screen->currentPoints_ = 0;
        screen->SetLabel(screen->labelPerfix);
    } else if (TextLabel* label = screen->loadingLabel.Get()) {
        screen->SetLabel(label->text + ".");
    }
    // Started on the screen whichever component ran this pass, so Hide can stop it by name; an
    // inactive object ends the chain here.
    if (screen->sceneObject().activeInHierarchy()) screen->StartRoutine(kLabelUpdate, screen->LabelUpdate());
}

void LoadingScreen::SetLabel(const std::string& text) {
    if (TextLabel* label = loadingLabel.Get()) label->text = text;
}

}  // namespace rc
