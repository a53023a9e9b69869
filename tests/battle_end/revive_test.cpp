// Running out of health in the real battle scene: the count-down on real time, the revive, giving
// up, and the song's own end after a battle that ended early.
#include <cmath>
#include <map>
#include <vector>

#include "battle/arrow.h"
#include "battle/arrow_controller.h"
#include "battle_end_fixture.h"
#include "data/progress_keys.h"
#include "platform/ad_sdk_sim.h"
#include "platform/audio.h"
#include "scenes/battle_end_parts.h"

namespace bd::test {
namespace {

using Revive = BattleEndTest;

// Empties the health of a battle and checks the freeze that follows: the count-down, the video it
// asks for, and the revive or lost result that comes of it. Two clocks matter: unscaled time goes
// on and drives the count-down, while timeScale 0 and paused audio hold the arrows and the song. A
// test typically empties the health, runs one frame so the panel opens, then lets the video answer
// or gives up. A revive clears outOfHealthBool; a give-up leaves it set. ArrowPositions lists the
// arrows in the scene without those already marked for destruction.
std::vector<Vec3> ArrowPositions() {
    std::vector<Vec3> out;
    for (const auto& r : Engine::Get().Roots())
        if (r->tag == "Arrow" && !r->IsDestroyPending()) out.push_back(r->Position());
    return out;
}

// Not the plain opposite of HudHidden: with some parts on and others off both return false, so a
// half-restored HUD fails either check. Both need a loaded battle, as they go through
// ArrowController::instance.
bool HudShown(UiManager& ui) {
    bool all = ui.scoreBarHolder->ActiveSelf() && ui.controlsHolder->ActiveSelf();
    for (const auto& fixed : ArrowController::instance->controls) all = all && fixed->ActiveSelf();
    return all;
}

bool HudHidden(UiManager& ui) {
    bool none = !ui.scoreBarHolder->ActiveSelf() && !ui.controlsHolder->ActiveSelf();
    for (const auto& fixed : ArrowController::instance->controls) none = none && !fixed->ActiveSelf();
    return none;
}

// Gives false while there is no simulated SDK, so it can be polled at any time.
bool VideoShowing() { return SimulatedAdSdk::Current() && SimulatedAdSdk::Current()->FullScreenShowing(); }

TEST_F(Revive, TheCountDownTicksOnRealSecondsWithTheBattleFrozenThenAsksForAVideo) {
    StartStory(1, 0);
    RunFor(1.0);  // arrows on their way
    RunOutOfHealth();
    Frame();
    ASSERT_TRUE(Ui().outOfHealthBool);
    // Taken before the extra frame below, so the text for 5 is first seen about 0.017 s later. The
    // tolerance of 1.5 frames, 0.025 s, leaves room for that.
    const double start = Time::unscaledTime;
    Frame();  // the first frame on the frozen clock
    // Read after a frame on the frozen clock, because the frame that opened the panel may still
    // have moved the arrows.
    const std::vector<Vec3> arrows = ArrowPositions();
    ASSERT_FALSE(arrows.empty());
    const double songTime = Gm().SongTime();

    std::map<std::string, double> firstSeen;  // text -> seconds after the panel showed
    double videoAt = -1;
    while (Time::unscaledTime - start < 6 && videoAt < 0) {
        // emplace leaves an existing entry alone, so each text keeps the time it was first seen.
        firstSeen.emplace(TextOf(Ui().outOfHealthText), Time::unscaledTime - start);
        if (VideoShowing()) videoAt = Time::unscaledTime - start;
        EXPECT_EQ(Time::timeScale, 0.0f);
        EXPECT_TRUE(Audio::Paused());
        Frame();
    }
    EXPECT_TRUE(Shown(Ui().outOfHealthPanel));
    EXPECT_TRUE(HudHidden(Ui()));
    // A held clock gives back the same number, so song time and arrow height are compared exactly.
    EXPECT_EQ(Gm().SongTime(), songTime) << "the song holds where it was";
    EXPECT_EQ(ArrowPositions().size(), arrows.size());
    EXPECT_EQ(ArrowPositions().front().y, arrows.front().y) << "the arrows hold where they were";
    constexpr double kFrame = 1.0 / 60;
    for (int n = 5; n >= 1; --n) {
        const std::string text = "Video start in .. " + std::to_string(n);
        ASSERT_TRUE(firstSeen.count(text)) << text;
        // The text for 5 is due at 0 s, 4 at 1 s and 1 at 4 s. The video follows at 5 s, with no
        // text for 0 in between.
        EXPECT_NEAR(firstSeen[text], 5 - n, 1.5 * kFrame) << text;
    }
    EXPECT_EQ(firstSeen.size(), 5u) << "no other text";
    EXPECT_NEAR(videoAt, 5, 2.5 * kFrame) << "the video is asked for five real seconds after the panel showed";
    EXPECT_EQ(TextOf(Ui().outOfHealthText), "Video start in .. 1");
}

TEST_F(Revive, APaidVideoRevivesWithFullHealthAndTheNextRunningOutCountsDownAgain) {
    StartStory(1, 0);
    RunFor(1.0);
    RunOutOfHealth();
    Frame();
    const double frozenAt = Gm().SongTime();
    // The limit covers the five seconds of the count-down and then the video itself.
    ASSERT_TRUE(RunUntil([&] { return !Ui().outOfHealthBool; }, 15)) << "the video pays and revives";
    EXPECT_TRUE(log.Contains("Rewarded"));
    EXPECT_EQ(Ui().scoreBar->Value(), 0);
    EXPECT_FALSE(Shown(Ui().outOfHealthPanel));
    EXPECT_TRUE(HudShown(Ui()));
    EXPECT_EQ(Time::timeScale, 1.0f);
    EXPECT_FALSE(Audio::Paused());
    EXPECT_FALSE(Ui().GaveUp());
    Frames(30);
    EXPECT_GT(Gm().SongTime(), frozenAt) << "the song goes on from where it stopped";
    // Thirty frames are half a second of song. Had the song clock run on during the freeze, at
    // least five more seconds would show here.
    EXPECT_NEAR(Gm().SongTime(), frozenAt + 0.5, 0.05);

    // A second time in the same battle: the count must begin at 5 again, not at the 1 where the
    // first one stopped.
    RunOutOfHealth();
    Frame();
    EXPECT_TRUE(Ui().outOfHealthBool);
    EXPECT_EQ(TextOf(Ui().outOfHealthText), "Video start in .. 5");
    EXPECT_EQ(Time::timeScale, 0.0f);
}

TEST_F(Revive, GivingUpDuringTheCountDownStopsItAndLosesTheBattle) {
    StartStory(1, 0);
    RunOutOfHealth();
    Frame();
    // After two seconds 5 and 4 have each had their second, and 3 is showing.
    RunFor(2);
    Click(scenes::kGiveUpButton);
    const std::string stoppedAt = TextOf(Ui().outOfHealthText);
    EXPECT_EQ(stoppedAt, "Video start in .. 3");
    EXPECT_TRUE(log.Contains("Game over from ui"));
    EXPECT_TRUE(Ui().GaveUp());
    EXPECT_TRUE(Ui().outOfHealthBool) << "it stays: the result shows the lost layout";
    EXPECT_FALSE(Shown(Ui().outOfHealthPanel));
    EXPECT_EQ(Time::timeScale, 1.0f);
    EXPECT_FALSE(Audio::Paused());
    RunToResult();
    // Longer than the three seconds that were left, so a count-down still running would have
    // changed the text and asked for its video by now.
    RunFor(6);
    EXPECT_EQ(TextOf(Ui().outOfHealthText), stoppedAt) << "the count-down stopped at the give-up";
    EXPECT_FALSE(log.Contains("showing a rewarded video")) << "no video after a give-up";
    EXPECT_EQ(Gm().result, "lost");
    EXPECT_TRUE(Shown(Ui().youLose) && Shown(Ui().tryAgain) && Shown(Ui().toHome));
}

// However the revive's video ends without paying, the battle is lost. With no video at all it
// stays frozen until the player gives up: the panel says there is no video, and Enter (which does
// nothing while the count-down runs) gives up.
TEST_F(Revive, AVideoThatDoesNotPayOrNeverComes) {
    struct Case {
        AdMode mode;
        bool needsGiveUp;
    } const cases[] = {{AdMode::Skip, false}, {AdMode::Fail, false}, {AdMode::NoFill, true}};
    auto enter = [&] {
        // A frame runs after each event, so the press and the release are handled in separate
        // updates.
        for (auto kind : {InputEvent::Kind::ActionDown, InputEvent::Kind::ActionUp}) {
            InputEvent e;
            e.kind = kind;
            e.name = "submit";
            Engine::Get().PushEvent(std::move(e));
            Frame();
        }
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        FreshRun(c.mode);
        StartStory(1, 0);
        RunOutOfHealth();
        Frame();
        RunFor(2);
        enter();
        EXPECT_FALSE(Ui().GaveUp()) << "Enter gives nothing up while a video may come";
        EXPECT_EQ(TextOf(Ui().noVideoText), "");
        // With the two seconds before, this is well past the count-down and leaves time for a
        // video to close, so the checks below see the outcome.
        RunFor(10);
        if (c.needsGiveUp) {
            EXPECT_FALSE(Gm().battleOver);
            EXPECT_TRUE(Shown(Ui().outOfHealthPanel));
            EXPECT_EQ(Time::timeScale, 0.0f);
            EXPECT_TRUE(Audio::Paused());
            EXPECT_EQ(TextOf(Ui().outOfHealthText), "Video start in .. 1");
            EXPECT_EQ(TextOf(Ui().noVideoText), "No video available. Give up to go on.");
            // The key that did nothing during the count-down now gives up. Without it the battle
            // would stay frozen and reach no result.
            enter();
        } else {
            EXPECT_EQ(TextOf(Ui().noVideoText), "") << "a video was shown";
        }
        RunToResult();
        EXPECT_EQ(Gm().result, "lost");
        EXPECT_TRUE(Ui().GaveUp());
        EXPECT_EQ(Time::timeScale, 1.0f);
        EXPECT_FALSE(Audio::Paused());
    }
}

TEST_F(Revive, AnAnswerThatComesAfterAGiveUpDoesNotReviveALostBattle) {
    StartStory(1, 0);
    RunOutOfHealth();
    Frame();
    ASSERT_TRUE(RunUntil(VideoShowing, 7));
    // The give-up while the video's card is up (no tap reaches the panel under the card).
    Ui().GameOver();
    // The payment arrives after the give-up. A revive would clear outOfHealthBool and bring back
    // the score bar, so both are checked below.
    ASSERT_TRUE(RunUntil([&] { return log.Contains("Rewarded"); }, 10)) << "the video answers";
    RunToResult();
    EXPECT_TRUE(Ui().outOfHealthBool);
    EXPECT_EQ(Gm().result, "lost");
    EXPECT_FALSE(Shown(Ui().scoreBarHolder));
}

TEST_F(Revive, NoCountDownBeforeTheBattleStartsOrOnceTheSongHasEnded) {
    GameData::weekID = 1;
    // The battle is loaded but its music has not been started, so the empty health must have no
    // effect.
    LoadBattle();
    RunOutOfHealth();
    Frames(10);
    EXPECT_FALSE(Ui().outOfHealthBool);
    StartMusic();
    // Moves the bar off the value that running out left, since a count-down would freeze the song
    // before its end.
    Ui().scoreBar->SetValue(100);
    ASSERT_TRUE(RunUntil([&] { return Gm().songEnds; }));
    RunOutOfHealth();
    Frames(10);
    EXPECT_FALSE(Ui().outOfHealthBool);
    EXPECT_EQ(Time::timeScale, 1.0f);
}

// After an early end the song's own end still comes: from then on the battle ends again every
// frame, and each of those results ends at once.
TEST_F(Revive, TheSongsEndAfterAnEarlyEndLeavesTheResultAsItWas) {
    StartStory(1, 0);
    RunFor(0.5);
    RunOutOfHealth();
    Frame();
    Click(scenes::kGiveUpButton);
    RunToResult();
    // The lost battle has already been paid, so a second payment by a later end would change this
    // sum.
    const int coins = Saved().GetInt(progress::kCoins);
    ASSERT_FALSE(Gm().songEnds);
    ASSERT_TRUE(RunUntil([&] { return Gm().songEnds; }, kSongSeconds + 2)) << "the song's end timer still runs";
    // When a battle ends with its song, the result clears songEnds. Here the result came earlier,
    // so the flag must hold through two seconds of frames.
    for (int i = 0; i < 120; ++i) {
        Frame();
        ASSERT_TRUE(Gm().songEnds) << "it stays true: nothing clears it any more";
    }
    EXPECT_FALSE(SimulatedAdSdk::Current()->BannerVisible()) << "each frame's end hides the banner";
    // One result writes this line twice, so a higher count would mean that another result had run.
    EXPECT_EQ(log.Count("week score: "), 2) << "one result only";
    EXPECT_EQ(Saved().GetInt(progress::kCoins), coins);
    EXPECT_TRUE(Shown(Ui().gameOverPanel));
    EXPECT_EQ(Gm().result, "lost");
}

}  // namespace
}  // namespace bd::test

