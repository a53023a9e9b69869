// Battle set-up and flow: what the first frame builds from the run state, the count-down, the
// start of the song and its end.
#include <map>

#include "battle_fixture.h"
#include "platform/scene.h"
#include "scenes/battle_scene.h"

namespace bd::test {
namespace {

using Flow = BattleTest;

// When (seconds after the start control) each thing first happened.
struct Timeline {
    // Keyed by event name, in seconds. An event that never happened has no entry.
    std::map<std::string, double> at;
    // emplace leaves an existing entry alone, so this can be called on every frame an event holds
    // and the earliest time stays.
    void Mark(const std::string& what, double t) { at.emplace(what, t); }
    // An unseen event reads as -1, so a check against 0.0 fails for it. The map's own operator[]
    // would insert 0 and let a sound that never played pass as one that started at once.
    double operator[](const std::string& what) const {
        auto it = at.find(what);
        return it == at.end() ? -1 : it->second;
    }
};

TEST_F(Flow, CountDownPlaysItsSoundsAndImagesSevenTenthsApartThenHudThenMusic) {
    Load({{6000, 0}});
    ClickStart();
    const double t0 = Time::time;  // the click ran in this frame's input step
    EXPECT_FALSE(Engine::Get().Find("StartPanel")) << "the start panel hides";
    AudioManager& audio = *AudioManager::instance;
    Timeline seen;
    // Play position of each sound at the previous look, used to tell a fresh start from a sound
    // still running.
    std::map<std::string, double> lastPosition;
    std::vector<std::string> playing;
    auto look = [&] {
        const double t = Time::time - t0;
        for (Sound& s : audio.sounds) {
            AudioSource* src = s.audioSource.Get();
            if (!src || !src->IsPlaying()) continue;
            auto it = lastPosition.find(s.name);
            // A playing source counts as started when it has no earlier position or its position
            // has moved back, which means it was restarted.
            if (it == lastPosition.end() || src->Time() < it->second) seen.Mark(s.name, t);
            lastPosition[s.name] = src->Time();
        }
        for (const char* image : {"countdown-ready", "countdown-set", "countdown-go"}) {
            if (Engine::Get().Find(image)) {
                seen.Mark(std::string(image) + " shown", t);
                // Assigned directly instead of through Mark, so each frame overwrites it and the
                // value left is the last frame in which the image was found.
                seen.at[std::string(image) + " last"] = t;
            }
        }
        if (Ui().scoreBarHolder->ActiveSelf()) seen.Mark("hud", t);
        if (Gm().songInst->IsPlaying()) seen.Mark("inst", t);
        if (Gm().songVoices->IsPlaying()) seen.Mark("voices", t);
    };
    // The first look comes before any further frame, because Intro1 starts in the click's own
    // frame. Looking only after Frame() would record it one frame late.
    look();
    // At 60 frames a second this covers 4 seconds, enough to pass the music's start at 3.5.
    for (int i = 0; i < 240; ++i) {
        Frame();
        look();
    }
    constexpr double kFrame = 1.0 / 60;
    EXPECT_NEAR(seen["Intro1"], 0.0, 1e-6);
    EXPECT_NEAR(seen["Intro2"], 0.7, 1e-6);
    EXPECT_NEAR(seen["countdown-ready shown"], 0.7, 1e-6) << "first seen with the second sound, none with the first";
    // The image is already gone in the frame that starts the next sound, so it is last seen one
    // frame earlier: 1.4 - 1/60, about 1.383.
    EXPECT_NEAR(seen["countdown-ready last"], 1.4 - kFrame, 1e-6);
    EXPECT_NEAR(seen["Intro3"], 1.4, 1e-6);
    EXPECT_NEAR(seen["countdown-set shown"], 1.4, 1e-6);
    EXPECT_NEAR(seen["countdown-set last"], 2.1 - kFrame, 1e-6);
    EXPECT_NEAR(seen["IntroGo"], 2.1, 1e-6);
    EXPECT_NEAR(seen["countdown-go shown"], 2.1, 1e-6);
    EXPECT_NEAR(seen["countdown-go last"], 2.8 - kFrame, 1e-6);
    // The steps are multiples of 0.7: the HUD comes at the fourth (2.8) and the music at the fifth
    // (3.5).
    EXPECT_NEAR(seen["hud"], 2.8, 1e-6);
    EXPECT_NEAR(seen["inst"], 3.5, 1e-6);
    EXPECT_NEAR(seen["voices"], 3.5, 1e-6) << "both tracks start in the same frame";
    // songStartTime is on the Time::time clock, so the click's time has to be taken off first.
    EXPECT_NEAR(Gm().songStartTime - t0, 3.5, 1e-6);
    EXPECT_TRUE(Gm().gameStarted);
}

TEST_F(Flow, EveryStartResetsTheCountersAndTheRunStateCoins) {
    GameData::sick = GameData::good = GameData::combo = GameData::bad = GameData::miss = 9;
    GameData::score = GameData::coins = 1234;
    Load({{6000, 0}});
    for (int v : {GameData::sick, GameData::good, GameData::combo, GameData::bad, GameData::miss, GameData::score,
                  GameData::coins})
        EXPECT_EQ(v, 0);
    // (That a press with nothing to hit changes no counter is Judgement's to show.)
    GameData::sick = 3;
    LoadFromRunState();
    EXPECT_EQ(GameData::sick, 0) << "a restart of the same song resets again";
}

// Which girlfriend, stage and opponent a story battle builds.
struct Built {
    // Names are copied out as strings, so a result can still be compared after a later load has
    // rebuilt the battle.
    bool girlfriend;
    std::string stage, opponent, opponentIcon;
};

class StoryWeeks : public BattleTest {
protected:
    // Sets only the mode, week and song. backgroundID and player2ID carry over from the previous
    // call, which the switch-song test relies on, so the order of calls matters.
    Built LoadStory(int week, int song) {
        GameData::gameMode = std::string(kStoryMode);
        GameData::weekID = week;
        GameData::songID = song;
        LoadFromRunState();
        // A missing object gives an empty name instead of a null dereference.
        return {static_cast<bool>(Gm().gf), Gm().background ? Gm().background->name : "",
                Gm().player2 ? Gm().player2->name : "", Gm().player2Icon ? Gm().player2Icon->name : ""};
    }
    // Weeks 0 to 7 all get a plan, but only week 4 has several songs and a switch. The songs share
    // one chart because these tests look at the song's index, not its notes.
    void WriteWeeks() {
        TestContent::WriteSong("test-song", ChartJson({{6000, 0}}), 8);
        for (int w = 0; w <= 7; ++w) {
            TestContent::WeekPlan plan;
            plan.weekID = w;
            if (w == 4) {
                plan.songs = {"test-song", "test-song", "test-song"};
                plan.players2 = {"opponent-sailor", "opponent-captain"};
                plan.players2Icons = {"icon-sailor", "icon-captain"};
                plan.backgrounds = {"stage-harbor", "stage-ship-deck"};
                // Song index 1 moves to the next entry: song 0 uses entry 0, song 1 moves to entry
                // 1, and song 2 stays there.
                plan.switchIDs = {1};
            }
            TestContent::WriteWeek(plan);
        }
    }
};

TEST_F(StoryWeeks, GirlfriendOnlyInWeekTwoAndFromWeekSixAndNeverInFreePlay) {
    WriteWeeks();
    for (int week = 0; week <= 7; ++week)
        EXPECT_EQ(LoadStory(week, 0).girlfriend, week == 2 || week > 5) << "week " << week;
    GameData::gameMode = std::string(kFreePlay);
    GameData::songName = "rusher";  // week position 2, which has one in story mode
    LoadFromRunState();
    EXPECT_FALSE(Gm().gf);
}

TEST_F(StoryWeeks, SwitchSongMovesStageAndOpponentOnAndSongZeroStartsOver) {
    WriteWeeks();
    const Built first = LoadStory(4, 0);
    EXPECT_EQ(first.stage, "stage-harbor");
    EXPECT_EQ(first.opponent, "opponent-sailor");
    const Built second = LoadStory(4, 1);
    EXPECT_EQ(second.stage, "stage-ship-deck");
    EXPECT_EQ(second.opponent, "opponent-captain");
    EXPECT_EQ(second.opponentIcon, "icon-captain");
    EXPECT_EQ(LoadStory(4, 2).stage, "stage-ship-deck") << "carried from song to song";
    EXPECT_EQ(GameData::backgroundID, 1);
    EXPECT_EQ(LoadStory(4, 0).opponent, "opponent-sailor") << "song 0 always starts from entry 0";
    EXPECT_EQ(GameData::backgroundID, 0);
    EXPECT_EQ(GameData::player2ID, 0);
    // A restart of the switch song moves on again, past the week's last entry: the last is kept.
    LoadStory(4, 1);
    EXPECT_EQ(LoadStory(4, 1).stage, "stage-ship-deck");
    // The index went from 0 to 1 to 2 over the two loads of song 1, although the week has only
    // entries 0 and 1. The index itself is not capped; the stage shown is.
    EXPECT_EQ(GameData::backgroundID, 2);
}

// Week 4 has three songs, so indexes 0, 1 and 2 cover the first, a middle and the last one.
TEST_F(StoryWeeks, WeekScoreIsZeroedWhenTheWeeksFirstOrLastSongStartsOnly) {
    WriteWeeks();
    GameData::weekScore = 500;
    LoadStory(4, 0);
    EXPECT_EQ(GameData::weekScore, 0) << "a week started at its first song carries nothing in";
    GameData::weekScore = 500;
    LoadStory(4, 1);
    EXPECT_EQ(GameData::weekScore, 500);
    LoadStory(4, 2);
    EXPECT_EQ(GameData::weekScore, 0);
}

TEST_F(StoryWeeks, FreePlayRusherPlaysWeekTwosFirstSongNormalFromEntryZero) {
    WriteWeeks();
    TestContent::WeekPlan two;
    two.weekID = 2;
    two.songs = {"rusher-test", "test-song"};
    two.players2 = {"opponent-sprinter", "opponent-coach"};
    two.players2Icons = {"icon-sprinter", "icon-coach"};
    two.backgrounds = {"stage-stadium", "stage-factory"};
    // Song 0 is itself a switch song here, yet entry 0 is expected below, so free play must not
    // move on to entry 1.
    two.switchIDs = {0};
    TestContent::WriteWeek(two);
    TestContent::WriteSong("rusher-test", ChartJson({{6000, 1}}), 9);
    // Loading this file would fail the set-up, so an empty setUpError shows that the stored "hard"
    // was not used.
    TestContent::Write("charts/rusher-test/rusher-test-hard.json", "not a chart");
    GameData::gameMode = std::string(kFreePlay);
    GameData::songName = "rusher";
    GameData::songID = 1;
    GameData::gameDiffucltie = "hard";
    // The run state starts with the wrong song, difficulty and entries, so the values expected
    // below can't be leftovers.
    GameData::backgroundID = GameData::player2ID = 1;
    log.Clear();
    LoadFromRunState();
    EXPECT_TRUE(Gm().setUpError.empty()) << Gm().setUpError;
    EXPECT_TRUE(log.Contains("Freeplay"));
    EXPECT_TRUE(log.Contains("rusher"));
    EXPECT_EQ(GameData::songID, 0);
    EXPECT_EQ(Gm().songID, 1) << "the controller keeps the run state's earlier value";
    EXPECT_EQ(Gm().background->name, "stage-stadium");
    EXPECT_EQ(Gm().player2->name, "opponent-sprinter");
    EXPECT_EQ(Gm().player2Icon->name, "icon-sprinter");
    EXPECT_EQ(Gm().songInst->clip->name, "rusher-test-Inst");
    ASSERT_TRUE(Gm().rootSong);
    EXPECT_EQ(Gm().rootSong->song.notes.at(0).sectionNotes.at(0).lane, 1) << "the normal chart";
}

TEST_F(Flow, SongWithoutSectionsPlaysItsMusicAndEndsAfterTheInstrumental) {
    Load({}, 4);
    StartAndWaitForMusic();
    const double start = Time::time;
    EXPECT_TRUE(Gm().songInst->IsPlaying());
    // Either flag ends the wait, and the frame limit makes a song that never ends fail instead of
    // hanging.
    ASSERT_TRUE(RunUntil([&] { return Gm().songEnds || Gm().battleOver; }, 1000));
    EXPECT_NEAR(Time::time - start, 4.0, 1.0 / 60 + 1e-6);
    EXPECT_TRUE(Arrows().empty());
}

TEST_F(Flow, UnreadableChartCannotBePlayedAndSaysWhy) {
    TestContent::WriteWeek({});
    // Well-formed JSON of the wrong shape: notes is a number where a list of sections is needed.
    TestContent::WriteSong("test-song", "{\"song\": {\"notes\": 5}}", 8);
    log.Clear();
    LoadFromRunState();
    EXPECT_FALSE(Gm().rootSong);
    EXPECT_NE(Gm().setUpError.find("cannot be read"), std::string::npos) << Gm().setUpError;
    EXPECT_TRUE(log.Contains("chart cannot be played"));
}

TEST_F(Flow, UnknownDifficultyOrFreePlaySongCannotBePlayed) {
    TestContent::WriteWeek({});
    TestContent::WriteSong("test-song", ChartJson({{6000, 0}}), 8);
    // Differs from the "hard" used elsewhere only in its capital, so difficulty names are matched
    // by case.
    GameData::gameDiffucltie = "Hard";
    LoadFromRunState();
    EXPECT_NE(Gm().setUpError.find("difficulty"), std::string::npos);
    // The difficulty is still the unknown one, so the error must name the song even when both are
    // wrong.
    GameData::gameMode = std::string(kFreePlay);
    GameData::songName = "Tutorial";
    LoadFromRunState();
    EXPECT_NE(Gm().setUpError.find("free-play song"), std::string::npos);
}

}  // namespace
}  // namespace bd::test
