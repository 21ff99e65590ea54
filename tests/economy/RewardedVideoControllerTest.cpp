/*
 * Runs the rewarded video controller together with lock items, stored preferences and the advert
 * facade, from the creation of a scene to an unlocked item. A test usually creates its objects
 * inside an Engine::BuildScope and fills lockItems there, so that the creation code first runs
 * when the scope closes. After that the dialog handlers are called directly, and the results are
 * read from preferences, overlays, labels, sound counts and the log. Where adverts are played,
 * MakeAds comes before the scene and StepUntilRewardedReady before the request. AdsManager's
 * handler lists are static, so their sizes tell who is subscribed at a given moment.
 */
#include <gtest/gtest.h>

#include <vector>

#include "EconomyFixture.h"
#include "economy/LockItem.h"
#include "economy/RewardedVideoController.h"

namespace rc {
namespace {

// Both factories set fields in the callback of AddComponent, which runs before the component's own
// creation code, so that code finds its labels, overlays and indices already in place.
class RewardedVideoControllerTest : public testing::EconomyFixture {
protected:
    // The controller with its overlays, dialogs and labels, initialising `items` at its creation.
    RewardedVideoController& MakeController(std::vector<LockItem*> items = {}) {
        SceneObject& root = engine->CreateObject("Videos");
        // The overlays and dialogs made with this helper start inactive, so one that is found
        // active later was opened by the controller or a lock item.
        auto child = [&](const char* name, bool active) -> SceneObject& {
            SceneObject& o = engine->CreateObject(name, &root.transform());
            o.SetActive(active);
            return o;
        };
        return root.AddComponent<RewardedVideoController>([&](RewardedVideoController& c) {
            // Inside a build scope the list can also be assigned after this call, as long as that
            // happens before the scope closes and the controller reads it.
            for (LockItem* item : items) c.lockItems.emplace_back(item);
            c.currencyLabel = &MakeLabel("Balance", &root);
            c.currentLockItemPriceLabel = &MakeLabel("LockPrice", &root);
            c.buyPriceLabel = &MakeLabel("LockDeduction", &root);
            c.rewardAmountLabel = &MakeLabel("RewardAmount", &root);
            c.simpleLockUI = &child("SimpleLockUI", false);
            c.shopLockUI = &child("ShopLockUI", false);
            c.simpleLockDialogUI = &child("SimpleLockDialog", false);
            c.shopLockDialogUI = &child("ShopLockDialog", false);
            c.rewardDialogUI = &child("RewardDialog", false);
            c.successSound = Clip("success");
            c.denySound = Clip("deny");
        });
    }

    // Creates a lock that starts locked. The defaults are set before `configure` runs, so a test
    // can override them as well as add a price or a type.
    LockItem& MakeLock(const char* name, int32_t index,
                       const std::function<void(LockItem&)>& configure = {}) {
        SceneObject& o = engine->CreateObject(name);
        return o.AddComponent<LockItem>([&](LockItem& l) {
            l.itemIndex = index;
            l.lockOnStart = true;
            if (configure) configure(l);
            // This has to follow `configure`, which is what may turn the lock into a local one. A
            // global lock shows its state on the controller's overlays and gets none of its own.
            // The new overlay is active from the start.
            if (!l.useGlobalLock)
                l.localLockUI = &engine->CreateObject(std::string(name) + "Lock", &o.transform());
        });
    }
    // These two fit the `configure` parameter directly, and can be called from a lambda when a
    // lock needs both settings or a price.
    static void Local(LockItem& l) { l.useGlobalLock = false; }
    static void ShopLock(LockItem& l) { l.typeLock = TypeOfLock::Shop; }

    // The fallback of -1 keeps "never stored" apart from the stored states 0 (locked) and 1
    // (unlocked).
    int Stored(int32_t index) { return Prefs().GetInt(LockItem::Key(index), -1); }

