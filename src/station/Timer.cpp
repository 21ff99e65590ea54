/*
 * Cycles between two countdowns shown on one bar, told apart by `starting_`. The first ends by
 * launching the train; then neither branch runs until the train's doors set `trainStopped`, which
 * starts the second. `isSet` marks that the current countdown has filled its bar.
 */
#include "station/Timer.h"

#include "platform/scene/Engine.h"
#include "station/Train1.h"

namespace rc {

namespace {
constexpr float kStopDrainPerSecond = 0.05f;
constexpr float kEmpty = 0.01f;
constexpr float kShowDelay = 20;
}  // namespace

void Timer::Settings(SettingList<Timer>& s) {
    s.Add("bar", &Timer::bar).Add("text", &Timer::text).Add("delay", &Timer::delay);
}

void Timer::Start() {
    train = engine().FindObjectOfType<Train1>();
}

void Timer::FixedUpdate() {
    const float dt = time().fixedDeltaTime;
    if (starting_) {
        if (!isSet) {
            bar->SetFillAmount(1);
            isSet = true;
        }
        // `delay` is a divisor and must be above zero. Draining from 1 to 0.01 at a delay of 30
        // takes about 29.7 s.
        bar->SetFillAmount(bar->fillAmount() - dt / delay);
        text->text = kCountdownText;
        if (bar->fillAmount() <= kEmpty) {
            train->StartRoutine("LaunchTrain", train->LaunchTrain(kShowDelay));
            starting_ = false;
            bar->SetFillAmount(0);
            bar->color = Color::Yellow();
            text->text = kArrivingText;
            isSet = false;
        }
    } else if (train->trainStopped) {
        text->text = kStopText;
        if (!isSet) {
            bar->color = Color::Yellow();
            bar->SetFillAmount(1);
            StartRoutine("InsideTrainAnnouncement", InsideTrainAnnouncement());
            isSet = true;
        }
        bar->SetFillAmount(bar->fillAmount() - kStopDrainPerSecond * dt);
        if (bar->fillAmount() <= kEmpty) {
            bar->SetFillAmount(0);
            train->TrainDepart();
            // Left set, the flag would start the next stop as soon as the next countdown ended,
            // before the train showed.
            train->trainStopped = false;
            starting_ = true;
            isSet = false;
        }
    }
}

Routine Timer::InsideTrainAnnouncement() {
    co_await WaitForSeconds(6);
    if (train) train->MakeAnnouncementInsideTrain();
}

}  // namespace rc
