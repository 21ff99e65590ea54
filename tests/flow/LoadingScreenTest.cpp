/*
 * Plays whole scene loads in a game of two scenes and checks what the loading screen shows, when
 * it hides and which object runs its dot routine. SetUp registers the scenes; each test then calls
 * Start to choose a load time and enter "first", and most click the button and step frames at 60
 * to the second. The screen in LoadingScreen::Instance outlives a scene change, so later loads
 * meet the same one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/AdsManager.h"
#include "ads/IAds.h"
#include "flow/LoadLevelOnClickAsync.h"
#include "flow/LoadingScreen.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/TextLabel.h"
#include "support/EngineFixture.h"

namespace rc {
namespace {

// A provider that counts the interstitials the facade asks for.
struct CountingAds : IAds {
    int interstitials = 0;
    // Hands this provider to AdsManager, so a test must call it before the click whose advert it
    // wants counted.
    void InitAds() override { AdsManager::InitAds(*this); }
    void ShowBanner() override {}
    void HideBanner() override {}
    void ShowInterstitial() override { ++interstitials; }
    void ShowRewarded(const Callbacks&) override {}
    void DisableAds() override {}
    bool IsRewardedAvailable() override { return false; }
};

// Two scenes, "first" and "second", each with its own surviving loading screen and a "Go" button that loads
// the other one.
class LoadingScreenTest : public testing::EngineFixture {
protected:
    void SetUp() override {
        // This state belongs to the class and not to an engine, so an advert shown in one test
        // could otherwise hold back the advert of the next.
        AdsManager::ResetClassState();
        for (const char* name : {"first", "second"}) {
            const std::string other = std::string(name) == "first" ? "second" : "first";
            // The number is 0 for "first", added while the list is empty, and 1 for "second".
            // `other` is captured by copy because the builder runs long after this loop's variable
            // is gone.
            scenes.Add(
                {name, scenes.All().empty() ? 0 : 1, [this, other](Engine& e) { Build(e, other); }, ""});
        }
        options.scenes = &scenes;
        options.loadTime = loadTime;
        EngineFixture::SetUp();
    }

    // Runs at each scene load, so the second scene brings another loading screen that has to give
    // way to the survivor. Panel and label hang below the root, so removing the root removes them
    // too. `withLoadingScreen` is read here, at load time.
    void Build(Engine& e, const std::string& target) {
        if (withLoadingScreen) {
            SceneObject& root = e.CreateObject("LoadingScreen");
            SceneObject& panel = e.CreateObject("LoadingPanel", &root.transform());
            TextLabel& label = e.CreateObject("LoadingLabel", &panel.transform()).AddComponent<TextLabel>();
            root.AddComponent<LoadingScreen>([&](LoadingScreen& s) {
                s.dontDestroy = true;
                s.loadingScreen = &panel;
                s.loadingLabel = &label;
            });
        }
        e.CreateObject("Go").AddComponent<LoadLevelOnClickAsync>().levelName = target;
    }

    void Start(double seconds) {
        loadTime = seconds;
        options.loadTime = seconds;
        // The old engine is destroyed before the new one is built, so the two never exist side by
        // side.
        engine.reset();
        engine = std::make_unique<Engine>(Options());
        engine->LoadSceneNow("first");
        Step();
    }
    Engine::Options Options() {
        Engine::Options o = options;
        o.dataPath = dataDir_;
        return o;
    }

    // Looked up afresh on each call, because a load replaces the scene's button and a reference
    // kept across it would dangle.
    LoadLevelOnClickAsync& Button() { return *engine->Find("Go")->GetComponent<LoadLevelOnClickAsync>(); }
    LoadingScreen& Screen() { return *LoadingScreen::Instance; }
    std::string Label() { return Screen().loadingLabel->text; }
    bool PanelShown() { return Screen().loadingScreen->activeSelf(); }

    SceneRegistry scenes;
    double loadTime = 0.5;
    bool withLoadingScreen = true;
};

TEST_F(LoadingScreenTest, TheFirstSurvivingScreenKeepsTheSlotAndALaterCopyRemovesItself) {
    Start(0.5);
    LoadingScreen* first = LoadingScreen::Instance.Get();
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(first->loadingScreen->activeSelf());
    EXPECT_EQ(first->loadingLabel->text, "Loading");

    Button().OnClick();
    Step(60);
    ASSERT_EQ(engine->activeSceneName(), "second");
    EXPECT_EQ(LoadingScreen::Instance.Get(), first);
    // Passing true counts inactive objects too. The label sits under a hidden panel and would
    // otherwise be missed.
    EXPECT_EQ(engine->FindObjectsOfType<LoadingScreen>(true).size(), 1u);
    EXPECT_EQ(engine->FindObjectsOfType<TextLabel>(true).size(), 1u);  // the copy's panel went with it
    EXPECT_FALSE(first->isShown);

    // The surviving screen serves the next load as well.
    Button().OnClick();
    Step();
    EXPECT_TRUE(first->isShown);
    EXPECT_TRUE(first->loadingScreen->activeSelf());
}

// The load takes 30 frames and the first dot needs a full second, 60 frames, so no dot can appear.
// Asking for 25 shown frames rather than 30 leaves room for frames lost at either end.
TEST_F(LoadingScreenTest, ALoadUnderASecondShowsOnlyTheBarePrefixAndHidesAgain) {
    Start(0.5);
    Button().OnClick();
    std::vector<std::string> shownLabels;
    for (int frame = 0; frame < 90; ++frame) {
        Step();
        if (PanelShown()) shownLabels.push_back(Label());
    }
    EXPECT_EQ(engine->activeSceneName(), "second");
    ASSERT_GE(shownLabels.size(), 25u);
    for (const std::string& text : shownLabels) EXPECT_EQ(text, "Loading");
    EXPECT_FALSE(PanelShown());
    EXPECT_FALSE(Screen().isShown);
}

// Labels seen at the end of each second of a six-second load.
TEST_F(LoadingScreenTest, DotsCountUpToThreeAndStartOverOneStepASecond) {
    // Half a second longer than the six samples, so the panel is still up at the last one. The 60
    // frames after the loop then carry the load past its end.
    Start(6.5);
    Button().OnClick();
    std::vector<std::string> labels;
    for (int second = 1; second <= 6; ++second) {
        Step(60);
        labels.push_back(Label());
        EXPECT_TRUE(PanelShown()) << second;
        EXPECT_LE(Screen().currentPoints(), 3);
    }
    // After three dots the count returns to 0, not 1, so the cycle has four steps: second 4 shows
    // the bare word and second 5 one dot again.
    EXPECT_EQ(labels, (std::vector<std::string>{"Loading.", "Loading..", "Loading...", "Loading", "Loading.",
                                                "Loading.."}));
    Step(60);
    EXPECT_EQ(engine->activeSceneName(), "second");
    EXPECT_FALSE(PanelShown());
    EXPECT_EQ(Label(), "Loading");
    EXPECT_EQ(Screen().currentPoints(), 0);
    EXPECT_EQ(Screen().RunningRoutines(LoadingScreen::kLabelUpdate), 0);
}

TEST_F(LoadingScreenTest, TheFirstDotStepRunsOnTheButtonAndTheLaterOnesOnTheScreen) {
    Start(3);
    LoadLevelOnClickAsync& button = Button();
    button.OnClick();
    Step(30);
    // Half a second in, the button's step is still waiting. When its second is up it adds the dot,
    // and the next step is started on the screen, as the checks at 90 frames show.
    EXPECT_EQ(button.RunningRoutines(LoadingScreen::kLabelUpdate), 1);
    EXPECT_EQ(Screen().RunningRoutines(LoadingScreen::kLabelUpdate), 0);
    Step(60);
    EXPECT_EQ(button.RunningRoutines(LoadingScreen::kLabelUpdate), 0);
    EXPECT_EQ(Screen().RunningRoutines(LoadingScreen::kLabelUpdate), 1);
    EXPECT_EQ(Label(), "Loading.");
}

TEST_F(LoadingScreenTest, HideStopsOnlyTheScreensOwnDotSteps) {
    Start(0.5);
    // A button that survives the load keeps its first dot step running after the panel hides.
    SceneObject& lasting = engine->CreateObject("Lasting");
    engine->DontDestroyOnLoad(lasting);
    LoadLevelOnClickAsync& button = lasting.AddComponent<LoadLevelOnClickAsync>();
    button.levelName = "second";
    button.OnClick();
    // At 0.75 seconds the load of 0.5 is over, but the button's first step still has a quarter of
    // a second to wait, so it must still be counted as running.
    Step(45);
    ASSERT_EQ(engine->activeSceneName(), "second");
    EXPECT_FALSE(Screen().isShown);
    EXPECT_EQ(button.RunningRoutines(LoadingScreen::kLabelUpdate), 1);
    // A pass started on the screen itself is stopped by the next Hide.
    Screen().StartRoutine(LoadingScreen::kLabelUpdate, Screen().LabelUpdate());
    // No load is in progress, so the next frame hides the screen again, and that Hide stops the
    // step started on the screen.
    Screen().Show();
    Step();
    EXPECT_FALSE(Screen().isShown);
    EXPECT_EQ(Screen().RunningRoutines(LoadingScreen::kLabelUpdate), 0);
    EXPECT_EQ(button.RunningRoutines(LoadingScreen::kLabelUpdate), 1);
}

TEST_F(LoadingScreenTest, WithTimeStoppedThePanelStillShowsAndHidesButTheDotsStandStill) {
    Start(3);
    engine->time.timeScale = 0;
    Button().OnClick();
    bool everShown = false;
    // The load takes 180 frames of real time: 170 frames leave it running and 20 more finish it.
    // The dots wait on game time, so the steps due at frames 60 and 120 do not come.
    for (int frame = 0; frame < 170; ++frame) {
        Step();
        everShown |= PanelShown();
        EXPECT_EQ(Label(), "Loading") << frame;
    }
    EXPECT_TRUE(everShown);
    EXPECT_TRUE(PanelShown());
    Step(20);
    EXPECT_EQ(engine->activeSceneName(), "second");
    EXPECT_FALSE(PanelShown());
}

TEST_F(LoadingScreenTest, TheButtonAsksForOnePacedInterstitialAndTheLoadDoesNotWaitForIt) {
    Start(0.5);
    SceneObject& adsObject = engine->CreateObject("Ads");
    // The adverts object must survive the scene change, since its count is read after the load.
    engine->DontDestroyOnLoad(adsObject);
    adsObject.AddComponent<AdsManager>();
    CountingAds& ads = adsObject.AddComponent<CountingAds>();
    ads.InitAds();
    Button().OnClick();
    Step(45);
    EXPECT_EQ(engine->activeSceneName(), "second");
    EXPECT_EQ(ads.interstitials, 1);
    // Within the interval the next load goes ahead without an advert.
    Button().OnClick();
    // The second click comes only 45 frames, 0.75 seconds, after the first, which is inside the
    // advert interval.
    Step(45);
    EXPECT_EQ(engine->activeSceneName(), "first");
    EXPECT_EQ(ads.interstitials, 1);
}

TEST_F(LoadingScreenTest, WithoutALoadingScreenTheSceneStillLoads) {
    // Must be cleared before Start, which loads the scene and so runs Build.
    withLoadingScreen = false;
    Start(0.5);
    ASSERT_FALSE(LoadingScreen::Instance);
    Button().OnClick();
    Step(45);
    EXPECT_EQ(engine->activeSceneName(), "second");
}

TEST_F(LoadingScreenTest, AnEmptyOrUnknownSceneNameLoadsNothing) {
    Start(0.5);
    for (const char* name : {"", "nowhere"}) {
        Button().levelName = name;
        Button().OnClick();
        Step(45);
        EXPECT_EQ(engine->activeSceneName(), "first") << name;
        EXPECT_FALSE(engine->isLoading());
        EXPECT_EQ(Button().RunningRoutines("LoadNewLevel"), 0) << name;
        EXPECT_EQ(Label(), "Loading");
    }
    // One error for both passes together: the empty name is ignored silently and only "nowhere" is
    // reported.
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Mentions(LogLevel::Error, "no scene is named \"nowhere\""));
}

}  // namespace
}  // namespace rc