    // Asks for the rewarded advert through the simple lock dialog and lets it play to its end.
    void WatchAdvertFor(RewardedVideoController& videos, LockItem& item) {
        // An advert has to be ready before this is called. The ASSERT below leaves only this
        // helper when it fails; the calling test carries on with its own checks.
        item.ShowLockDialog();
        ASSERT_TRUE(videos.simpleLockDialogUI->activeSelf());
        videos.SimpleLockDialogYes();
        StepSeconds(6);
    }
};

// The controller sets up the items in its list and an item also reports itself when it is enabled.
// Both creation orders are run, and the outcome has to be the same.
TEST_F(RewardedVideoControllerTest, ALockItemIsSetUpInFullOnceWhicheverOfItsTwoCallsComesSecond) {
    for (const bool controllerFirst : {true, false}) {
        SCOPED_TRACE(controllerFirst ? "controller created first" : "item created first");
        // The handler lists outlive the objects of a pass, so without this reset the second pass
        // could count subscriptions left by the first.
        AdsManager::ResetClassState();
        RewardedVideoController* videos = nullptr;
        LockItem *listed = nullptr, *unlisted = nullptr;
        {
            // Nothing wakes until this scope closes, which gives the list its entry before either
            // side starts its setup.
            Engine::BuildScope scene(*engine);
            if (!controllerFirst) listed = &MakeLock("Listed", 0);
            videos = &MakeController();
            if (controllerFirst) listed = &MakeLock("Listed", 0);
            unlisted = &MakeLock("Unlisted", 1, Local);
            videos->lockItems = {listed};
        }
        EXPECT_TRUE(listed->isInitialized);
        EXPECT_EQ(videos->currentLockItem.Get(), listed);
        EXPECT_EQ(Stored(0), 0);
        EXPECT_TRUE(videos->simpleLockUI->activeSelf());
        // The controller's four handlers and the current simple lock's Unlock, once.
        EXPECT_EQ(AdsManager::OnRewardedVideoShown.size(), 5u);
        // Registering the current global item again logs this error, as reopening its dialog does
        // in the next test. Its absence shows that the item did not go through that step twice.
        EXPECT_FALSE(log.Mentions(LogLevel::Error, "GlobalLocks"));
        // Enabled once and not in the list: only marked initialised.
        EXPECT_TRUE(unlisted->isInitialized);
        // The key was never written: an item outside the list does not get the stored 0 that the
        // listed one has.
        EXPECT_EQ(Stored(1), -1);
        EXPECT_TRUE(unlisted->localLockUI->activeSelf()) << "its overlay is left as the scene made it";
        EXPECT_EQ(videos->rewardAmountLabel->text, "+300");
        // The second pass reuses indices 0 and 1, so the objects and the stored values both have
        // to go. A leftover value would hide whether the setup wrote its own.
        engine->DestroyImmediate(videos->sceneObject());
        engine->DestroyImmediate(listed->sceneObject());
        engine->DestroyImmediate(unlisted->sceneObject());
        Prefs().DeleteAll();
    }
}

// One global lock can be current at a time. The first in the list takes the place, and the second
// is reported but still has its overlay updated.
TEST_F(RewardedVideoControllerTest, ASecondGlobalLockIsRefusedButStillShowsItsState) {
    RewardedVideoController* videos = nullptr;
    LockItem *first = nullptr, *second = nullptr;
    {
        Engine::BuildScope scene(*engine);
        videos = &MakeController();
        first = &MakeLock("First", 0, [](LockItem& l) {
            // The price goes in before the item wakes, because the price labels are filled from
            // the current item during setup: 250 is shown as the price and -250 as the deduction.
            ShopLock(l);
            l.price = 250;
        });
        second = &MakeLock("Second", 1);
        videos->lockItems = {first, second};
    }
    EXPECT_EQ(videos->currentLockItem.Get(), first);
    EXPECT_EQ(videos->currentLockItemPriceLabel->text, "250");
    EXPECT_EQ(videos->buyPriceLabel->text, "-250");
    EXPECT_TRUE(log.Contains(LogLevel::Error, "2 GlobalLocks at the same time!"));
    EXPECT_TRUE(videos->shopLockUI->activeSelf());
    EXPECT_TRUE(videos->simpleLockUI->activeSelf()) << "the refused item's state shows on its type's overlay";
    // The four are the controller's own handlers. The current item is a shop lock, which is paid
    // for with currency and adds no handler here either.
    EXPECT_EQ(AdsManager::OnRewardedVideoShown.size(), 4u) << "the refused simple lock added no Unlock";

    // Opening the current global item's dialog reports the same error and still opens the dialog.
    log.Clear();
    // The log was cleared first, so the error found next can only come from this call and not from
    // the setup.
    first->ShowLockDialog();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "2 GlobalLocks at the same time!"));
    EXPECT_TRUE(videos->shopLockDialogUI->activeSelf());
    EXPECT_EQ(videos->currentLockItem.Get(), first);

