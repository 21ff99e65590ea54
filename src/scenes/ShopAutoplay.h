#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "scenes/AutoplayDriver.h"

namespace rc {

// Plays the shop the way a person would, by clicking its buttons: claims both hourly rewards by watching
// rewarded adverts (the balance of a fresh install is 0), unlocks the advert lock and buys the currency lock,
// buys consumables until one is at its maximum and the balance runs out, then moves the clock on an hour,
// claims the rewards again, spends the new balance and quits. Where no advert comes it says so, closes the
// dialog and goes on.
class ShopAutoplay : public AutoplayDriver {
public:
    ShopAutoplay();
    void BeforeFrame(Engine& engine) override;
    std::optional<double> RunSeconds() const override { return 300; }

private:
    // One step of the play-through, called once a frame until it answers true.
    using Task = std::function<bool(Engine&)>;

    void Then(Task task) { tasks_.push_back(std::move(task)); }
    // Gives the next rewarded advert time to load.
    void WaitForAdvert();
    void ClaimReward(std::string_view reward, std::string_view button);
    void UnlockByAdvert(std::string_view lock);
    void BuyLock(std::string_view lock);
    void BuyItems();
    // Waits for the advert just asked for to play to its end, then runs `after`; when none comes, clicks
    // `noButton` to close the dialog.
    Task WatchAdvert(std::string what, std::string noButton, std::function<void(Engine&)> after);

    std::deque<Task> tasks_;
    double stepStarted_ = -1;  // when the current task began, in real seconds
    bool advertSeen_ = false;
    bool skipNext_ = false;  // the current task makes the next one needless
    bool spent_ = false;     // the buying stopped because the balance ran out
};

}  // namespace rc
