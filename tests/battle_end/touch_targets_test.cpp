// Every control of a battle is large enough for a fingertip on a phone held sideways, and no two
// overlap (support/touch_targets.h): the start panel, a first-play hint, the lane and pause
// buttons (split between the thumbs and together), the pause panel, the out-of-health offer, the
// result with Watch again, and the rewarded video a claim shows.
#include "app/autoplay.h"
#include "battle_end_fixture.h"
#include "platform/ad_sdk_sim.h"
#include "platform/camera.h"
#include "scenes/battle_end_parts.h"
#include "scenes/battle_scene.h"
#include "support/touch_targets.h"

namespace bd::test {
namespace {

class BattleTouchTargets : public BattleEndTest {
protected:
    void SetUp() override {
        BattleEndTest::SetUp();
        aspect_ = Screen::aspect;
        Screen::aspect = 844.0f / 390.0f;  // the phone's shape: the lane buttons split
    }
    void TearDown() override {
        UiManager::hintsAllowed = false;
        Screen::aspect = aspect_;
        BattleEndTest::TearDown();
    }
    void Measure(const std::string& screen) {
        Frames(60);  // panels that pop in have settled
        EXPECT_GT(ExpectFingerSizedTargets(screen), 0u) << screen << " has something to tap";
    }
    float aspect_ = 16.0f / 9.0f;
};

TEST_F(BattleTouchTargets, StartPlayingPauseAndTheResultWithWatchAgainAndAClaimsVideo) {
    GameData::gameMode = std::string(kFreePlay);
    GameData::songName = "tutorial";
    LoadBattle();
    ASSERT_TRUE(Engine::Get().Find(scenes::kStartButton));
    Measure("battle, the start panel");
    StartMusic();
    Measure("battle, playing (lane buttons split)");
    Click(scenes::kPauseButton);
    ASSERT_TRUE(Shown(Ui().pausePanel));
    Measure("battle, the pause panel");
    Click(scenes::kResumeButton);
    // Autoplay for the first notes, then nothing: a result with hits, so Watch again shows.
    Autoplay autoplay;
    ASSERT_TRUE(RunUntil([&] {
        if (Gm().SongTime() < 2.0) autoplay.AfterFrame();
        return Gm().battleOver;
    }, 120));
    ASSERT_TRUE(RunUntil([&] { return Shown(Ui().watchAgain) && Shown(Ui().claimBtn); }, 30));
    Measure("battle, the result");
    Click(scenes::kClaimButton);
    ASSERT_TRUE(RunUntil([&] { return Engine::Get().Find("AdCloseButton") != nullptr; }, 10));
    EXPECT_GT(ExpectFingerSizedTargets("battle, the claim's rewarded video"), 0u);
}

TEST_F(BattleTouchTargets, AFirstPlaysHint) {
    UiManager::hintsAllowed = true;
    FreshRun(AdMode::NoFill);
    LoadBattle();
    Frames(2);
    ASSERT_TRUE(Ui().HintShown());
    EXPECT_GT(ExpectFingerSizedTargets("battle, a first-play hint over the start panel"), 0u);
}

TEST_F(BattleTouchTargets, TheLaneButtonsTogetherAndTheOutOfHealthOffer) {
    Screen::aspect = 16.0f / 9.0f;  // a 16:9 screen: together in the middle
    StartStory(0, 0);
    Measure("battle, playing (lane buttons together)");
    RunOutOfHealth();
    ASSERT_TRUE(RunUntil([&] { return Shown(Ui().outOfHealthPanel); }, 10));
    Measure("battle, out of health");
}

}  // namespace
}  // namespace bd::test