    // Disabling any lock item clears the current one.
    second->sceneObject().SetActive(false);
    // The item disabled was the refused one, not the current one, yet the current reference is
    // cleared all the same.
    EXPECT_EQ(videos->currentLockItem.Get(), nullptr);
    EXPECT_FALSE(videos->simpleLockUI->activeSelf());
}

// The controller's own handlers serve one advert and are then gone, while the locks can still be
// opened by later adverts. The sound counts make the difference visible.
TEST_F(RewardedVideoControllerTest, RewardedAdvertsUnlockSimpleLocksAndOnlyTheFirstPlaysTheSuccessSound) {
    MakeAds();
    RewardedVideoController* videos = nullptr;
    LockItem *global = nullptr, *local = nullptr;
    {
        Engine::BuildScope scene(*engine);
        videos = &MakeController();
        global = &MakeLock("Global", 0);
        local = &MakeLock("Local", 1, Local);
        videos->lockItems = {global, local};
    }
    StepUntilRewardedReady();

    WatchAdvertFor(*videos, *global);
    EXPECT_EQ(Stored(0), 1);
    EXPECT_TRUE(global->available);
    EXPECT_FALSE(videos->simpleLockUI->activeSelf());
    EXPECT_FALSE(videos->simpleLockDialogUI->activeSelf());
    EXPECT_EQ(Played("success"), 1);
    EXPECT_EQ(Played("deny"), 2) << "once after the reward, once when the advert closed";
    // The controller's four handlers and the global lock's Unlock have all left the list by the
    // time the advert has closed.
    EXPECT_TRUE(AdsManager::OnRewardedVideoShown.empty());
    EXPECT_EQ(videos->currency, 0) << "unlocking pays nothing";

    // The global item steps aside (its panel closes), and a local item's advert follows.
    global->sceneObject().SetActive(false);
    // The first advert has been used up, so another one has to become ready before the next
    // request.
    StepUntilRewardedReady();
    WatchAdvertFor(*videos, *local);
    EXPECT_EQ(Stored(1), 1);
    EXPECT_FALSE(local->localLockUI->activeSelf());
    EXPECT_EQ(Played("success"), 1) << "the controller's reward handlers went with the first advert";
    // The two deny sounds of an advert come again, 2 + 2 = 4, although the success sound does not.
    EXPECT_EQ(Played("deny"), 4);
    EXPECT_FALSE(videos->simpleLockDialogUI->activeSelf());
    EXPECT_EQ(videos->currentLockItem.Get(), nullptr) << "closing the dialog of a local item clears it";
}

// A lock whose dialog is opened has to be forgotten when the dialog closes or another lock takes
// over, or a later advert would open it too.
TEST_F(RewardedVideoControllerTest, AnAdvertUnlocksOnlyTheLockItWasAskedFor) {
    MakeAds();
    RewardedVideoController* videos = nullptr;
    LockItem *first = nullptr, *second = nullptr;
    {
        Engine::BuildScope scene(*engine);
        videos = &MakeController();
        first = &MakeLock("First", 6, Local);
        second = &MakeLock("Second", 7, Local);
        videos->lockItems = {first, second};
    }
    StepUntilRewardedReady();
    // The first lock's dialog opened twice and closed, then the second's: its advert opens the second only.
    first->ShowLockDialog();
    first->ShowLockDialog();
    videos->CloseSimpleLockDialog();
    first->ShowLockDialog();
    WatchAdvertFor(*videos, *second);
    EXPECT_EQ(Stored(7), 1);
    // The value is still the 0 written at setup, so the first lock was asked for three times and
    // never opened.
    EXPECT_EQ(Stored(6), 0);
    EXPECT_TRUE(first->localLockUI->activeSelf());
    // Nor does an advert watched for something else (here the reward dialog) open a lock whose dialog was
    // closed.
    StepUntilRewardedReady();
    first->ShowLockDialog();
    first->ShowLockDialog();
    videos->CloseSimpleLockDialog();
    // The handler is called without opening the reward dialog first; it requests the advert by
    // itself. The first lock must stay shut when that advert pays out.
    videos->RewardDialogYes();
    StepSeconds(6);
    EXPECT_EQ(Stored(6), 0);
}

