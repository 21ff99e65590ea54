/*
 * Keeps one integer record in the preference store and writes the score labels, with scoreType
 * choosing both the rule for a new record and the text format. Awake loads the record, and Start
 * relies on that value when it first fills the label. SaveRecords applies the rule at the end of a
 * run; it doesn't redraw, so UpdateBestScoreLabel must be called to show a changed total.
 */
#include "mission/BestScore.h"

#include <string>

#include "mission/MissionText.h"
#include "mission/Need.h"
#include "platform/services/PreferenceStore.h"

namespace rc {

void BestScore::Settings(SettingList<BestScore>& s) {
    s.Add("scoreType", &BestScore::scoreType)
        .Add("bestScore", &BestScore::bestScore)
        .Add("bestScoreLabel", &BestScore::bestScoreLabel)
        .Add("currentScoreLabel", &BestScore::currentScoreLabel)
        .Add("endGameScoreLabel", &BestScore::endGameScoreLabel)
        .Operation("UpdateBestScoreLabel", &BestScore::UpdateBestScoreLabel);
}

void BestScore::Awake() {
    Instance = this;
    bestScore = prefs().GetInt(kKey, 0);
}

void BestScore::Start() {
    UpdateBestScoreLabel();
}

void BestScore::SaveRecords(int32_t currentScore) {
    switch (scoreType) {
        case ScoreType::BestScore:
            if (currentScore >= bestScore) prefs().SetInt(kKey, currentScore);
            break;
        case ScoreType::BestTime:
            // Lower is better here, and 0 means no time has been recorded yet. With a record of 0
            // a run of 95 is stored; after loading 95, a run of 90 replaces it and 100 does not.
            if (bestScore == 0 || currentScore <= bestScore) prefs().SetInt(kKey, currentScore);
            break;
        case ScoreType::TotalScore:
            // The sum goes back into the field as well as the store, so a second call adds to the
            // new total.
            bestScore = MissionText::WrappingAdd(bestScore, currentScore);
            prefs().SetInt(kKey, bestScore);
            break;
        default:
            break;
    }
}

void BestScore::UpdateBestScoreLabel() {
    TextLabel* label = bestScoreLabel.Get();
    if (!label) return;
    if (scoreType == ScoreType::BestTime)
        label->text = bestScore == 0 ? "--:--" : MissionText::Clock(bestScore / 60, bestScore % 60);
    else
        label->text = std::to_string(bestScore);
}

// For BestTime only the end label is written, so currentScoreLabel isn't needed there. A time of
// 125 seconds is split into 2 minutes and 5 seconds. Otherwise an endGameScore of 0 means none was
// given, and the end label falls back to currentScore.
void BestScore::UpdateCurrentScore(int32_t currentScore, int32_t endGameScore) {
    if (scoreType == ScoreType::BestTime) {
        Need(endGameScoreLabel, "BestScore", "endGameScoreLabel").text =
            "Your time: " + MissionText::Clock(currentScore / 60, currentScore % 60);
        return;
    }
    Need(currentScoreLabel, "BestScore", "currentScoreLabel").text = std::to_string(currentScore);
    Need(endGameScoreLabel, "BestScore", "endGameScoreLabel").text =
        "SCORE: " + std::to_string(endGameScore != 0 ? endGameScore : currentScore);
}

}  // namespace rc
