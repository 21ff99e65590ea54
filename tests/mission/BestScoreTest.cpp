/*
 * Checks the three scoring rules of BestScore against the preference store and its text labels.
 * Make stores an earlier record first and then adds the component, which picks that record up at
 * once. SaveRecords decides whether the key is rewritten, and the tests compare the stored value
 * and the value in memory separately because the two can differ. Labels are checked after a Step
 * for the record and directly after the call for the current score.
 */
#include <gtest/gtest.h>

#include <optional>

#include "mission/BestScore.h"
#include "platform/services/PreferenceStore.h"
#include "support/EngineFixture.h"

namespace rc {
namespace {

class BestScoreTest : public testing::EngineFixture {
protected:
    // The preference has to be written before the component is added, since bestScore is compared
    // right after this returns, with no frame in between. An empty stored value writes nothing and
    // leaves the key as it is.
    BestScore& Make(std::optional<int> stored, ScoreType type) {
        if (stored) engine->prefs().SetInt("BestScore", *stored);
        SceneObject& o = engine->CreateObject("Records");
        TextLabel& label = o.AddComponent<TextLabel>();
        return o.AddComponent<BestScore>([&](BestScore& b) {
            b.scoreType = type;
            b.bestScoreLabel = &label;
        });
    }
};

// One score saved against one earlier record. The stored and in-memory results are separate
// fields, as a better time changes only the first.
struct RuleCase {
    ScoreType type;
    std::optional<int> stored;  // empty: no record yet
    int score;
    std::optional<int> written;  // empty: the key keeps what it had
    int inMemory;
};

TEST_F(BestScoreTest, EachRuleKeepsOrReplacesTheRecordAtItsBoundary) {
    // A higher or equal score wins, a lower or equal time wins, and totals add up: 1200 + 300 =
    // 1500. A stored time of 0 counts as no record, so 250 replaces it. The value 7 names no rule
    // and must leave everything alone.
    const RuleCase cases[] = {
        {ScoreType::BestScore, 500, 500, 500, 500},  // a tie is saved
        {ScoreType::BestScore, 500, 499, {}, 500},
        {ScoreType::BestScore, {}, 0, 0, 0},
        {ScoreType::BestTime, {}, 0, 0, 0},  // no record: anything is stored, 0 too
        {ScoreType::BestTime, 0, 250, 250, 0},
        {ScoreType::BestTime, 90, 90, 90, 90},
        {ScoreType::BestTime, 90, 91, {}, 90},
        {ScoreType::BestTime, 90, 30, 30, 90},  // written, not taken into memory
        {ScoreType::TotalScore, 1200, 300, 1500, 1500},
        {static_cast<ScoreType>(7), 1200, 300, {}, 1200},
    };
    for (const RuleCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "type " << static_cast<int>(c.type) << " stored "
                                          << c.stored.value_or(-1) << " score " << c.score);
        // Without this the key of the previous row would remain, and a row with no record would
        // not start empty.
        engine->prefs().DeleteAll();
        BestScore& best = Make(c.stored, c.type);
        EXPECT_EQ(best.bestScore, c.stored.value_or(0));
        best.SaveRecords(c.score);
        // When nothing is to be written the earlier value must still be there.
        const std::optional<int> expected = c.written ? c.written : c.stored;
        EXPECT_EQ(engine->prefs().HasKey("BestScore"), expected.has_value());
        if (expected) {
            EXPECT_EQ(engine->prefs().GetInt("BestScore"), *expected);
        }
        EXPECT_EQ(best.bestScore, c.inMemory);
        engine->DestroyImmediate(best.sceneObject());
    }
}

// Times are minutes and seconds: 125 is 2 * 60 + 5, so "02:05". Minutes do not roll over into
// hours, which makes 3600 "60:00", and a time of 0 shows dashes.
TEST_F(BestScoreTest, TheLabelShowsTheRecordBeforeTheFirstFrameOnly) {
    struct Case {
        ScoreType type;
        int stored;
        const char* text;
    } cases[] = {{ScoreType::BestTime, 0, "--:--"},
                 {ScoreType::BestTime, 125, "02:05"},
                 {ScoreType::BestTime, 3600, "60:00"},
                 {ScoreType::BestScore, 1200, "1200"},
                 {ScoreType::TotalScore, -40, "-40"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        BestScore& best = Make(c.stored, c.type);
        Step();
        EXPECT_EQ(best.bestScoreLabel->text, c.text);
        engine->DestroyImmediate(best.sceneObject());
    }
    BestScore& best = Make(10, ScoreType::BestScore);
    Step();
    best.SaveRecords(20);
    Step();
    EXPECT_EQ(best.bestScoreLabel->text, "10");  // a new record shows when the scene loads again
}

// The second argument takes the place of the score on the end label when it is not 0: 75 with 80
// shows 80, 75 with 0 shows 75.
TEST_F(BestScoreTest, TheCurrentScoreLabelsFollowTheType) {
    SceneObject& o = engine->CreateObject("Labels");
    TextLabel& current = engine->CreateObject("Current", &o.transform()).AddComponent<TextLabel>();
    TextLabel& end = engine->CreateObject("End", &o.transform()).AddComponent<TextLabel>();
    BestScore& best = o.AddComponent<BestScore>([&](BestScore& b) {
        b.currentScoreLabel = &current;
        b.endGameScoreLabel = &end;
    });
    best.UpdateCurrentScore(75, 0);
    EXPECT_EQ(current.text, "75");
    EXPECT_EQ(end.text, "SCORE: 75");
    best.UpdateCurrentScore(75, 80);
    EXPECT_EQ(end.text, "SCORE: 80");
    best.scoreType = ScoreType::BestTime;
    // A marker text: with the time rule only the end label may change, so this has to survive the
    // call.
    current.text = "kept";
    best.UpdateCurrentScore(125, 0);
    EXPECT_EQ(end.text, "Your time: 02:05");
    EXPECT_EQ(current.text, "kept");
}

}  // namespace
}  // namespace rc
