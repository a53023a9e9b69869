// The result panel's timing (accuracy, longest streak, the plot of every hit and miss) and
// "Watch again": the battle played from its replay in a new battle scene, with a "Replay" badge,
// to the same counts, paying nothing.
#include <cmath>
#include <cstdio>

#include "app/autoplay.h"
#include "battle/battle_replay.h"
#include "battle_end_fixture.h"
#include "data/battle_result.h"
#include "data/replay_file.h"
#include "scenes/battle_end_parts.h"

namespace bd::test {
namespace {

class TimingPanel : public BattleEndTest {
protected:
    // Children of the plot called `name`.
    int Marks(const std::string& name) {
        int n = 0;
        if (GameObject* plot = Ui().timingPlot.Get())
            for (size_t i = 0; i < plot->ChildCount(); ++i) n += plot->Child(i)->name == name;
        return n;
    }
    static std::string Percent(double v) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.1f%%", v);
        return buf;
    }
};

TEST_F(TimingPanel, TheResultShowsAccuracyStreakAndEveryHitAndMissAndWatchAgainPlaysItBackForNothing) {
    StartFreePlay("tutorial");
    StartMusic();
    // Autoplay for the first notes only, then nothing: hits, then misses.
    Autoplay autoplay;
    ASSERT_TRUE(RunUntil([&] {
        if (Gm().SongTime() < 2.0) autoplay.AfterFrame();
        return Gm().battleOver;
    }, 120));
    Frames(2);
    const result::Counts first{GameData::sick, GameData::good, GameData::combo, GameData::bad, GameData::miss};
    const int hits = first.sick + first.good + first.combo + first.bad;
    ASSERT_GT(hits, 0);
    ASSERT_GT(first.miss, 0);
    ReplayOutcome counts;
    counts.sick = first.sick, counts.good = first.good, counts.combo = first.combo, counts.bad = first.bad,
    counts.miss = first.miss;
    EXPECT_EQ(TextOf(Ui().accuracyText), Percent(AccuracyPercent(counts)));
    EXPECT_EQ(TextOf(Ui().streakText), std::to_string(hits)) << "the hits came before every miss";
    EXPECT_EQ(Marks("Hit"), hits);
    EXPECT_EQ(Marks("Miss"), first.miss);
    EXPECT_NE(TextOf(Ui().timingText).find("Mean "), std::string::npos) << TextOf(Ui().timingText);
    EXPECT_TRUE(Shown(Ui().claimBtn));
    ASSERT_TRUE(Shown(Ui().watchAgain));
    EXPECT_FALSE(Shown(Ui().replayBadge));
    const std::int32_t coins = Saved().GetInt("Coins");
    const std::string title = TextOf(Ui().gameOverText);

    Click(scenes::kWatchAgainButton);
    ASSERT_TRUE(RunUntilBattleReloaded());
    EXPECT_TRUE(replay::Playing());
    EXPECT_TRUE(Shown(Ui().replayBadge)) << "the battle is marked as a replay while it plays";
    RunToResult();
    Frames(2);
    EXPECT_EQ(GameData::sick, first.sick);
    EXPECT_EQ(GameData::good, first.good);
    EXPECT_EQ(GameData::combo, first.combo);
    EXPECT_EQ(GameData::bad, first.bad);
    EXPECT_EQ(GameData::miss, first.miss);
    EXPECT_EQ(Marks("Hit"), hits);
    EXPECT_EQ(Saved().GetInt("Coins"), coins) << "a replay pays nothing";
    EXPECT_FALSE(Shown(Ui().claimBtn)) << "and offers no claim";
    EXPECT_EQ(TextOf(Ui().gameOverText), "Replay \xc2\xb7 " + title);
    EXPECT_TRUE(Shown(Ui().watchAgain)) << "it can be watched again";
    EXPECT_GE(log.Count("replay: played back to the recorded outcome"), 1);
    // Only the battle played is kept; its replay is not recorded again.
    int files = 0;
    for (const auto& e : std::filesystem::directory_iterator(replay::Folder())) files += e.is_regular_file();
    EXPECT_EQ(files, 1);
}

}  // namespace
}  // namespace bd::test
