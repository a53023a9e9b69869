// What the HUD shows of each note besides the health bar: the "MISS" pop-up for an arrow that goes
// by unhit, and the score-and-streak line read from the battle's counts.
#include "battle_fixture.h"
#include "platform/engine.h"
#include "platform/widgets.h"

namespace bd::test {
namespace {

using Feedback = BattleTest;

std::vector<Ref<GameObject>> Live(const std::string& name) {
    std::vector<Ref<GameObject>> found;
    for (const auto& r : Engine::Get().Roots())
        if (r->name == name && !r->IsDestroyPending()) found.emplace_back(r.get());
    return found;
}

TEST_F(Feedback, AnArrowGoingByUnhitShowsOneMissForHalfASecondAtTheRatingPlaceAndChangesNothingElse) {
    Load({{3000, 0}, {3400, 1}});
    StartAndWaitForMusic();
    ASSERT_TRUE(RunUntil([&] { return GameData::miss == 1; }, 600));
    const float health = Health();
    Frame();  // the HUD reads the count the frame after the trigger pass charged it
    const std::uint64_t shownAt = this->frames;
    auto shown = Live("rating-miss");
    ASSERT_EQ(shown.size(), 1u);
    Ref<GameObject> miss = shown[0];
    EXPECT_EQ(Health(), health) << "the picture changes no health";
    EXPECT_FALSE(Gm().player1Anim->GetBool("NoteLeftMissed")) << "nor the player's pose";
    EXPECT_EQ(GameData::sick + GameData::good + GameData::combo + GameData::bad, 0);

    // Where the hits' ratings pop up, and gone after the same half second.
    ASSERT_TRUE(WaitForArrowAt(1, 0));
    Press(1);
    auto sick = Live("rating-sick");
    ASSERT_EQ(sick.size(), 1u);
    ASSERT_TRUE(miss) << "the first frame of the sick came before the miss's half second ended";
    EXPECT_EQ(miss->Position(), sick[0]->Position());
    int frames = 0;
    ASSERT_TRUE(RunUntil([&] { return !miss || ++frames > 60; }) && !miss);
    // 0.5 s at 60 frames a second, like the ratings; made in the HUD's update, it starts counting
    // on its first frame after that, one frame after a hit's rating would.
    EXPECT_EQ(this->frames - shownAt, 31u);
    EXPECT_EQ(Live("rating-miss").size(), 0u);
    Frames(60);
    EXPECT_EQ(Live("rating-miss").size(), 0u) << "one miss, one picture";
}

// A rating still on screen when a panel takes the game is not drawn over or beside the panel; it
// shows again for the rest of its half second once the game runs on. The same holds for the
// out-of-health panel.
TEST_F(Feedback, ARatingIsNotDrawnWhileThePauseOrOutOfHealthPanelHoldsTheGame) {
    Load({{3000, 0}, {3400, 1}, {9000, 2}}, 12);
    StartAndWaitForMusic();
    ASSERT_TRUE(RunUntil([&] { return GameData::miss == 1; }, 600));
    Frame();
    auto shown = Live("rating-miss");
    ASSERT_EQ(shown.size(), 1u);
    SpriteRenderer* sprite = shown[0]->GetComponent<SpriteRenderer>();
    ASSERT_NE(sprite, nullptr);
    EXPECT_TRUE(sprite->enabled);
    Ui().PauseBtnClicked();
    Frames(40);  // longer than its half second: the wait stands still under the panel
    ASSERT_TRUE(shown[0]) << "it waits out the pause";
    EXPECT_FALSE(sprite->enabled) << "not drawn while the pause panel shows";
    Ui().ResumeBtnClicked();
    Frame();
    ASSERT_TRUE(shown[0]);
    EXPECT_TRUE(sprite->enabled) << "the rest of its half second once the game runs on";

    // Hit the next note, then run out of health while its rating shows.
    ASSERT_TRUE(WaitForArrowAt(1, 0));
    Press(1);
    auto sick = Live("rating-sick");
    ASSERT_EQ(sick.size(), 1u);
    Ui().scoreBar->SetValue(200);
    Frames(3);
    ASSERT_TRUE(Ui().outOfHealthBool);
    ASSERT_TRUE(sick[0]);
    EXPECT_FALSE(sick[0]->GetComponent<SpriteRenderer>()->enabled) << "not drawn beside the out-of-health panel";
}

TEST_F(Feedback, TheLineShowsThePointsByTheResultFormulaAndTheHitsSinceTheLastMiss) {
    Load({{3000, 0}, {3600, 1}, {4200, 2}, {4800, 3}, {5400, 0}});
    StartAndWaitForMusic();
    Frame();
    Text& line = *Ui().scoreLine;
    EXPECT_EQ(line.text, "Score: 0   Streak: 0");
    // Hit, hit, let one go, hit, hit.
    for (int lane : {0, 1}) {
        ASSERT_TRUE(WaitForArrowAt(lane, 0));
        Press(lane);
        Release(lane);
    }
    Frame();
    EXPECT_EQ(line.text, "Score: 700   Streak: 2");
    for (int lane : {3, 0}) {
        ASSERT_TRUE(WaitForArrowAt(lane, 0));
        Press(lane);
        Release(lane);
    }
    Frame();
    ASSERT_EQ(GameData::miss, 1);
    EXPECT_EQ(line.text, "Score: 1399   Streak: 2") << "4 x 350 - 1 miss; two hits since the miss";
    EXPECT_EQ(Ui().Streak(), 2);

    EXPECT_TRUE(line.Owner()->ActiveInHierarchy());
    Ui().DisplayPrototypeUI(false);
    EXPECT_FALSE(line.Owner()->ActiveInHierarchy()) << "hidden with the health bar";
}

}  // namespace
}  // namespace bd::test