namespace bd::test {
namespace {

TEST_F(Revive, ThePauseKeyCannotUnfreezeTheCountDown) {
    StartStory(1, 0);
    RunFor(1.0);
    RunOutOfHealth();
    Frame();
    ASSERT_TRUE(Ui().outOfHealthBool);
    // Pause and resume (the same key) while the count-down holds the battle.
    for (int i = 0; i < 2; ++i) {
        // Each round is a full press. The second, as a resume, would set timeScale back to 1 if
        // the pause key could lift the count-down's freeze.
        for (auto kind : {InputEvent::Kind::ActionDown, InputEvent::Kind::ActionUp}) {
            InputEvent e;
            e.kind = kind;
            e.name = "pause";
            Engine::Get().PushEvent(e);
            Frame();
        }
    }
    EXPECT_EQ(Time::timeScale, 0.0f);
    EXPECT_TRUE(Audio::Paused());
    EXPECT_FALSE(Shown(Ui().pausePanel));
}

TEST_F(Revive, APauseKeyHeldAsTheHealthRunsOutOpensNoPausePanelWhenLetGo) {
    StartStory(1, 0);
    RunFor(1.0);
    auto key = [](InputEvent::Kind kind) {
        InputEvent e;
        e.kind = kind;
        e.name = "pause";
        Engine::Get().PushEvent(e);
    };
    key(InputEvent::Kind::ActionDown);  // the pause button is shown and pressed
    Frame();
    RunOutOfHealth();
    Frame();
    ASSERT_TRUE(Ui().outOfHealthBool) << "the pause button went with the HUD";
    // The press began on a visible button and ends after the HUD was hidden, so the release must
    // not count as a click on it.
    key(InputEvent::Kind::ActionUp);
    Frame();
    EXPECT_FALSE(Shown(Ui().pausePanel)) << "the key's release clicks no hidden button";
    RunFor(6);  // the count-down ends; there is no video to ask for, and the panel says so
    EXPECT_FALSE(Shown(Ui().pausePanel));
}

}  // namespace
}  // namespace bd::test
