// Arrows, fixed arrows, rating zones and the lane buttons: what a press, a miss press and an arrow
// passing unhit do to the health bar, the counters, the voices, the poses and the arrow.
#include "battle_fixture.h"
#include "platform/engine.h"

namespace bd::test {
namespace {

using Judgement = BattleTest;

// Counts root objects by exact name. Those already marked for destruction are left out, since they
// can still be in the root list and would pass for live ones.
int CountObjects(const std::string& name) {
    int n = 0;
    for (const auto& r : Engine::Get().Roots()) n += r->name == name && !r->IsDestroyPending();
    return n;
}

TEST_F(Judgement, HitOnTheBeatIsSickLowersTheBarBySevenAndRemovesTheArrowAfterFiftyMs) {
    Load({{3000, 0}});
    StartAndWaitForMusic();
    // Turned down first, so that the full volume expected below has to come from the hit.
    Voices().SetVolume(0.3f);
    Ref<GameObject> arrow = WaitForArrowAt(0, 0)->Owner();
    ASSERT_TRUE(arrow);
    const float before = Health();
    Press(0);
    EXPECT_EQ(Health(), before - 7);
    EXPECT_EQ(GameData::sick, 1);
    // The four other counters are summed, so a single zero covers them all as long as none goes
    // negative.
    EXPECT_EQ(GameData::good + GameData::combo + GameData::bad + GameData::miss, 0);
    EXPECT_EQ(CountObjects("rating-sick"), 1);
    EXPECT_EQ(Voices().volume, 1.0f);
    EXPECT_TRUE(Fixed(0).anim->GetBool("isConfirmed"));
    EXPECT_EQ(Fixed(0).fxAnim->CurrentState(), "note impact");
    EXPECT_TRUE(Gm().player1Anim->GetBool("NoteLeftConfirmed"));
    Frames(2);
    EXPECT_TRUE(arrow) << "still there 2 frames (33 ms) after the hit";
    Frame();
    EXPECT_FALSE(arrow) << "gone 50 ms after the hit";
    Frames(60);
    EXPECT_EQ(GameData::miss, 0) << "a hit arrow is not charged when it leaves";
    EXPECT_EQ(Health(), before - 7);
}

TEST_F(Judgement, PressWithNothingAtTheFixedArrowCostsThreePointsAndSilencesTheVoices) {
    // The only note is in lane 2 and its arrow is not made until 4.4 s, so the press on lane 1
    // finds nothing to hit.
    Load({{6000, 2}});
    StartAndWaitForMusic();
    const float before = Health();
    Press(1);
    // The bar counts damage: a miss press raises it by 3 and an arrow passing unhit by 10, while a
    // sick hit lowers it by 7.
    EXPECT_EQ(Health(), before + 3);
    EXPECT_EQ(Voices().volume, 0.0f);
    EXPECT_TRUE(Fixed(1).anim->GetBool("isSelected"));
    EXPECT_TRUE(Gm().player1Anim->GetBool("NoteDownMissed"));
    EXPECT_EQ(GameData::sick + GameData::good + GameData::combo + GameData::bad + GameData::miss, 0);
    Frames(30);
    EXPECT_FALSE(Fixed(1).anim->GetBool("isSelected")) << "its own animation sets the look back";
    EXPECT_FALSE(Gm().player1Anim->GetBool("NoteDownMissed")) << "and the player's pose clears itself";
}

TEST_F(Judgement, ArrowPassingUnhitIsChargedOnceAndRemovedAboveOneAndAHalfScreenTops) {
    Load({{3000, 3}});
    StartAndWaitForMusic();
    Ref<GameObject> arrow = WaitForArrowAt(3, 0)->Owner();
    const float before = Health();
    int chargedAt = -1;
    float lastY = 0;
    // The position is read before each frame, so once the arrow is gone lastY still holds the last
    // place it stood. The loop ends as soon as the reference turns null.
    for (int i = 0; i < 200 && arrow; ++i) {
        lastY = arrow->Position().y;
        Frame();
        if (GameData::miss == 1 && chargedAt < 0) chargedAt = i;
    }
    EXPECT_GE(chargedAt, 0);
    // chargedAt keeps only the first charge; a second one would show here as 2.
    EXPECT_EQ(GameData::miss, 1);
    EXPECT_EQ(Health(), before + 10);
    EXPECT_FALSE(arrow);
    EXPECT_LE(lastY, 7.5f) << "it was still there while at or below 1.5 x the top (5)";
    // At 6 units a second an arrow rises 0.1 a frame: one last seen at 7.45 would have been at
    // 7.55, past the limit of 7.5, in the frame that removed it.
    EXPECT_GT(lastY + 6.0f / 60, 7.5f) << "and went in the first frame above it";
}

// A hit tap arrow stays at its fixed arrow for its last 50 ms and can be rated again in that time.
// Two sick ratings take 2 x 7 = 14 off the bar and leave two pop-ups.
TEST_F(Judgement, TwoPressesWithinFiftyMsRateTheSameTapArrowTwice) {
    Load({{3000, 2}});
    StartAndWaitForMusic();
    ASSERT_TRUE(WaitForArrowAt(2, 0));
    const float before = Health();
    Press(2);
    Release(2);
    Press(2);
    EXPECT_EQ(GameData::sick, 2);
    EXPECT_EQ(CountObjects("rating-sick"), 2);
    EXPECT_EQ(Health(), before - 14);
}

// At 6 units a second, notes 100 ms apart give arrows 0.6 units apart, so the second reaches the
// fixed arrow before the first has left it. The fixed arrow keeps one current arrow, and the
// newcomer takes the place of the first. When the first leaves, the charge falls on the current
// one.
TEST_F(Judgement, LaterOfTwoOverlappingArrowsIsChargedWhenTheEarlierLeavesAndTheEarlierNever) {
    Load({{3000, 0}, {3100, 0}});
    StartAndWaitForMusic();
    ASSERT_TRUE(RunUntil([&] { return Arrows().size() == 2; }, 300));
    Arrow* first = Arrows()[0];
    Arrow* second = Arrows()[1];
    // The raw pointers are good only while the arrows live; these references turn null on
    // destruction and are what the last wait can test.
    Ref<GameObject> firstObject = first->Owner(), secondObject = second->Owner();
    ASSERT_TRUE(RunUntil([&] { return Fixed(0).triggerArrow == secondObject; }, 300)) << "the later one is current";
    const float before = Health();
    ASSERT_TRUE(RunUntil([&] { return GameData::miss > 0; }, 300));
    EXPECT_TRUE(second->done) << "charged while it still overlaps";
    EXPECT_FALSE(first->done);
    EXPECT_FALSE(Fixed(0).isColidded);
    EXPECT_LT(second->Owner()->Position().y - Fixed(0).Owner()->Position().y, 1.08f);
    RunUntil([&] { return !firstObject && !secondObject; }, 300);
    EXPECT_EQ(GameData::miss, 1) << "one charge for the two";
    EXPECT_EQ(Health(), before + 10);
}

// One way of playing a hold: the count starts after the ten frames in which the test checks that
// the arrow stands still.
struct HoldCase {
    const char* name;
    int releaseAfterFrames;  // < 0: held to the end
};

class HoldHit : public BattleTest, public ::testing::WithParamInterface<HoldCase> {};

TEST_P(HoldHit, HitHoldArrowStopsHiddenAndGoesTwoSecondsLaterWhetherOrNotReleased) {
    // The third number is the hold length in ms, so this arrow should go 2 s after the hit.
    Load({{3000, 1, 2000}}, 8);
    StartAndWaitForMusic();
    Arrow* arrow = WaitForArrowAt(1, 0);
    ASSERT_TRUE(arrow);
    Ref<GameObject> object = arrow->Owner();
    Press(1);
    const double hitAt = Time::time;
    EXPECT_TRUE(arrow->isPaused);
    // Only the arrow's sprite is switched off. The object has to live on, because the trail on its
    // first child is still drawn.
    EXPECT_FALSE(object->GetComponent<SpriteRenderer>()->enabled);
    const float heldY = object->Position().y;
    Frames(10);
    EXPECT_EQ(object->Position().y, heldY) << "it stands on its fixed arrow while held";
    EXPECT_FALSE(object->Child(0)->GetComponent<TrailRenderer>()->Points().empty()) << "its trail stays";
    if (GetParam().releaseAfterFrames >= 0) {
        // Released after 10 + 20 frames, about a third of a second into the hold. The arrow moves
        // again, but its removal still counts from the hit.
        Frames(GetParam().releaseAfterFrames);
        Release(1);
        Frames(2);
        EXPECT_GT(object->Position().y, heldY) << "released, it moves on";
    }
    ASSERT_TRUE(RunUntil([&] { return !object; }, 400));
    // The tolerance is one and a half frames, 25 ms, because removal can only happen on a frame.
    EXPECT_NEAR(Time::time - hitAt, 2.0, 1.5 / 60);
    EXPECT_EQ(GameData::sick, 1);
    EXPECT_EQ(GameData::miss, 0) << "a hit hold arrow is not charged when it leaves";
}

INSTANTIATE_TEST_SUITE_P(Holds, HoldHit, ::testing::Values(HoldCase{"HeldToTheEnd", -1}, HoldCase{"ReleasedEarly", 20}),
                         [](const auto& info) { return std::string(info.param.name); });

// A hit hold arrow is not removed until its length has run out, so the second press still finds it
// and rates it again.
TEST_F(Judgement, NewPressOnAHeldHoldArrowRatesItAgain) {
    Load({{3000, 1, 2000}}, 8);
    StartAndWaitForMusic();
    ASSERT_TRUE(WaitForArrowAt(1, 0));
    Press(1);
    Release(1);
    Press(1);
    EXPECT_EQ(GameData::sick, 2);
}

TEST_F(Judgement, RatingPopUpGoesHalfASecondAfterItsFirstFrameAndStaysWhilePaused) {
    Load({{3000, 0}, {4000, 0}});
    StartAndWaitForMusic();
    ASSERT_TRUE(WaitForArrowAt(0, 0));
    Press(0);
    Ref<GameObject> popUp = Engine::Get().Find("rating-sick");
    ASSERT_TRUE(popUp);
    Frames(29);  // its first frame was the hit's: 0.5 s is 30 frames from there
    EXPECT_TRUE(popUp);
    Frame();
    EXPECT_FALSE(popUp);

    Release(0);
    ASSERT_TRUE(WaitForArrowAt(0, 0));
    Press(0);
    popUp = Engine::Get().Find("rating-sick");
    ASSERT_TRUE(popUp);
    // 120 frames are two seconds, four times the pop-up's life, so it can only outlast them if its
    // timer stops with the game.
    Ui().PauseGame();
    Frames(120);
    EXPECT_TRUE(popUp) << "time stands still";
    Ui().UnpauseGame();
    // Ten frames more than the 30 of a full life, so it is due however little had run before the
    // pause.
    Frames(40);
    EXPECT_FALSE(popUp);
}

TEST_F(Judgement, HitAtTheHealthyEndLeavesTheBarAtZero) {
    Load({{3000, 0}});
    StartAndWaitForMusic();
    // Starting from 0, a hit's 7 points would give -7. The bar has to stop at 0 while the hit is
    // still counted.
    Ui().scoreBar->SetValue(0);
    ASSERT_TRUE(WaitForArrowAt(0, 0));
    Press(0);
    EXPECT_EQ(Health(), 0);
    EXPECT_EQ(GameData::sick, 1);
}

TEST_F(Judgement, ReleasesAfterATapOrWithoutAnArrowChangeNothing) {
    Load({{3000, 0}});
    StartAndWaitForMusic();
    Release(0);  // nothing was pressed
    Press(3);
    Release(3);  // a miss press, then its release
    // Read after the miss press, so its 3 points are already in and only the hit can move the bar
    // from here.
    const float afterMiss = Health();
    ASSERT_TRUE(WaitForArrowAt(0, 0));
    Press(0);
    Release(0);
    EXPECT_EQ(Health(), afterMiss - 7);
    EXPECT_EQ(GameData::sick, 1);
    // Five frames are 83 ms, more than the 50 ms a hit tap arrow stays.
    Frames(5);
    EXPECT_TRUE(Arrows().empty());
}

TEST_F(Judgement, LanesAreJudgedEachByItsOwnFixedArrow) {
    Load({{3000, 0}, {3000, 3}});
    StartAndWaitForMusic();
    ASSERT_TRUE(WaitForArrowAt(0, 0));
    const float before = Health();
    InputEvent left, up, right;
    left.kind = up.kind = right.kind = InputEvent::Kind::ActionDown;
    left.name = "left";
    up.name = "up";
    right.name = "right";
    // All three events are queued before the one frame, so they are judged together in the order
    // pushed. Lane 2 (up) has no arrow and costs 3 points, which makes the change -14 + 3 = -11.
    Engine::Get().PushEvent(left);
    Engine::Get().PushEvent(up);
    Engine::Get().PushEvent(right);
    Frame();
    EXPECT_EQ(GameData::sick, 2);
    EXPECT_EQ(Health(), before - 14 + 3) << "two hits and a miss press on the empty lane";
    EXPECT_TRUE(Gm().player1Anim->GetBool("NoteRightConfirmed")) << "the last press's pose";
}

TEST_F(Judgement, FixedArrowKeepsTheRatingWrittenLastByItsZones) {
    Load({{3000, 0}, {4500, 0}});
    StartAndWaitForMusic();
    EXPECT_EQ(Fixed(0).complimentColisionDetail, "");
    ASSERT_TRUE(WaitForArrowAt(0, 0));
    EXPECT_EQ(Fixed(0).complimentColisionDetail, "sick");
    ASSERT_TRUE(WaitForArrowAt(0, -160));
    EXPECT_EQ(Fixed(0).complimentColisionDetail, "bad") << "the next arrow entered the early bad zone";
    // Neither arrow is pressed, so both are charged. By the second charge that arrow has crossed
    // all its zones and left.
    ASSERT_TRUE(RunUntil([&] { return GameData::miss == 2; }, 400));
    EXPECT_EQ(Fixed(0).complimentColisionDetail, "bad") << "leaving writes nothing: the late bad zone was last";
}

}  // namespace
}  // namespace bd::test
