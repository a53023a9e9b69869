/*
 * Plays a five-note battle, the last note a hold, to its end with autoplay, and expects a sick
 * rating for every note.
 */
#include "battle_fixture.h"

namespace bd::test {
namespace {

using Smoke = BattleTest;

TEST_F(Smoke, AutoplayRatesSpacedNotesSick) {
    Load({{2000, 0}, {2500, 1}, {3000, 2}, {3500, 3}, {4000, 0, 600}}, 6);
    useAutoplay = true;
    StartAndWaitForMusic();
    ASSERT_TRUE(RunUntil([&] { return Gm().battleOver; }, 2000));
    EXPECT_EQ(GameData::sick, 5);
    EXPECT_EQ(GameData::miss, 0);
    EXPECT_EQ(GameData::good + GameData::combo + GameData::bad, 0);
}

}  // namespace
}  // namespace bd::test
