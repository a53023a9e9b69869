// The result panel in the real battle scene: counts, score, coins, stored progress and layout.
#include <set>
#include <vector>

#include "battle_end_fixture.h"
#include "data/player_settings.h"
#include "data/progress_keys.h"
#include "scenes/battle_end_parts.h"

namespace bd::test {
namespace {

using Results = BattleEndTest;

// Plays songs in the battle scene and checks what the result panel shows against what is stored. A
// typical test starts a song in free play or a story week, overwrites the hit counts, then calls
// RunToResult, so score, coins and best score follow from known numbers: 350 points a sick, 200 a
// good, 50 a bad, less 1 a miss. GameData and the saved progress outlive a battle, so loops over
// cases set up what they need or rely on the order of their rounds. Number reads a text as an
// integer and gives -1 for a null one.
int Number(const Ref<Text>& t) { return t ? std::stoi(t->text) : -1; }

TEST_F(Results, AnyListedSongPlaysInFreePlayAndKeepsItsOwnBestScore) {
    StartFreePlay("w2-b");  // not a week's first song
    ASSERT_TRUE(Gm().songInst && Gm().songInst->clip);
    EXPECT_EQ(Gm().songInst->clip->name, "w2-b-Inst");
    EXPECT_EQ(Gm().songVoices->clip->name, "w2-b-Voices");
    // The song number stays 0 even for a song further down its week, so the clips checked above,
    // not songID, tell which song plays.
    EXPECT_EQ(GameData::songID, 0);
    ASSERT_TRUE(RunUntil([&] { return Gm().songEnds; }));
    // Set after the song has ended, so no arrow still on its way can change the counts. Two sicks
    // give 2 x 350 = 700, and free play does not divide the score.
    SetCounts(2, 0, 0, 0, 0);
    RunToResult();
    EXPECT_EQ(Saved().GetInt("w2-bScore"), 700);
    EXPECT_EQ(Saved().GetInt("w2-aScore"), 0) << "not the week's first song's";
}

TEST_F(Results, FreePlayShowsTheCountsScoreAndReward) {
    StartFreePlay("tutorial");
    ASSERT_TRUE(RunUntil([&] { return Gm().songEnds; }));
    SetCounts(10, 2, 0, 1, 3);
    RunToResult();

    UiManager& ui = Ui();
    EXPECT_TRUE(Shown(ui.gameOverPanel));
    EXPECT_EQ(TextOf(ui.sick), "10");
    EXPECT_EQ(TextOf(ui.good), "2");
    EXPECT_EQ(TextOf(ui.combo), "0");
    EXPECT_EQ(TextOf(ui.bad), "1");
    EXPECT_EQ(TextOf(ui.miss), "3");
    // 10 x 350 + 2 x 200 + 1 x 50 = 3950, and three misses take off 1 each.
    EXPECT_EQ(TextOf(ui.score), "Score: 3947");
    EXPECT_EQ(GameData::score, 3947);
    const int reward = Number(ui.coins);
    // The reward is the score divided by 3, 4 or 5 and rounded down: 1315, 986 or 789. The test
    // accepts each of them, then holds the stored coins to the one shown.
    EXPECT_TRUE(reward == 1315 || reward == 986 || reward == 789) << reward;
    EXPECT_EQ(Saved().GetInt(progress::kCoins), reward);
    EXPECT_EQ(Saved().GetInt("tutorialScore"), 3947);

    // Won in free play: home and the title, never a next song.
    EXPECT_EQ(TextOf(ui.gameOverText), "You Win !");
    EXPECT_FALSE(ui.gameOverText->enabled) << "the won banner says it; the line under it does not say it again";
    EXPECT_TRUE(Shown(ui.youWin) && Shown(ui.radial) && Shown(ui.toHome) && Shown(ui.claimBtn));
    const float turned = ui.radial->LocalRotation();
    Frames(30);
    EXPECT_GT(ui.radial->LocalRotation(), turned) << "the sunburst turns";
    EXPECT_FALSE(Shown(ui.youLose) || Shown(ui.tryAgain) || Shown(ui.toNextSong));
    EXPECT_FALSE(Shown(ui.controlsHolder) || Shown(ui.scoreBarHolder));
    EXPECT_FALSE(Gm().songInst->IsPlaying() || Gm().songVoices->IsPlaying());
    // The result clears both flags. With songEnds left true the battle would end again on the next
    // frame.
    EXPECT_FALSE(Gm().gameStarted || Gm().songEnds);
    EXPECT_EQ(Gm().result, "won");
}

TEST_F(Results, WithReducedMotionTheSunburstStandsStill) {
    settings::SetReducedMotion(true);
    StartFreePlay("tutorial");
    ASSERT_TRUE(RunUntil([&] { return Gm().songEnds; }));
    SetCounts(10, 0, 0, 0, 0);
    RunToResult();
    ASSERT_TRUE(Shown(Ui().radial));
    const float turned = Ui().radial->LocalRotation();
    Frames(30);
    EXPECT_EQ(Ui().radial->LocalRotation(), turned);
}

TEST_F(Results, OnlyMissesScoreNothingAndPayNothing) {
    StartFreePlay("tutorial");
    ASSERT_TRUE(RunUntil([&] { return Gm().songEnds; }));
    // Forty misses alone would come to -40, but the score stops at 0, so nothing is paid and no
    // coins are taken away.
    SetCounts(0, 0, 0, 0, 40);
    RunToResult();
    EXPECT_EQ(TextOf(Ui().score), "Score: 0");
    EXPECT_EQ(TextOf(Ui().coins), "0");
    EXPECT_EQ(Saved().GetInt(progress::kCoins), 0);
}

TEST_F(Results, TheBestScoreIsStoredOnlyWhenHigher) {
    struct Case {
        int storedBefore;
        int storedAfter;
    } const cases[] = {{5000, 5000}, {3947, 3947}, {100, 3947}, {0, 3947}};
    for (const Case& c : cases) {
        // Written before each battle because the round before may have stored 3947 itself. An
        // equal or higher score stays as it is; 100 and 0 are replaced.
        Saved().SetInt("tutorialScore", c.storedBefore);
        StartFreePlay("tutorial");
        ASSERT_TRUE(RunUntil([&] { return Gm().songEnds; }));
        SetCounts(10, 2, 0, 1, 3);
        RunToResult();
        EXPECT_EQ(Saved().GetInt("tutorialScore"), c.storedAfter) << "stored before: " << c.storedBefore;
    }
}

// A story week of three songs with results 900, 600 and 300, played through the next-song button.
TEST_F(Results, StoryWeekSharesItsTotalAdvancesTheSongAndOpensTheNextWeek) {
    // The score shown is the running total over the week's three songs: 900 / 3 = 300, then (900 +
    // 600) / 3 = 500. The last song is shared alone, 300 / 3 = 100, and leaves weekScore at 0, so
    // the best score stays 500.
    struct Song {
        int sick, good, bad;  // 900, 600, 300
        const char* shown;
        int weekScore;
        int best;
    } const songs[] = {{2, 1, 0, "Score: 300", 900, 300}, {0, 3, 0, "Score: 500", 1500, 500}, {0, 0, 6, "Score: 100", 0, 500}};
    GameData::weekScore = 0;
    StartStory(1, 0);
    int paid = 0;
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE("song " + std::to_string(i));
        ASSERT_EQ(Gm().songID, i);
        ASSERT_TRUE(RunUntil([&] { return Gm().songEnds; }));
        SetCounts(songs[i].sick, songs[i].good, 0, songs[i].bad, 0);
        RunToResult();
        EXPECT_EQ(TextOf(Ui().score), songs[i].shown);
        EXPECT_EQ(GameData::weekScore, songs[i].weekScore);
        EXPECT_EQ(Saved().GetInt("1Score"), songs[i].best);
        // Coins add up over the week, so the stored sum is compared with all rewards so far.
        paid += Number(Ui().coins);
        EXPECT_EQ(Saved().GetInt(progress::kCoins), paid);
        if (i < 2) {
            // Advanced before any button is used.
            EXPECT_EQ(GameData::songID, i + 1);
            EXPECT_TRUE(Shown(Ui().toNextSong));
            EXPECT_FALSE(Shown(Ui().toHome));
            EXPECT_NE(TextOf(Ui().gameOverText), "You Win !");
            EXPECT_FALSE(progress::IsWeekUnlocked(Saved(), 2));
            Click(scenes::kNextSongButton);
            ASSERT_TRUE(RunUntilBattleReloaded());
            // The reloaded battle has to be started by hand, or the next round would wait for a
            // song end that does not come.
            StartMusic();
        }
    }
    EXPECT_EQ(GameData::songID, 2) << "the week's last song does not move on";
    EXPECT_EQ(TextOf(Ui().gameOverText), "You Win !");
    EXPECT_TRUE(Shown(Ui().toHome));
    EXPECT_FALSE(Shown(Ui().toNextSong));
    EXPECT_EQ(Saved().GetString("week2"), "unlocked");
}

// A lost try's result is shown, kept as a best score and paid, but its share of the week is not
// carried on: the retry, and a week started again at its first song, count as a first try would.
TEST_F(Results, ALostTrysScoreIsNotCarriedIntoTheRetryOrAWeekStartedAgain) {
    FreshRun(AdMode::NoFill);
    GameData::weekScore = 4321;  // left by an earlier visit to the week
    StartStory(1, 0);
    ASSERT_TRUE(RunUntil([&] { return Gm().songEnds; }));
    SetCounts(2, 1, 0, 0, 0);  // 900
    RunToResult();
    EXPECT_EQ(TextOf(Ui().score), "Score: 300") << "the week started afresh at its first song";
    EXPECT_EQ(GameData::weekScore, 900);
    Click(scenes::kNextSongButton);
    ASSERT_TRUE(RunUntilBattleReloaded());
    StartMusic();

    // Song 1 lost with 600, then tried again and won with 600.
    RunOutOfHealth();
    Frame();
    ASSERT_TRUE(Ui().outOfHealthBool);
    // The panel holds the battle frozen, so these counts reach the result unchanged: 3 x 200 =
    // 600.
    SetCounts(0, 3, 0, 0, 0);
    Click(scenes::kGiveUpButton);
    RunToResult();
    EXPECT_EQ(Gm().result, "lost");
    // This try's points count for the display, (900 + 600) / 3 = 500, while weekScore keeps the
    // 900 of the song already won.
    EXPECT_EQ(TextOf(Ui().score), "Score: 500") << "the lost try's result is shown as any other";
    EXPECT_EQ(GameData::weekScore, 900) << "but not carried on";
    Click(scenes::kTryAgainButton);
    ASSERT_TRUE(RunUntilBattleReloaded());
    StartMusic();
    ASSERT_EQ(Gm().songID, 1);
    ASSERT_TRUE(RunUntil([&] { return Gm().songEnds; }));
    SetCounts(0, 3, 0, 0, 0);
    RunToResult();
    EXPECT_EQ(Gm().result, "won");
    // Had the lost 600 been carried on, this would read (900 + 600 + 600) / 3 = 700.
    EXPECT_EQ(TextOf(Ui().score), "Score: 500") << "as a first-try win";
    EXPECT_EQ(GameData::weekScore, 1500);
}

TEST_F(Results, TheNextWeekOpensOnlyWithoutThePlayOnceVideo) {
    // The order matters: an unlock is stored and the loop does not take it back, so the round that
    // must leave week 4 locked comes first.
    for (bool adsWatched : {true, false}) {
        GameData::AdsWatched = adsWatched;
        StartStory(3, 2);
        RunToResult();
        EXPECT_EQ(TextOf(Ui().gameOverText), "You Win !");
        EXPECT_EQ(progress::IsWeekUnlocked(Saved(), 4), !adsWatched) << "AdsWatched " << adsWatched;
    }
}

TEST_F(Results, ALostBattleStillPaysAndKeepsItsBestScoreButOpensNothing) {
    FreshRun(AdMode::NoFill);
    StartStory(1, 2);  // the week's last song
    RunOutOfHealth();
    // Empty health is noticed during a frame, so one has to pass before the flag is set and the
    // give-up button can be clicked.
    Frame();
    ASSERT_TRUE(Ui().outOfHealthBool);
    SetCounts(10, 2, 0, 1, 3);
    Click(scenes::kGiveUpButton);
    RunToResult();

    UiManager& ui = Ui();
    EXPECT_EQ(Gm().result, "lost");
    EXPECT_TRUE(Shown(ui.toHome) && Shown(ui.youLose) && Shown(ui.tryAgain));
    EXPECT_FALSE(Shown(ui.youWin) || Shown(ui.radial) || Shown(ui.toNextSong));
    EXPECT_NE(TextOf(ui.gameOverText), "You Win !");
    EXPECT_EQ(TextOf(ui.score), "Score: 1315");  // 3947 over the week's three songs
    EXPECT_EQ(Saved().GetInt("1Score"), 1315);
    const int reward = Number(ui.coins);
    EXPECT_GT(reward, 0);
    EXPECT_EQ(Saved().GetInt(progress::kCoins), reward);
    // A win would leave songID at 2 as well, since this is the week's last song; the locked week 2
    // is what tells the loss apart.
    EXPECT_EQ(GameData::songID, 2);
    EXPECT_FALSE(progress::IsWeekUnlocked(Saved(), 2));
}

// The claim: a paid video adds three more times the reward and counts the text up to exactly
// that; a video closed early only takes the button away; with no video nothing happens.
TEST_F(Results, TheFourTimesClaim) {
    struct Case {
        AdMode mode;
        bool paid;
        bool buttonStays;
    } const cases[] = {{AdMode::Fill, true, false}, {AdMode::Skip, false, false}, {AdMode::NoFill, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        FreshRun(c.mode);
        StartFreePlay("tutorial");
        ASSERT_TRUE(RunUntil([&] { return Gm().songEnds; }));
        SetCounts(10, 2, 0, 1, 3);
        RunToResult();
        const int reward = Number(Ui().coins);
        // Read after the result has paid once, so a paid claim brings the payout to four times the
        // reward: 1315 + 3945 = 5260.
        const int before = Saved().GetInt(progress::kCoins);
        ASSERT_TRUE(Shown(Ui().claimBtn));
        Click(scenes::kClaimButton);

        std::vector<int> shown;
        // Lines logged so far are the baseline, so the wait ends on a new one. Where nothing is
        // paid the wait may simply run out, so its outcome is not asserted.
        const int rewardLines = log.Count("Reward: ");
        RunUntil([&] {
            // Records a value when it differs from the last one, so the list holds the steps of
            // the count-up however many frames each stays up.
            if (const int v = Number(Ui().coins); shown.empty() || shown.back() != v) shown.push_back(v);
            return log.Count("Reward: ") > rewardLines;
        }, 15);
        RunFor(1);
        EXPECT_EQ(Shown(Ui().claimBtn), c.buttonStays);
        if (c.paid) {
            EXPECT_EQ(Saved().GetInt(progress::kCoins), before + 3 * reward);
            EXPECT_TRUE(log.Contains("Claimed Finished"));
            EXPECT_TRUE(log.Contains("Reward: " + std::to_string(3 * reward)));
            EXPECT_EQ(Number(Ui().coins), 3 * reward) << "the count-up ends exactly on three times the reward";
            ASSERT_GE(shown.size(), 3u);
            EXPECT_EQ(shown.front(), reward) << "the reward shows until the video answers";
            EXPECT_GE(shown[1], 0);
            EXPECT_LE(shown[1], 49) << "the first step is a random value below 50";
            // From the second value on the text must rise: it may go from 1315 to 30, then climb.
            // The last recorded value is not compared here; the final total is checked above.
            for (size_t i = 2; i + 1 < shown.size(); ++i) EXPECT_GT(shown[i], shown[i - 1]);
        } else {
            EXPECT_EQ(Saved().GetInt(progress::kCoins), before);
            EXPECT_EQ(Number(Ui().coins), reward);
        }
    }
}

}  // namespace
}  // namespace bd::test
