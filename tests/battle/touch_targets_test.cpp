// The dialogue before a song is read on with a tap anywhere and skipped with its Skip button, both
// large enough for a fingertip on a phone held sideways and apart (support/touch_targets.h).
#include "battle_fixture.h"
#include "scenes/battle_dialogue.h"
#include "support/touch_targets.h"

namespace bd::test {
namespace {

class DialogueTouchTargets : public BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        TestContent::WriteSound("Pixel-Text", 0.05);
        TestContent::WriteSong("test-song", ChartJson({{6000, 0}}), 8);
        for (int week : {0, 6}) {
            TestContent::WeekPlan plan;
            plan.weekID = week;
            plan.songs = {"test-song", "test-song", "test-song"};
            TestContent::WriteWeek(plan);
        }
    }
};

TEST_F(DialogueTouchTargets, ContinueAndSkip) {
    GameData::gameMode = std::string(kStoryMode);
    GameData::weekID = 6;  // a week with dialogue
    GameData::songID = 0;
    LoadFromRunState();
    Frames(30);
    GameObject* skip = Engine::Get().Find(scenes::kDialogueSkipButton);
    ASSERT_TRUE(skip) << "the dialogue shows";
    EXPECT_GT(ExpectFingerSizedTargets("battle, the dialogue"), 0u);
}

}  // namespace
}  // namespace bd::test