// A destroyed list entry is reported and stops the rest of the controller's creation, which shows
// in the steps that come after the list.
TEST_F(RewardedVideoControllerTest, AMissingEntryInTheLockListEndsTheControllersCreation) {
    // A balance other than 0 is needed here, or the final check could not tell a skipped load from
    // a load of nothing.
    Prefs().SetInt("shopcurrency", 70);
    RewardedVideoController* videos = nullptr;
    {
        Engine::BuildScope scene(*engine);
        videos = &MakeController();
        LockItem& kept = MakeLock("Kept", 1, Local);
        LockItem& gone = MakeLock("Gone", 0);
        // The number in the error is the position in this list, counted from 0. It is not the
        // itemIndex, which is 0 for the missing lock.
        videos->lockItems = {&kept, &gone};
        // Destroying the lock before the scope closes means the controller meets the dead entry on
        // its very first pass through the list.
        engine->DestroyImmediate(gone.sceneObject());
    }
    EXPECT_TRUE(log.Mentions(LogLevel::Error, "lock item 1 of lockItems is missing"));
    EXPECT_EQ(videos->rewardAmountLabel->text, "");
    EXPECT_EQ(videos->currency, 0) << "the balance was not loaded";
}

TEST_F(RewardedVideoControllerTest, AnAdvertClosedBeforeItsRewardUnlocksNothing) {
    AdSandboxProfile profile = testing::SteadyAdProfile();
    // With a rate of 0 the simulated player does not watch to the end, so the advert closes
    // without giving its reward.
    profile.watchRate = 0;
    MakeAds(true, profile);
    RewardedVideoController* videos = nullptr;
    LockItem* local = nullptr;
    {
        Engine::BuildScope scene(*engine);
        videos = &MakeController();
        local = &MakeLock("Local", 3, Local);
        videos->lockItems = {local};
    }
    StepUntilRewardedReady();
    WatchAdvertFor(*videos, *local);
    EXPECT_EQ(Stored(3), 0);
    EXPECT_TRUE(local->localLockUI->activeSelf());
    EXPECT_EQ(Played("success"), 0);
    // Only the closing of the advert plays the sound. With a reward it is heard twice, as the test
    // of unlocking by adverts shows.
    EXPECT_EQ(Played("deny"), 1);
    EXPECT_FALSE(videos->simpleLockDialogUI->activeSelf());
}

// Prices of 151 and 150 against a balance of 150 pin the comparison: the balance has to be at
// least the price, and equality is enough.
TEST_F(RewardedVideoControllerTest, AShopLockIsBoughtAtExactlyTheBalanceAndDeniedBelowIt) {
    Prefs().SetInt("shopcurrency", 150);
    RewardedVideoController* videos = nullptr;
    LockItem *dear = nullptr, *exact = nullptr;
    {
        Engine::BuildScope scene(*engine);
        videos = &MakeController();
        dear = &MakeLock("Dear", 4, [](LockItem& l) {
            ShopLock(l);
            Local(l);
            l.price = 151;
        });
        exact = &MakeLock("Exact", 5, [](LockItem& l) {
            ShopLock(l);
            Local(l);
            l.price = 150;
        });
        videos->lockItems = {dear, exact};
    }
    EXPECT_EQ(videos->currency, 150);
    EXPECT_EQ(videos->currencyLabel->text, "150");

    dear->ShowLockDialog();
    EXPECT_EQ(videos->currentLockItemPriceLabel->text, "151");
    videos->ShopLockDialogYes();
    EXPECT_EQ(Played("deny"), 1);
    EXPECT_TRUE(videos->shopLockDialogUI->activeSelf());
    EXPECT_EQ(Stored(4), 0);
    // A denied purchase leaves the dialog open, so it is closed by hand before the other lock
    // opens the same dialog.
    videos->CloseShopLockDialog();

    exact->ShowLockDialog();
    EXPECT_EQ(videos->buyPriceLabel->text, "-150");
    videos->ShopLockDialogYes();
    EXPECT_FALSE(videos->shopLockDialogUI->activeSelf());
    EXPECT_EQ(Stored(5), 1);
    EXPECT_FALSE(exact->localLockUI->activeSelf());
    EXPECT_EQ(videos->currency, 0);
    // 150 - 150 = 0 has to be written to the store as well; the fallback of -1 would show a
    // missing key.
    EXPECT_EQ(Prefs().GetInt("shopcurrency", -1), 0);
    EXPECT_EQ(videos->currencyLabel->text, "0");
    EXPECT_EQ(Played("success"), 1);
}

