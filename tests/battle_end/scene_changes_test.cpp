// Leaving a battle: the result panel's next, home and try-again buttons, the pause panel's restart
// and menu buttons, and the loading panel over an asynchronous load.
#include <atomic>
#include <fstream>
#include <thread>
#include <vector>

#include "battle_end_fixture.h"
#include "data/progress_keys.h"
#include "platform/audio.h"
#include "platform/freeze.h"
#include "platform/resources.h"
#include "platform/scene.h"
#include "scenes/battle_end_parts.h"
#include "scenes/battle_scene.h"

namespace bd::test {
namespace {

using SceneChanges = BattleEndTest;

bool InMenu() { return Engine::Get().Find("MenuStub") != nullptr; }

TEST_F(SceneChanges, HomeGoesToTheMenuWithWeekAndSongBackToZero) {
    RegisterMenuStub();
    StartStory(1, 2);
    RunToResult();
    ASSERT_TRUE(Shown(Ui().toHome));
    Click(scenes::kHomeButton);
    ASSERT_TRUE(RunUntilLoaded(InMenu));
    EXPECT_EQ(GameData::weekID, 0);
    EXPECT_EQ(GameData::songID, 0);
}

// With no interstitial to freeze the game again (one that shows freezes it until it closes).
TEST_F(SceneChanges, ThePauseMenuButtonLeavesTheRunStateAndUnfreezes) {
    FreshRun(AdMode::NoFill);
    RegisterMenuStub();
    StartStory(1, 1);
    RunFor(0.5);
    Click(scenes::kPauseButton);
    ASSERT_EQ(Time::timeScale, 0.0f);
    Click(scenes::kMenuButton);
    EXPECT_EQ(Time::timeScale, 1.0f);
    EXPECT_FALSE(Audio::Paused());
    EXPECT_FALSE(Gm().songInst->IsPlaying());
    ASSERT_TRUE(RunUntilLoaded(InMenu));
    EXPECT_EQ(GameData::weekID, 1);
    EXPECT_EQ(GameData::songID, 1);
}

// The menus are not built yet: home and the pause panel's menu button only say so, and the
// panels stay usable.
TEST_F(SceneChanges, WithoutAMenuSceneHomeAndMenuChangeNothing) {
    StartStory(1, 2);
    RunToResult();
    Click(scenes::kHomeButton);
    Frames(10);
    EXPECT_TRUE(log.Contains("scene MainMenu is not there yet"));
    EXPECT_TRUE(Shown(Ui().gameOverPanel));
    EXPECT_FALSE(Shown(Ui().loadingPanel));
    EXPECT_EQ(GameData::weekID, 1);
    EXPECT_EQ(GameData::songID, 2);

    StartStory(1, 0);
    Click(scenes::kPauseButton);
    Click(scenes::kMenuButton);
    Frames(10);
    EXPECT_EQ(Time::timeScale, 0.0f) << "still paused";
    EXPECT_TRUE(Shown(Ui().pausePanel));
    EXPECT_TRUE(Gm().songInst->IsPlaying());
    Click(scenes::kResumeButton);
    EXPECT_EQ(Time::timeScale, 1.0f);
}

TEST_F(SceneChanges, RestartPlaysTheSameSongAgainAtOnce) {
    FreshRun(AdMode::NoFill);
    StartStory(1, 1);
    RunFor(1);
    SetCounts(3, 0, 0, 0, 0);
    Click(scenes::kPauseButton);
    Click(scenes::kRestartButton);
    EXPECT_EQ(Time::timeScale, 1.0f);
    EXPECT_FALSE(Audio::Paused());
    // At once: the next frame, where the loading panel's way waits 0.08 s before it even begins.
    Frame();
    EXPECT_EQ(log.Count("scene Prototype loaded"), battleLoads + 1) << "at once, without the loading panel";
    ASSERT_TRUE(RunUntilBattleReloaded());
    EXPECT_EQ(Gm().songID, 1);
    EXPECT_EQ(GameData::sick, 0) << "a new battle";
}

// A chart that cannot be read in the middle of a story week: after song 1 is won, the next song's
// battle plays nothing, pays nothing and stores nothing, whether it can go back to the menu or,
// with no menu yet, stays with a start control that does nothing.
TEST_F(SceneChanges, ABrokenChartMidWeekPlaysNothingAndStoresNothing) {
    const auto broken = std::filesystem::path(::testing::TempDir()) / "beatduel-broken-chart";
    std::filesystem::create_directories(broken / "charts/w3-c");
    std::ofstream(broken / "charts/w3-c/w3-c-normal.json") << R"({"song": {"song": "t", "notes": [)";
    std::vector<std::filesystem::path> roots = Resources::Roots();
    roots.insert(roots.begin(), broken);
    Resources::SetRoots(roots);
    for (bool menu : {true, false}) {
        SCOPED_TRACE(menu ? "with a menu" : "without a menu");
        FreshRun(AdMode::NoFill);
        if (menu) RegisterMenuStub();
        else SceneManager::ClearRegistry();
        StartStory(3, 1);
        SetCounts(4, 0, 0, 0, 0);
        RunToResult();
        ASSERT_EQ(Gm().result, "won");
        const std::int32_t coins = Saved().GetInt(progress::kCoins), best = Saved().GetInt(progress::WeekScoreKey(3));
        Click(scenes::kNextSongButton);
        ASSERT_TRUE(RunUntilLoaded([&] { return log.Count("scene Prototype loaded") > battleLoads; }));
        Frame();  // the next song's set-up
        EXPECT_TRUE(log.Contains("chart charts/w3-c/w3-c-normal.json cannot be read"));
        EXPECT_NE(GameData::battleError.find("cannot be read"), std::string::npos) << "for the menu to show";
        if (menu) {
            EXPECT_TRUE(RunUntilLoaded(InMenu)) << "back to the menu";
        } else {
            ASSERT_TRUE(GameManager::instance);
            Click(scenes::kStartButton);
            RunFor(kSongSeconds + 5);
            EXPECT_FALSE(Gm().gameStarted);
            EXPECT_FALSE(Gm().songInst && Gm().songInst->IsPlaying()) << "no music";
            EXPECT_EQ(Gm().result, "") << "no result";
        }
        EXPECT_EQ(Saved().GetString(progress::WeekKey(4)), "") << "week 4 stays locked";
        EXPECT_EQ(Saved().GetInt(progress::kCoins), coins) << "nothing paid";
        EXPECT_EQ(Saved().GetInt(progress::WeekScoreKey(3)), best);
    }
    std::filesystem::remove_all(broken);
}

// Try again after the lost layout replays the song just played. From week 4 on, a replay after a
// won song steps back over the song number the result moved on; nothing else steps it back (a
// lost battle never moved it, and the week's first song must not become -1).
TEST_F(SceneChanges, ReplaySongReplaysTheRightSong) {
    enum class End { Won, GaveUp, LostWithoutGivingUp };
    struct Case {
        int week, song;
        End end;
        int replayed;
    } const cases[] = {
        {4, 0, End::Won, 0},
        {4, 1, End::Won, 1},
        {4, 0, End::LostWithoutGivingUp, 0},
        {4, 1, End::LostWithoutGivingUp, 1},
        {4, 2, End::GaveUp, 2},
        {4, 2, End::Won, 2},
        {2, 0, End::Won, 1},  // below week 4 the song number stays where the result put it
        {2, 1, End::LostWithoutGivingUp, 1},
        {2, 1, End::GaveUp, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("week " + std::to_string(c.week) + " song " + std::to_string(c.song) + " end " +
                     std::to_string(static_cast<int>(c.end)));
        FreshRun(AdMode::NoFill);
        StartStory(c.week, c.song);
        if (c.end != End::Won) {
            RunOutOfHealth();
            Frame();
            if (c.end == End::GaveUp) {
                Click(scenes::kGiveUpButton);
            } else {
                // No video came; the game runs on as when a video closes without an answer, and
                // the song runs out behind the panel.
                RunFor(6);
                Freeze::Release(FreezeHolder::Revive);
            }
        }
        RunToResult();
        ASSERT_EQ(Gm().result, c.end == End::Won ? "won" : "lost");
        if (c.end != End::Won) {
            EXPECT_TRUE(Shown(Ui().tryAgain));
        }
        Ui().ReplaySong();
        ASSERT_TRUE(RunUntilBattleReloaded());
        EXPECT_EQ(GameData::songID, c.replayed);
        EXPECT_EQ(Gm().songID, c.replayed);
    }
}

// A load held at each quarter of its preparation: the text follows the slider, fraction included,
// and the last text shows 100.
TEST_F(SceneChanges, TheLoadingPanelFollowsTheLoad) {
    static std::atomic<int> released{0};
    released = 0;
    struct ReleaseAll {
        ~ReleaseAll() { released = 100; }
    } releaseAll;
    SceneManager::Register({"Gate", [] { GameObject::Create("GateStub"); }, [] {
                                std::vector<std::function<void()>> steps;
                                for (int i = 0; i < 4; ++i)
                                    steps.push_back([i] {
                                        while (released.load() <= i) std::this_thread::yield();
                                    });
                                return steps;
                            }});
    StartStory(1, 0);
    RunToResult();
    Ui().StartRoutine(Ui().LoadScene("Gate"));
    EXPECT_TRUE(Shown(Ui().loadingPanel));
    Ui().StartRoutine(Ui().LoadScene(scenes::kBattleScene));  // a second press changes nothing

    std::vector<std::string> texts;
    auto text = [&] { return TextOf(Ui().loadingTxt); };
    auto waitFor = [&](const std::string& wanted) {
        return RunUntilLoaded([&] {
            if (!UiManager::instance) return false;
            if (texts.empty() || texts.back() != text()) texts.push_back(text());
            return text() == wanted;
        });
    };
    EXPECT_TRUE(waitFor("Loading 0%"));
    // The float's own digits: 0.9 x 3/4 x 100 is not exactly 67.5 in single precision.
    for (const char* wanted : {"Loading 22.5%", "Loading 45%", "Loading 67.49999%", "Loading 100%"}) {
        ++released;
        EXPECT_TRUE(waitFor(wanted)) << wanted;
    }
    EXPECT_EQ(Ui().slider->Value(), 1.0f);
    EXPECT_EQ(texts, (std::vector<std::string>{"Loading 0%", "Loading 22.5%", "Loading 45%", "Loading 67.49999%",
                                               "Loading 100%"}));
    EXPECT_TRUE(log.Contains("0.225") && log.Contains("0.45")) << "the slider's value is logged";
    ASSERT_TRUE(RunUntilLoaded([] { return Engine::Get().Find("GateStub") != nullptr; }));
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Gate");
}

TEST_F(SceneChanges, TheNextBattlesTracksDecodeOffTheMainThreadBeforeItStarts) {
    StartStory(1, 0);
    const std::thread::id first = face.audio.LoadedOn("w1-a-Inst");
    EXPECT_NE(first, std::thread::id{});
    EXPECT_NE(first, std::this_thread::get_id()) << "the first battle, loaded at once, decodes off the main thread too";
    RunToResult();
    Click(scenes::kNextSongButton);
    ASSERT_TRUE(RunUntilBattleReloaded());
    for (const char* track : {"w1-b-Inst", "w1-b-Voices"}) {
        const std::thread::id on = face.audio.LoadedOn(track);
        EXPECT_NE(on, std::thread::id{}) << track;
        EXPECT_NE(on, std::this_thread::get_id()) << track << " decoded on the loader's thread";
    }
    ASSERT_TRUE(Gm().songInst && Gm().songInst->clip);
    EXPECT_DOUBLE_EQ(Gm().songInst->clip->length, kSongSeconds);
}

}  // namespace
}  // namespace bd::test
