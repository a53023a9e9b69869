// The note spawner: fixed arrows placed on the first frame, one routine per note entry when the
// song starts, arrows made 1.6 s before their notes, lanes and holds.
#include <set>

#include "battle_fixture.h"
#include "battle/screen_size.h"
#include "platform/camera.h"

namespace bd::test {
namespace {

using NoteSpawner = BattleTest;

TEST_F(NoteSpawner, ArrowsAreMadeOnePointSixSecondsEarlyAndTheOpponentSingsOnTime) {
    // The three entries split the cases: a player note in lane 0 due at 5 s, an opponent entry in
    // lane 1 at the same moment, and a player note due at 1 s whose arrow would belong at 1 - 1.6
    // = -0.6 s, before the song begins.
    Load({{5000, 0}, {5000, 1, 0, false}, {1000, 2}});
    StartAndWaitForMusic();
    const double start = Gm().songStartTime;
    double earlyArrow = -1, lateArrow = -1, opponentPose = -1;
    RunUntil([&] {
        const double t = Time::time - start;
        for (Arrow* a : Arrows()) {
            const int lane = LaneOf(*a);
            // The < 0 tests keep the first frame in which a thing is seen. Times are counted from
            // the song's start, so the lane 0 arrow is due at 5 - 1.6 = 3.4.
            if (lane == 2 && earlyArrow < 0) earlyArrow = t;
            if (lane == 0 && lateArrow < 0) lateArrow = t;
        }
        if (opponentPose < 0 && Gm().player2Anim->GetBool("NoteDownConfirmed")) opponentPose = t;
        return lateArrow >= 0 && opponentPose >= 0;
    }, 600);
    EXPECT_NEAR(earlyArrow, 1.0 / 60, 1e-6) << "a note before 1.6 s spawns on the first frame of the song";
    EXPECT_NEAR(lateArrow, 3.4, 1e-6);
    EXPECT_NEAR(opponentPose, 5.0, 1e-6);
}

TEST_F(NoteSpawner, LanesAboveThreeAreDrawnFromZeroToTwoAndBadLanesFallBackToZero) {
    std::vector<ChartNote> notes;
    // Forty notes from 2000 to 2390 ms, then one at 2500 and one at 2600. Their arrows are made
    // between 0.4 and 1.0 s, before the first note is due at 2 s, so all 42 are alive together for
    // the count below.
    for (int i = 0; i < 40; ++i) notes.push_back({2000.0 + 10 * i, 6});
    notes.push_back({2500, 2.7});
    notes.push_back({2600, -1});
    Load(notes);
    StartAndWaitForMusic();
    log.Clear();
    RunUntil([&] { return Arrows().size() == 42; }, 200);
    std::multiset<int> lanes;
    for (Arrow* a : Arrows()) lanes.insert(LaneOf(*a));
    EXPECT_EQ(lanes.count(3), 0u) << "lane 3 is never drawn";
    // The -1 note already gives one arrow in lane 0, so a second one proves that a draw gave 0
    // too.
    EXPECT_GE(lanes.count(0), 2u);  // 40 draws from three lanes reach each
    EXPECT_GE(lanes.count(1), 1u);
    // True only when lanes 0, 1 and 2 account for all the arrows.
    EXPECT_EQ(lanes.count(2), lanes.size() - lanes.count(0) - lanes.count(1));
    EXPECT_EQ(lanes.count(-1), 0u);
    // The last two arrows: 2.7 is lane 2, -1 gives a lane-0 arrow and a log line.
    std::vector<Arrow*> all = Arrows();
    EXPECT_EQ(LaneOf(*all[40]), 2);
    EXPECT_EQ(LaneOf(*all[41]), 0);
    EXPECT_EQ(log.Count("spawning in lane 0"), 1);
}

TEST_F(NoteSpawner, HoldLengthBecomesTheTrailsTimeAndTapsKeepTheTemplatesTrail) {
    // 450 ms must become 0.45 s, while a hold of 0 and a negative one of -30 must both come out as
    // taps, with the trail off.
    Load({{2000, 0, 450}, {2000, 1, 0}, {2000, 2, -30}});
    StartAndWaitForMusic();
    RunUntil([&] { return Arrows().size() == 3; }, 100);
    for (Arrow* a : Arrows()) {
        auto* trail = a->Owner()->Child(0)->GetComponent<TrailRenderer>();
        if (LaneOf(*a) == 0) {
            EXPECT_FLOAT_EQ(trail->time, 0.45f);
            EXPECT_TRUE(trail->enabled);
        } else {
            EXPECT_FLOAT_EQ(trail->time, 0.0f);
            EXPECT_FALSE(trail->enabled);
        }
    }
}

TEST_F(NoteSpawner, FixedArrowsAreAnEighthOfTheScreenWideBelowTheTopAndArrowsStartBelowTheBottom) {
    Screen::width = Screen::height = 720;  // a screen 10 world units wide, its top at y = 5
    Load({{5000, 3}});
    EXPECT_FLOAT_EQ(ScreenSize::GetScreenToWorldWidth(), 10.0f);
    // With the top at 5, a YIndex of 1.5 puts the fixed arrows at 5 - 1.5 = 3.5; the width of 10
    // gives a scale of 10 / 8 = 1.25.
    Spawner().YIndex = 1.5f;
    Spawner().SpawnFixedArrows();
    for (int lane = 0; lane < 4; ++lane) {
        GameObject& fixed = *Spawner().controls[static_cast<size_t>(lane)];
        EXPECT_EQ(fixed.LocalScale(), (Vec3{1.25f, 1.25f, 1.25f}));
        EXPECT_FLOAT_EQ(fixed.Position().y, 3.5f);
        EXPECT_FLOAT_EQ(fixed.Position().z, 0.0f);
    }
    EXPECT_LT(Spawner().controls[0]->Position().x, Spawner().controls[1]->Position().x);
    EXPECT_LT(Spawner().controls[2]->Position().x, Spawner().controls[3]->Position().x);
    StartAndWaitForMusic();
    RunUntil([&] { return !Arrows().empty(); }, 300);
    Arrow& a = *Arrows().at(0);
    // Made in the first frame at or after its moment, it starts where it would have been.
    EXPECT_GE(a.Owner()->Position().y, -6.0f);
    // The start line y = -6 is one unit under the bottom edge at -5. Arrows climb, so one made up
    // to a 1/60 s frame late stands at most speed / 60 above it.
    EXPECT_LE(a.Owner()->Position().y, -6.0f + a.speed / 60);
    EXPECT_EQ(a.Owner()->LocalScale(), (Vec3{1.25f, 1.25f, 1.25f}));
    EXPECT_EQ(LaneOf(a), 3);
}

TEST_F(NoteSpawner, PlayerEntriesNeverMoveTheOpponentAndOpponentEntriesNeverMakeArrows) {
    Load({{2000, 0}, {3000, 1}, {4000, 2}, {2500, 0, 0, false}, {3500, 1, 0, false}, {4500, 3, 0, false}}, 6);
    StartAndWaitForMusic();
    int arrows = 0, poses = 0;
    std::set<GameObject*> seen;
    bool posing = false;
    RunUntil([&] {
        for (Arrow* a : Arrows())
            if (seen.insert(a->Owner()).second) ++arrows;
        bool any = false;
        for (const char* p : {"NoteLeftConfirmed", "NoteDownConfirmed", "NoteUpConfirmed", "NoteRightConfirmed"})
            any |= Gm().player2Anim->GetBool(p);
        // A pose can last several frames, so it is counted where it begins. The entries at 2.5,
        // 3.5 and 4.5 s give three only if one pose has ended before the next starts.
        if (any && !posing) ++poses;
        posing = any;
        // 5.5 s is past the last entry at 4.5 s and still inside the 6 s track.
        return Gm().SongTime() > 5.5;
    }, 1000);
    EXPECT_EQ(arrows, 3);
    EXPECT_EQ(poses, 3);
}

}  // namespace
}  // namespace bd::test
