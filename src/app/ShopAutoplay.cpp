/*
 * Plays through the shop unattended, as a queue of steps that click buttons by object name and
 * read the outcome from what is then on screen. The constructor queues the whole run in order, and
 * BeforeFrame calls the front step once a frame until it returns true. Steps share the time the
 * current one began, whether its advert was seen, whether to drop the step after it, and whether
 * the balance ran out. A claim or unlock step must therefore stand directly before the step that
 * watches its advert.
 */
#include "app/ShopAutoplay.h"

#include <vector>

#include "ads/AdsManager.h"
#include "app/Runtime.h"
#include "platform/adsdk/AdSandbox.h"
#include "platform/core/Log.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextLabel.h"

namespace rc {

namespace {

constexpr double kAdvertWait = 2;      // an advert asked for shows within this, or it is not coming
constexpr double kReadyWait = 6;       // the next advert loads within this
constexpr double kAdvertLongest = 60;  // nothing plays longer

void Say(const std::string& text) {
    Log::Info("autoplay: " + text);
}

// What the player sees on screen.
bool Shows(const Engine& engine, const std::string& name) {
    return engine.Find(name) != nullptr;
}

// Gives an empty string when the object or its label is missing, so a log line can be built
// without checking first.
std::string Text(const Engine& engine, const std::string& name) {
    const SceneObject* o = engine.Find(name);
    const TextLabel* label = o ? o->GetComponent<TextLabel>() : nullptr;
    return label ? label->text : std::string();
}

std::string Balance(const Engine& engine) {
    return "balance " + Text(engine, "CurrencyLabel");
}

bool CanClick(const Engine& engine, const std::string& name) {
    const SceneObject* o = engine.Find(name);
    const Button* b = o ? o->GetComponent<Button>() : nullptr;
    return b && b->isActiveAndEnabled() && b->UiEnabled();
}

bool AdvertOnScreen(Engine& engine) {
    return AdSandbox::Of(engine).IsFullscreenAdShowing();
}

}  // namespace

ShopAutoplay::ShopAutoplay() {
    // Ends either way, after at most kReadyWait, so a run without adverts still reaches the
    // purchases.
    Then([this](Engine& engine) {
        const double waited = engine.time.unscaledTime - stepStarted_;
        if (AdsManager::IsRewardedAvailable()) {
            Say("a rewarded advert is ready");
            return true;
        }
        if (waited < kReadyWait) return false;
        Say("no rewarded advert is ready; playing on without adverts");
        return true;
    });
    ClaimReward("HourlyGift", "ClaimGift");
    ClaimReward("HourlyBonus", "ClaimBonus");
    UnlockByAdvert("NightMap");
    BuyLock("GoldTruck");
    BuyItems();
    Then([](Engine& engine) {
        Say("moving the clock on an hour");
        engine.clock.Advance(3600);
        return true;
    });
    // Lets frames pass between moving the clock and looking at the rewards again.
    Then([this](Engine& engine) { return engine.time.unscaledTime - stepStarted_ >= 0.5; });
    ClaimReward("HourlyGift", "ClaimGift");
    ClaimReward("HourlyBonus", "ClaimBonus");
    BuyItems();
    Then([](Engine& engine) {
        Say("done, " + Balance(engine));
        engine.application.Quit();
        return true;
    });
}

void ShopAutoplay::BeforeFrame(Engine& engine) {
    if (engine.time.frameCount < 10 || tasks_.empty()) return;  // let the scene settle first
    // A negative value means the step has not run yet; its time counts from its first call, not
    // from when it was queued.
    if (stepStarted_ < 0) stepStarted_ = engine.time.unscaledTime;
    if (tasks_.front()(engine)) {
        tasks_.pop_front();
        // Drops the follow-up of a step that had nothing to do. The flag is cleared right after,
        // so one request skips one step at most.
        if (skipNext_ && !tasks_.empty()) tasks_.pop_front();
        skipNext_ = false;
        stepStarted_ = -1;
        advertSeen_ = false;
    }
}

// Only builds the step; the caller queues it. An advert first seen at 0.5 s and gone at 30 s leads
// to `after`; with none by 2 s, noButton is clicked and `after` is not called.
ShopAutoplay::Task ShopAutoplay::WatchAdvert(std::string what, std::string noButton,
                                             std::function<void(Engine&)> after) {
    return [this, what, noButton, after](Engine& engine) {
        const double waited = engine.time.unscaledTime - stepStarted_;
        if (AdvertOnScreen(engine)) {
            if (!advertSeen_) Say("watching an advert for " + what);
            advertSeen_ = true;
            // Counted from the start of the step, not from the advert's appearance; running over
            // ends the step without calling `after`.
            return waited > kAdvertLongest;
        }
        if (!advertSeen_) {
            if (waited < kAdvertWait) return false;
            Say("no advert came for " + what + "; closing the dialog");
            Runtime::Click(engine, noButton);
            return true;
        }
        after(engine);
        return true;
    };
}

void ShopAutoplay::WaitForAdvert() {
    Then([this](Engine& engine) {
        return AdsManager::IsRewardedAvailable() || engine.time.unscaledTime - stepStarted_ >= kReadyWait;
    });
}

// Queues three steps: wait, click, watch. Object names are built from the reward, so "HourlyGift"
// looks for "HourlyGiftReady" and "HourlyGiftTimer".
void ShopAutoplay::ClaimReward(std::string reward, std::string button) {
    WaitForAdvert();
    Then([this, reward, button](Engine& engine) {
        if (!Shows(engine, reward + "Ready")) {
            Say(reward + " is cooling down (" + Text(engine, reward + "Timer") + " left)");
            skipNext_ = true;  // its advert
            return true;
        }
        Say("claiming " + reward);
        Runtime::Click(engine, button);
        if (Shows(engine, "RewardDialog")) Runtime::Click(engine, "RewardYes");
        return true;
    });
    tasks_.insert(tasks_.end(), WatchAdvert(reward, "RewardNo", [reward](Engine& engine) {
                      // The reward still showing as ready after the advert means that it was not
                      // granted.
                      if (Shows(engine, reward + "Ready"))
                          Say(reward + " was not granted, " + Balance(engine));
                      else
                          Say("claimed " + reward + ", " + Balance(engine) + ", next in " +
                              Text(engine, reward + "Timer"));
                  }));
}

void ShopAutoplay::UnlockByAdvert(std::string lock) {
    WaitForAdvert();
    Then([this, lock](Engine& engine) {
        // The overlay has one fixed name, while the button's is built from the lock, as in
        // "UnlockNightMap".
        if (!Shows(engine, "SimpleLockOverlay")) {
            Say(lock + " is unlocked already");
            skipNext_ = true;
            return true;
        }
        Say("unlocking " + lock + " with an advert");
        Runtime::Click(engine, "Unlock" + lock);
        if (Shows(engine, "SimpleLockDialog")) Runtime::Click(engine, "WatchAdYes");
        return true;
    });
    tasks_.insert(tasks_.end(), WatchAdvert(lock, "WatchAdNo", [lock](Engine& engine) {
                      Say(lock + (Shows(engine, "SimpleLockOverlay") ? " stays locked" : " is unlocked"));
                  }));
}

void ShopAutoplay::BuyLock(std::string lock) {
    Then([lock](Engine& engine) {
        Runtime::Click(engine, "OpenGarage");
        if (!Shows(engine, lock + "Lock")) {
            Say(lock + " is unlocked already");
        } else {
            Runtime::Click(engine, "Unlock" + lock);
            // Read before confirming, while the dialog that was just opened can still show it.
            const std::string price = Text(engine, "LockPrice");
            Runtime::Click(engine, "ShopLockYes");
            // A dialog still open after the yes click is taken as a refused purchase, so it is
            // closed with no.
            if (Shows(engine, "ShopLockDialog")) {
                Say(lock + " costs " + price + ", " + Balance(engine) + ": not enough");
                Runtime::Click(engine, "ShopLockNo");
            } else {
                Say("bought " + lock + " for " + price + ", " + Balance(engine));
            }
        }
        Runtime::Click(engine, "OpenMaps");
        return true;
    });
}

void ShopAutoplay::BuyItems() {
    // The reset is a step of its own because the constructor queues both shopping rounds before
    // either runs; done directly here, it would not clear what the first round left.
    Then([this](Engine&) {
        spent_ = false;
        return true;
    });
    for (const std::string item : {"Fuel", "Turbo", "Shield"}) {
        // One purchase a frame, until the item is at its maximum or the balance runs out.
        Then([this, item](Engine& engine) {
            // Once one item was too dear, the items after it in this round finish without a click.
            if (spent_) return true;
            if (!CanClick(engine, item)) {
                const std::string owned = Text(engine, item + "Quantity");
                Say(item + " is at its maximum" + (owned.empty() ? std::string() : " (" + owned + " owned)"));
                return true;
            }
            Runtime::Click(engine, item);
            Runtime::Click(engine, "BuyYes");
            if (Shows(engine, "BuyDialog")) {
                Say(item + " costs " + Text(engine, "BuyPrice") + ", " + Balance(engine) +
                    ": the balance has run out");
                Runtime::Click(engine, "BuyNo");
                spent_ = true;
                return true;
            }
            Say("bought " + item + " (" + Text(engine, item + "Quantity") + " owned), " + Balance(engine));
            // Not finished: the same step runs again next frame and tries to buy another.
            return false;
        });
    }
}

}  // namespace rc
