// Character animation: the player's poses for each press, the opponent's for its notes, the
// health-bar icons and the result panel's turning decoration.
#include "battle_fixture.h"
#include "battle/radial.h"

namespace bd::test {
namespace {

using Poses = BattleTest;

// The order here is the order TrueOf reports names in, so an expected list with several names must
// follow it.
const char* kPlayerParameters[8] = {"NoteLeftConfirmed", "NoteLeftMissed",  "NoteDownConfirmed",  "NoteDownMissed",
                                    "NoteUpConfirmed",   "NoteUpMissed",    "NoteRightConfirmed", "NoteRightMissed"};
const char* kOpponentParameters[4] = {"NoteLeftConfirmed", "NoteDownConfirmed", "NoteUpConfirmed", "NoteRightConfirmed"};

// Gives the names whose flag is set, in table order. Comparing the whole result with a one-name
// list therefore also proves that no other pose in the table is set.
std::vector<std::string> TrueOf(Animator& a, const char* const* names, int n) {
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i)
        if (a.GetBool(names[i])) out.push_back(names[i]);
    return out;
}

TEST_F(Poses, AfterHittingLeftThenRightOnlyTheRightPoseIsSet) {
    // The notes are 300 ms apart, 18 frames at 60 a second, so the second press comes soon after
    // the first pose was set.
    Load({{3000, 0}, {3300, 3}});
    StartAndWaitForMusic();
    ASSERT_TRUE(WaitForArrowAt(0, 0));
    Press(0);
    EXPECT_EQ(TrueOf(*Gm().player1Anim, kPlayerParameters, 8), std::vector<std::string>{"NoteLeftConfirmed"});
    ASSERT_TRUE(WaitForArrowAt(3, 0));
    Press(3);
    EXPECT_EQ(TrueOf(*Gm().player1Anim, kPlayerParameters, 8), std::vector<std::string>{"NoteRightConfirmed"});
    Frames(40);
    EXPECT_TRUE(TrueOf(*Gm().player1Anim, kPlayerParameters, 8).empty()) << "the pose's end clears it";
    EXPECT_EQ(Gm().player1Anim->CurrentState(), "idle");
}

TEST_F(Poses, OpponentNoteInLaneFiveClearsItsPosesSetsNoneAndTurnsTheVoicesOn) {
    Load({{3000, 5, 0, false}});
    StartAndWaitForMusic();
    // A pose is set and the voices are muted by hand first, so the checks below cannot pass on
    // values that were there from the start.
    Gm().player2Anim->SetBool("NoteUpConfirmed", true);
    Voices().SetVolume(0);
    ASSERT_TRUE(RunUntil([&] { return Gm().SongTime() >= 3.0; }, 400));
    EXPECT_TRUE(TrueOf(*Gm().player2Anim, kOpponentParameters, 4).empty());
    EXPECT_EQ(Voices().volume, 1.0f);
    EXPECT_TRUE(Arrows().empty());
}

TEST_F(Poses, TwoOpponentNotesAtOnceLeaveThePoseOfTheOneThatRanLast) {
    // Both notes fall at 3000 ms, lane 1 (down) before lane 2 (up) in the chart. Up alone must
    // remain, so the later note clears the earlier one's pose.
    Load({{3000, 1, 0, false}, {3000, 2, 0, false}});
    StartAndWaitForMusic();
    ASSERT_TRUE(RunUntil([&] { return Gm().SongTime() >= 3.0; }, 400));
    EXPECT_EQ(TrueOf(*Gm().player2Anim, kOpponentParameters, 4), std::vector<std::string>{"NoteUpConfirmed"});
}

TEST_F(Poses, MissPressSilencesTheVoicesUntilTheNextHitOrOpponentNote) {
    Load({{3000, 1, 0, false}, {4000, 0}});
    StartAndWaitForMusic();
    // The chart's only player note is in lane 0 at 4000 ms, so a press in lane 2 this early has
    // nothing to hit and counts as a miss.
    Press(2);
    Release(2);
    EXPECT_EQ(Voices().volume, 0.0f);
    ASSERT_TRUE(RunUntil([&] { return Voices().volume == 1.0f; }, 400));
    EXPECT_NEAR(Gm().SongTime(), 3.0, 1e-6) << "the opponent's note brings it back";
    Press(2);
    Release(2);
    EXPECT_EQ(Voices().volume, 0.0f);
    ASSERT_TRUE(WaitForArrowAt(0, 0));
    // Still silent with the arrow in place: its arrival alone does not bring the voices back, the
    // press does.
    EXPECT_EQ(Voices().volume, 0.0f);
    Press(0);
    EXPECT_EQ(Voices().volume, 1.0f) << "and so does a hit";
}

// A bar value and the icons it must give. The pairs 60/61 and 139/140 sit on either side of the
// two limits; from 61 to 139 neither side is losing.
struct IconCase {
    float value;
    bool playerLosing, opponentLosing;
};

class Icons : public BattleTest, public ::testing::WithParamInterface<IconCase> {};

TEST_P(Icons, ShowWinningOrLosingByTheBarsValue) {
    Load({{6000, 0}});
    Ui().DisplayPrototypeUI(true);
    Ui().scoreBar->SetValue(GetParam().value);
    Frames(2);
    auto* player = Gm().player1Icon->GetComponent<Image>();
    auto* opponent = Gm().player2Icon->GetComponent<Image>();
    EXPECT_EQ(player->sprite, GetParam().playerLosing ? "icon-player-lose" : "icon-player-win");
    EXPECT_EQ(opponent->sprite, GetParam().opponentLosing ? "icon-coach-lose" : "icon-coach-win");
}

// Test names must be unique, and this one drops the fraction: 60 and 60.5 would both become At60.
INSTANTIATE_TEST_SUITE_P(Values, Icons,
                         ::testing::Values(IconCase{0, false, true}, IconCase{60, false, true},
                                           IconCase{61, false, false}, IconCase{100, false, false},
                                           IconCase{139, false, false}, IconCase{140, true, false},
                                           IconCase{200, true, false}),
                         [](const auto& info) { return "At" + std::to_string(static_cast<int>(info.param.value)); });

TEST_F(Poses, RadialTurnsFortyDegreesASecondOfGameTime) {
    Load({{6000, 0}});
    // The decoration is switched on inside this panel, so the panel has to be active as well.
    Ui().gameOverPanel->SetActive(true);
    GameObject& decoration = *Ui().radial;
    decoration.SetActive(true);  // shown with the won layout
    const float start = decoration.LocalRotation();
    Frames(60);
    EXPECT_NEAR(decoration.LocalRotation() - start, 40.0f, 0.01f);
    Ui().PauseGame();
    // One frame passes before the paused angle is read, so the exact comparison covers paused
    // frames only.
    Frame();
    const float paused = decoration.LocalRotation();
    Frames(60);
    EXPECT_EQ(decoration.LocalRotation(), paused);
}

}  // namespace
}  // namespace bd::test
