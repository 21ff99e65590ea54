/*
 * Plays through the shop as a queue of small steps. The constructor fills the queue, and
 * BeforeFrame calls the front step once a frame until it answers true, so a step can wait by
 * answering false. Steps act by clicking named objects and judge the result by what shows
 * afterwards. They share the start time of the current step and the flags for an advert seen, a
 * step to skip and a balance spent, so the order in which they are queued matters.
 */
#include "scenes/ShopAutoplay.h"

#include <vector>

#include "ads/AdsManager.h"
#include "platform/adsdk/AdSandbox.h"
#include "platform/core/Log.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextLabel.h"
#include "scenes/ShopNames.h"

namespace rc {

namespace {

constexpr double kAdvertWait = 2;      // an advert asked for shows within this, or it is not coming
constexpr double kReadyWait = 6;       // the next advert loads within this
constexpr double kAdvertLongest = 60;  // nothing plays longer

void Say(const std::string& text) {
    Log::Info("autoplay: " + text);
}

// What the player sees on screen.
bool Shows(const Engine& engine, std::string_view name) {
    return engine.Find(name) != nullptr;
}

// A missing object and a missing label both give an empty string, so callers can log the text
// without checking first.
std::string Text(const Engine& engine, std::string_view name) {
    const SceneObject* o = engine.Find(name);
    const TextLabel* label = o ? o->GetComponent<TextLabel>() : nullptr;
    return label ? label->text : std::string();
}

std::string Balance(const Engine& engine) {
    return "balance " + Text(engine, shop_names::kCurrencyLabel);
}

// False also when the object or its button cannot be found, not only when the button is switched
// off.
bool CanClick(const Engine& engine, std::string_view name) {
    const SceneObject* o = engine.Find(name);
    const Button* b = o ? o->GetComponent<Button>() : nullptr;
    return b && b->isActiveAndEnabled() && b->UiEnabled();
}

bool AdvertOnScreen(Engine& engine) {
    return AdSandbox::Of(engine).IsFullscreenAdShowing();
}

}  // namespace

// Nothing is clicked here: the calls below only queue steps, in the order they will run. The first
// step reports once whether adverts are to be had, and after 6 s it goes on without them.
ShopAutoplay::ShopAutoplay() {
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
    ClaimReward(shop_names::kHourlyGift, shop_names::kClaimGift);
    ClaimReward(shop_names::kHourlyBonus, shop_names::kClaimBonus);
    UnlockByAdvert(shop_names::kNightMap);
    BuyLock(shop_names::kGoldTruck);
    BuyItems();
    Then([](Engine& engine) {
        Say("moving the clock on an hour");
        engine.clock.Advance(3600);
        return true;
    });
    // Half a second of real time passes before the rewards are looked at again, so the scene gets
    // frames in which to react to the new hour.
    Then([this](Engine& engine) { return engine.time.unscaledTime - stepStarted_ >= 0.5; });
    ClaimReward(shop_names::kHourlyGift, shop_names::kClaimGift);
    ClaimReward(shop_names::kHourlyBonus, shop_names::kClaimBonus);
    BuyItems();
    Then([](Engine& engine) {
        Say("done, " + Balance(engine));
        engine.application.Quit();
        return true;
    });
}

void ShopAutoplay::BeforeFrame(Engine& engine) {
    if (engine.time.frameCount < 10 || tasks_.empty()) return;  // let the scene settle first
    // A negative start marks a step that has not run yet. Its clock starts on its own first frame,
    // so time used by earlier steps never counts against its waits.
    if (stepStarted_ < 0) stepStarted_ = engine.time.unscaledTime;
    // The step is removed only after it has returned, since it is the front of the queue itself
    // that is running. At most one step finishes in a frame.
    if (tasks_.front()(engine)) {
        tasks_.pop_front();
        if (skipNext_ && !tasks_.empty()) tasks_.pop_front();
        skipNext_ = false;
        stepStarted_ = -1;
        advertSeen_ = false;
    }
}

ShopAutoplay::Task ShopAutoplay::WatchAdvert(std::string what, std::string noButton,
                                             std::function<void(Engine&)> after) {
    // Called each frame, this goes through up to three phases: no advert yet, advert on screen,
    // advert gone. With nothing on screen it answers false at 1.9 s and clicks the no button from
    // 2 s on.
    return [this, what, noButton, after](Engine& engine) {
        const double waited = engine.time.unscaledTime - stepStarted_;
        if (AdvertOnScreen(engine)) {
            if (!advertSeen_) Say("watching an advert for " + what);
            advertSeen_ = true;
            // Past 60 s, counted from the start of the step, the play-through moves on while the
            // advert still shows, and `after` is not run.
            return waited > kAdvertLongest;
        }
        if (!advertSeen_) {
            if (waited < kAdvertWait) return false;
            Say("no advert came for " + what + "; closing the dialog");
            Click(engine, noButton);
            return true;
        }
        // Reached only once an advert has been seen and is no longer on screen.
        after(engine);
        return true;
    };
}

void ShopAutoplay::WaitForAdvert() {
    // Running out of time also ends the step, so a claim is still tried without an advert and
    // WatchAdvert then deals with its absence.
    Then([this](Engine& engine) {
        return AdsManager::IsRewardedAvailable() || engine.time.unscaledTime - stepStarted_ >= kReadyWait;
    });
}

void ShopAutoplay::ClaimReward(std::string_view rewardName, std::string_view buttonName) {
    using shop_names::Part;
    // The steps run long after this call returns, so they capture strings of their own rather than
    // views.
    const std::string reward(rewardName), button(buttonName);
    WaitForAdvert();
    Then([this, reward, button](Engine& engine) {
        if (!Shows(engine, Part(reward, shop_names::kReady))) {
            Say(reward + " is cooling down (" + Text(engine, Part(reward, shop_names::kTimer)) + " left)");
            skipNext_ = true;  // its advert
            return true;
        }
        Say("claiming " + reward);
        Click(engine, button);
        if (Shows(engine, shop_names::kRewardDialog)) Click(engine, shop_names::kRewardYes);
        return true;
    });
    // This must directly follow the claim step, because skipNext_ drops exactly one step,
    // whichever comes next.
    tasks_.insert(tasks_.end(),
                  WatchAdvert(reward, std::string(shop_names::kRewardNo), [reward](Engine& engine) {
                      // The ready sign still showing after the advert means that the cool-down did
                      // not start.
                      if (Shows(engine, Part(reward, shop_names::kReady)))
                          Say(reward + " was not granted, " + Balance(engine));
                      else
                          Say("claimed " + reward + ", " + Balance(engine) + ", next in " +
                              Text(engine, Part(reward, shop_names::kTimer)));
                  }));
}

void ShopAutoplay::UnlockByAdvert(std::string_view lockName) {
    const std::string lock(lockName);
    WaitForAdvert();
    // Looks at the overlay shared by advert locks, not one named after the lock. That fits
    // NightMap, a global lock, which MakeLock gives no overlay of its own.
    Then([this, lock](Engine& engine) {
        if (!Shows(engine, shop_names::kSimpleLockOverlay)) {
            Say(lock + " is unlocked already");
            skipNext_ = true;
            return true;
        }
        Say("unlocking " + lock + " with an advert");
        Click(engine, shop_names::Part(shop_names::kUnlock, lock));
        if (Shows(engine, shop_names::kSimpleLockDialog)) Click(engine, shop_names::kWatchAdYes);
        return true;
    });
    tasks_.insert(
        tasks_.end(), WatchAdvert(lock, std::string(shop_names::kWatchAdNo), [lock](Engine& engine) {
            Say(lock + (Shows(engine, shop_names::kSimpleLockOverlay) ? " stays locked" : " is unlocked"));
        }));
}

void ShopAutoplay::BuyLock(std::string_view lockName) {
    Then([lock = std::string(lockName)](Engine& engine) {
        // The lock's button and overlay sit under the garage object, which starts hidden, so the
        // garage is opened before either is looked for.
        Click(engine, shop_names::kOpenGarage);
        if (!Shows(engine, shop_names::Part(lock, shop_names::kLock))) {
            Say(lock + " is unlocked already");
        } else {
            Click(engine, shop_names::Part(shop_names::kUnlock, lock));
            // Read before the yes click, while the dialog that holds the label is still open.
            const std::string price = Text(engine, shop_names::kLockPrice);
            Click(engine, shop_names::kShopLockYes);
            // A dialog still open after yes means that the purchase was refused.
            if (Shows(engine, shop_names::kShopLockDialog)) {
                Say(lock + " costs " + price + ", " + Balance(engine) + ": not enough");
                Click(engine, shop_names::kShopLockNo);
            } else {
                Say("bought " + lock + " for " + price + ", " + Balance(engine));
            }
        }
        Click(engine, shop_names::kOpenMaps);
        return true;
    });
}

void ShopAutoplay::BuyItems() {
    // The reset is a queued step because BuyItems is called twice while the queue is being built;
    // a plain assignment would not clear the flag between the two rounds.
    Then([this](Engine&) {
        spent_ = false;
        return true;
    });
    for (const std::string_view itemName : {shop_names::kFuel, shop_names::kTurbo, shop_names::kShield}) {
        // One purchase a frame, until the item is at its maximum or the balance runs out.
        Then([this, item = std::string(itemName)](Engine& engine) {
            // Once one item could not be paid for, the remaining items are passed over, even a
            // cheaper one.
            if (spent_) return true;
            if (!CanClick(engine, item)) {
                const std::string owned = Text(engine, shop_names::Part(item, shop_names::kQuantity));
                Say(item + " is at its maximum" + (owned.empty() ? std::string() : " (" + owned + " owned)"));
                return true;
            }
            Click(engine, item);
            Click(engine, shop_names::kBuyYes);
            if (Shows(engine, shop_names::kBuyDialog)) {
                Say(item + " costs " + Text(engine, shop_names::kBuyPrice) + ", " + Balance(engine) +
                    ": the balance has run out");
                Click(engine, shop_names::kBuyNo);
                // Set for the steps of the items still to come in this round.
                spent_ = true;
                return true;
            }
            Say("bought " + item + " (" + Text(engine, shop_names::Part(item, shop_names::kQuantity)) +
                " owned), " + Balance(engine));
            // Answering false keeps this step at the front, so the next frame tries to buy the
            // same item again.
            return false;
        });
    }
}

}  // namespace rc
