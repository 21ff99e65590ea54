#pragma once

#include <cstdint>

#include "mission/ScoreType.h"
#include "platform/core/Ref.h"
#include "platform/scene/Component.h"
#include "platform/ui/TextLabel.h"

namespace rc {

// The score record of every mission scene: one integer under "BestScore", kept or replaced at the end of a
// run by the rule of `scoreType`, and shown on a label when the scene starts.
class BestScore : public Component, public Singleton<BestScore> {
public:
    static constexpr const char* kKey = "BestScore";

    ScoreType scoreType = ScoreType::BestScore;
    int32_t bestScore = 0;          // loaded at creation
    Ref<TextLabel> bestScoreLabel;  // optional
    Ref<TextLabel> currentScoreLabel;
    Ref<TextLabel> endGameScoreLabel;

    static void Settings(SettingList<BestScore>& s);

    void Awake() override;
    void Start() override;

    void SaveRecords(int32_t currentScore);
    void UpdateBestScoreLabel();
    void UpdateCurrentScore(int32_t currentScore, int32_t endGameScore);
};

}  // namespace rc