TEST_F(RewardedVideoControllerTest, WithoutRewardedAdvertsTheControllerStandsAside) {
    SceneObject& ads = engine->CreateObject("Ads");
    ads.AddComponent<AdsManager>();  // rewarded adverts off
    // Without a build scope the creation code runs inside this call, so its effects can be checked
    // on the next line.
    RewardedVideoController& videos = MakeController();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Lock items array is empty!"));
    // The controller switches off its own object when the facade exists but rewarded adverts are
    // off.
    EXPECT_FALSE(videos.sceneObject().activeSelf());
    EXPECT_EQ(videos.rewardAmountLabel->text, "+300") << "creation goes on";

    engine->DestroyImmediate(ads);
    log.Clear();
    // With no AdsManager left in the scene the request still goes through and leaves a line in the
    // log.
    videos.ShowVideoBanner();
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Video Show"));
}

TEST_F(RewardedVideoControllerTest, TheControllerAnnouncesItselfAndLeavesTheFacadesListsWhenDisabled) {
    int loads = 0;
    // The handler is kept in a variable because the same one has to be passed again to
    // unsubscribe.
    const auto counter = RewardedVideoController::RVLoadedEvent::Handler::FromFunction([&] { ++loads; });
    RewardedVideoController::OnRewardedVideoControllerLoad.Subscribe(counter);
    RewardedVideoController& videos = MakeController();
    EXPECT_EQ(AdsManager::OnRewardedVideoShown.size(), 4u);
    EXPECT_EQ(AdsManager::OnRewardedVideoShown_Lock.size(), 4u);
    // Creation subscribes to the facade at once, but the load event waits for the first step,
    // which lets other objects subscribe in the meantime.
    EXPECT_EQ(loads, 0);
    Step(2);
    EXPECT_EQ(loads, 1) << "raised once, before the first frame";
    // The event is static and the handler refers to the local `loads`, so it must be removed
    // before this test returns.
    RewardedVideoController::OnRewardedVideoControllerLoad.Unsubscribe(counter);

    videos.SetEnabled(false);
    EXPECT_TRUE(AdsManager::OnRewardedVideoShown.empty());
    EXPECT_TRUE(AdsManager::OnRewardedVideoShown_Lock.empty());
    videos.SetEnabled(true);
    EXPECT_TRUE(AdsManager::OnRewardedVideoShown.empty()) << "enabling it again does not add them back";
}

TEST_F(RewardedVideoControllerTest, SecondsToTimeShowsWholeMinutesAndTwoDigitSeconds) {
    // Fractions are cut, not rounded: 61.9 becomes 61, shown as 1:01. Minutes do not roll over
    // into hours. For negative input both parts carry the sign, so -65 gives -1 and -05. A value
    // too large for a 32-bit integer is held at 2147483647, which is 35791394 minutes and 7
    // seconds.
    const struct {
        float seconds;
        const char* text;
    } cases[] = {{0, "0:00"},      {0.5f, "0:00"},        {61.9f, "1:01"},     {59, "0:59"},
                 {125.7f, "2:05"}, {3600, "60:00"},       {3599.98f, "59:59"}, {-5, "0:-05"},
                 {-65, "-1:-05"},  {1e12f, "35791394:07"}};
    for (const auto& c : cases)
        EXPECT_EQ(RewardedVideoController::SecondsToTime(c.seconds), c.text) << c.seconds;
}

}  // namespace
}  // namespace rc
