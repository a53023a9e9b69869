// The HUD: the health bar's range, the out-of-health check, showing the playing HUD, and pause
// holding arrows, note timers and music together.
#include "ads/banner_ad_manager.h"
#include "battle_fixture.h"
#include "platform/ad_sdk_sim.h"
#include "data/player_settings.h"
#include "platform/camera.h"
#include "platform/store.h"
#include "scenes/battle_scene.h"
#include "scenes/battle_templates.h"
#include "scenes/lane_geometry.h"

namespace bd::test {
namespace {

using Hud = BattleTest;

// Log lines that are exactly `text` (the revive count-down logs each number on a line).
int Lines(const Log::Capture& log, const std::string& text) {
    int n = 0;
    for (const std::string& l : log.Lines()) n += l == text;
    return n;
}

TEST_F(Hud, OutOfHealthStartsOnceWhenTheBarReaches200WhileTheBattleRuns) {
    Load({{6000, 0}}, 10);
    Ui().scoreBar->SetValue(250);
    Frames(5);
    EXPECT_FALSE(Ui().outOfHealthBool) << "not before the battle has started";
    Ui().scoreBar->SetValue(100);
    StartAndWaitForMusic();
    log.Clear();
    Ui().scoreBar->SetValue(199);
    Frames(5);
    EXPECT_FALSE(Ui().outOfHealthBool);
    Ui().TakeDamage(1);
    Frame();
    EXPECT_TRUE(Ui().outOfHealthBool);
    EXPECT_FALSE(Ui().controlsHolder->ActiveSelf()) << "the playing HUD hides";
    Frames(90);
    EXPECT_EQ(Lines(log, "5"), 1) << "one count-down, not one a frame";
    EXPECT_EQ(Lines(log, "4"), 1);
}

TEST_F(Hud, NothingStartsOnceTheSongHasEnded) {
    Load({}, 2);
    StartAndWaitForMusic();
    ASSERT_TRUE(RunUntil([&] { return Gm().songEnds; }, 300));
    log.Clear();
    Ui().scoreBar->SetValue(250);
    Frames(120);
    EXPECT_FALSE(Ui().outOfHealthBool);
    EXPECT_EQ(Lines(log, "5"), 0);
}

TEST_F(Hud, HealthBarKeepsItsValueWithinZeroTo200) {
    Load({{6000, 0}});
    EXPECT_EQ(Health(), 100) << "it starts in the middle";
    struct Step {
        float from;
        bool hit;
        float to;
    } steps[] = {{0, true, 0}, {4, true, 0}, {200, false, 200}, {198, false, 200}, {100, true, 93}, {100, false, 103}};
    for (const Step& s : steps) {
        Ui().scoreBar->SetValue(s.from);
        if (s.hit) Ui().AddScore(7);
        else Ui().TakeDamage(3);
        EXPECT_EQ(Health(), s.to) << s.from << (s.hit ? " - 7" : " + 3");
    }
}

// The lane buttons sit split between the thumbs where the screen is wide (every phone held
// sideways) and together in the middle elsewhere, unless the player chose on the settings page;
// split, a tap on a button still presses its lane.
TEST_F(Hud, TheLaneButtonsSplitBetweenTheThumbsOnWideScreensOrAsThePlayerChose) {
    struct Case {
        const char* what;
        const char* stored;
        float aspect;
        bool split;
    };
    const Case cases[] = {
        {"16:9, no choice", "", 16.0f / 9, false},
        {"19.5:9 phone, no choice", "", 19.5f / 9, true},
        {"4:3 tablet, no choice", "", 4.0f / 3, false},
        {"phone, together chosen", "together", 19.5f / 9, false},
        {"16:9, split chosen", "split", 16.0f / 9, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Store::Instance().SetString(settings::kLaneButtons, c.stored);
        Screen::aspect = c.aspect;
        Load({{6000, 0}}, 10);
        StartAndWaitForMusic();
        for (int lane = 0; lane < 4; ++lane) {
            const GameObject* b = Engine::Get().Find(std::string(scenes::kLaneNames[lane]) + "Button");
            ASSERT_TRUE(b);
            EXPECT_FLOAT_EQ(WidgetRect(*b).Center().x, scenes::LaneButtonX(lane, c.split)) << "lane " << lane;
        }
        const float before = Ui().scoreBar->Value();
        const GameObject* right = Engine::Get().Find("rightButton");
        for (auto kind : {InputEvent::Kind::PointerDown, InputEvent::Kind::PointerUp}) {
            InputEvent e;
            e.kind = kind;
            e.position = WidgetRect(*right).Center();
            Engine::Get().PushEvent(e);
        }
        Frame();
        EXPECT_EQ(Ui().scoreBar->Value(), before + 3) << "an empty press of the right lane";
    }
    Screen::aspect = 16.0f / 9;
}

TEST_F(Hud, DisplayPrototypeUiHidesAndShowsBarButtonsAndTheFourFixedArrows) {
    Load({{6000, 0}});
    auto shown = [&] {
        int n = Ui().scoreBarHolder->ActiveSelf() + Ui().controlsHolder->ActiveSelf();
        for (const auto& f : Spawner().controls) n += f->ActiveSelf();
        return n;
    };
    EXPECT_EQ(shown(), 0) << "hidden until the count-down ends";
    Ui().DisplayPrototypeUI(true);
    EXPECT_EQ(shown(), 6);
    Ui().DisplayPrototypeUI(false);
    EXPECT_EQ(shown(), 0);
}

TEST_F(Hud, PauseHoldsArrowsNoteTimersAndMusicTogetherAndResumesInStep) {
    Load({{3000, 0}, {4000, 1}, {4100, 2, 0, false}}, 8);
    StartAndWaitForMusic();
    ASSERT_TRUE(RunUntil([&] { return Gm().SongTime() >= 2.0; }, 200));
    ASSERT_EQ(Arrows().size(), 1u);
    Action(InputEvent::Kind::ActionDown, "pause");
    Action(InputEvent::Kind::ActionUp, "pause");  // a click of the pause button
    EXPECT_TRUE(Ui().pausePanel->ActiveSelf());
    EXPECT_EQ(Time::timeScale, 0.0f);
    Frame();
    const float y = Arrows()[0]->Owner()->Position().y;
    const double voice = Voices().Time(), song = Gm().SongTime();
    Frames(300);  // five seconds: past the second note's spawn and the opponent's note
    EXPECT_EQ(Arrows().size(), 1u) << "no arrow made while paused";
    EXPECT_EQ(Arrows()[0]->Owner()->Position().y, y);
    EXPECT_EQ(Voices().Time(), voice);
    EXPECT_EQ(Gm().SongTime(), song);
    EXPECT_FALSE(Gm().player2Anim->GetBool("NoteUpConfirmed"));

    Action(InputEvent::Kind::ActionDown, "pause");  // the resume button comes first while shown
    Action(InputEvent::Kind::ActionUp, "pause");
    EXPECT_FALSE(Ui().pausePanel->ActiveSelf());
    EXPECT_EQ(Time::timeScale, 1.0f);
    // The music and the notes go on from the same point: each arrow still meets the beat.
    for (auto [lane, at] : {std::pair{0, 3.0}, std::pair{1, 4.0}}) {
        ASSERT_TRUE(WaitForArrowAt(lane, 0));
        EXPECT_NEAR(Voices().Time(), at, 0.5 / 60 + 1e-6) << "lane " << lane;
    }
    EXPECT_TRUE(RunUntil([&] { return Gm().player2Anim->GetBool("NoteUpConfirmed"); }, 60));
    EXPECT_NEAR(Voices().Time(), 4.1, 1.0 / 60 + 1e-6);
}

// While the pause panel shows, nothing under it plays: a lane's key, a tap on its button, a script's
// click of it, or a tap anywhere else off the panel's own buttons. An arrow sitting on its fixed
// arrow is not rated again and again, and empty presses cannot run the player out of health
// behind the panel. Enter, the panel's default, resumes.
TEST_F(Hud, ThePausePanelTakesEveryInputWhileItShowsAndEnterResumes) {
    Load({{3000, 2}}, 8);
    StartAndWaitForMusic();
    ASSERT_TRUE(WaitForArrowAt(2, 0)) << "the arrow sits on its fixed arrow";
    Action(InputEvent::Kind::ActionDown, "pause");
    Action(InputEvent::Kind::ActionUp, "pause");
    ASSERT_TRUE(Ui().pausePanel->ActiveSelf());
    const Vec2 upButton = WidgetRect(*Engine::Get().Find("upButton")).Center();
    const Vec2 offThePanel{1200, 650};
    struct Input {
        const char* what;
        std::vector<InputEvent> events;
    };
    auto pointer = [](Vec2 at) {
        InputEvent down, up;
        down.kind = InputEvent::Kind::PointerDown;
        up.kind = InputEvent::Kind::PointerUp;
        down.position = up.position = at;
        return std::vector<InputEvent>{down, up};
    };
    auto named = [](InputEvent::Kind kind, const char* name) {
        InputEvent e;
        e.kind = kind;
        e.name = name;
        return e;
    };
    const std::vector<Input> inputs = {
        {"the lane's key", {named(InputEvent::Kind::ActionDown, "up"), named(InputEvent::Kind::ActionUp, "up")}},
        {"a tap on the lane button", pointer(upButton)},
        {"a script's click of the lane button", {named(InputEvent::Kind::ClickNamed, "upButton")}},
        {"a tap off the panel", pointer(offThePanel)},
    };
    const float health = Health();
    for (const Input& input : inputs) {
        SCOPED_TRACE(input.what);
        for (int i = 0; i < 40; ++i)
            for (const InputEvent& e : input.events) Engine::Get().PushEvent(e);
        Frames(2);
        EXPECT_EQ(GameData::sick + GameData::good + GameData::combo + GameData::bad, 0);
        EXPECT_EQ(Health(), health) << "neither a hit nor an empty press";
        EXPECT_FALSE(Ui().outOfHealthBool);
        EXPECT_TRUE(Ui().pausePanel->ActiveSelf());
        EXPECT_EQ(Time::timeScale, 0.0f);
    }
    Action(InputEvent::Kind::ActionDown, "submit");
    Action(InputEvent::Kind::ActionUp, "submit");
    EXPECT_FALSE(Ui().pausePanel->ActiveSelf()) << "Enter resumes";
    EXPECT_EQ(Time::timeScale, 1.0f);
    Press(2);
    EXPECT_EQ(GameData::sick, 1) << "once resumed, the lane plays again";
}

// The pause panel's own click is heard while the game stands still: it plays through the global
// pause to its end, while the song's tracks and the battle's own sounds hold where they are (one
// started under the pause waits for the resume at its first sample).
TEST_F(Hud, ThePausesClickPlaysThroughThePauseWhileTheSongAndTheBattlesSoundsHold) {
    Load({{6000, 0}}, 10);
    StartAndWaitForMusic();
    auto source = [](const char* name) -> AudioSource* {
        for (Sound& s : AudioManager::instance->sounds)
            if (s.name == name) return s.audioSource.Get();
        return nullptr;
    };
    Action(InputEvent::Kind::ActionDown, "pause");
    Action(InputEvent::Kind::ActionUp, "pause");
    ASSERT_TRUE(Ui().pausePanel->ActiveSelf());
    ASSERT_TRUE(Audio::Paused());
    AudioSource* click = source("Cancel-Menu");
    ASSERT_TRUE(click && click->IsPlaying());
    AudioManager::instance->Play("Intro1");
    AudioSource* intro = source("Intro1");
    ASSERT_TRUE(intro);
    const double voice = Voices().Time(), inst = Gm().songInst->Time();
    Frames(15);
    EXPECT_GT(click->Time(), 0.2) << "the click goes on under the pause";
    ASSERT_TRUE(RunUntil([&] { return !click->IsPlaying(); }, 60)) << "and ends while the game is still paused";
    EXPECT_TRUE(Audio::Paused());
    EXPECT_EQ(Voices().Time(), voice);
    EXPECT_EQ(Gm().songInst->Time(), inst);
    EXPECT_TRUE(intro->IsPlaying());
    EXPECT_EQ(intro->Time(), 0) << "a battle sound started under the pause waits for its end";

    Action(InputEvent::Kind::ActionDown, "pause");
    Action(InputEvent::Kind::ActionUp, "pause");
    ASSERT_FALSE(Audio::Paused());
    EXPECT_TRUE(click->IsPlaying()) << "the resume's click";
    Frames(5);
    EXPECT_GT(intro->Time(), 0);
    EXPECT_GT(Voices().Time(), voice);
}

// A notification, another app or a locked screen mid-song: the battle pauses with its panel and
// the music holds; coming back leaves it paused (the player resumes when ready), and then the
// notes and the music go on in step, with no miss charged for the time away. Before the start
// panel's tap nothing pauses.
TEST_F(Hud, LeavingTheGameMidSongPausesItAndTheMusicHoldsUntilThePlayerResumes) {
    Load({{3000, 0}, {4000, 1}}, 8);
    Action(InputEvent::Kind::FocusLost, "");
    EXPECT_FALSE(Ui().pausePanel->ActiveSelf()) << "before the start there is nothing to pause";
    Action(InputEvent::Kind::FocusGained, "");
    StartAndWaitForMusic();
    ASSERT_TRUE(RunUntil([&] { return Gm().SongTime() >= 2.0; }, 200));
    const float health = Ui().scoreBar->Value();
    Action(InputEvent::Kind::FocusLost, "");
    EXPECT_TRUE(Ui().pausePanel->ActiveSelf());
    EXPECT_EQ(Time::timeScale, 0.0f);
    EXPECT_TRUE(Audio::Paused());
    EXPECT_FALSE(Engine::Get().Focused());
    const double voice = Voices().Time(), song = Gm().SongTime();
    Frames(600);  // ten seconds away: past both notes
    Action(InputEvent::Kind::FocusGained, "");
    Frames(60);
    EXPECT_TRUE(Ui().pausePanel->ActiveSelf()) << "back: the panel waits for the player";
    EXPECT_TRUE(Audio::Paused());
    EXPECT_EQ(Voices().Time(), voice);
    EXPECT_EQ(Gm().SongTime(), song);
    EXPECT_EQ(Ui().scoreBar->Value(), health) << "no miss for the time away";

    Action(InputEvent::Kind::ActionDown, "pause");  // the panel's resume
    Action(InputEvent::Kind::ActionUp, "pause");
    EXPECT_FALSE(Ui().pausePanel->ActiveSelf());
    EXPECT_FALSE(Audio::Paused());
    for (auto [lane, at] : {std::pair{0, 3.0}, std::pair{1, 4.0}}) {
        ASSERT_TRUE(WaitForArrowAt(lane, 0));
        EXPECT_NEAR(Voices().Time(), at, 0.5 / 60 + 1e-6) << "lane " << lane;
    }

    // Away again while already paused by the player: still one pause, resumed by one tap.
    Ui().PauseBtnClicked();
    Action(InputEvent::Kind::FocusLost, "");
    Action(InputEvent::Kind::FocusGained, "");
    Ui().ResumeBtnClicked();
    Frame();
    EXPECT_EQ(Time::timeScale, 1.0f);
    EXPECT_FALSE(Audio::Paused());
}

// However the bar gets to 200 while the pause panel shows, the revive count-down waits for the
// resume: it never hides the HUD under the panel, and its end never lets the song run behind it.
TEST_F(Hud, RunningOutOfHealthWhilePausedWaitsForTheResume) {
    Load({{6000, 0}}, 10);
    StartAndWaitForMusic();
    Ui().PauseBtnClicked();
    Ui().scoreBar->SetValue(200);
    Frames(30);
    EXPECT_FALSE(Ui().outOfHealthBool);
    EXPECT_TRUE(Ui().controlsHolder->ActiveSelf());
    Ui().ResumeBtnClicked();
    Frame();
    EXPECT_TRUE(Ui().outOfHealthBool) << "the check runs again once the game does";
    EXPECT_EQ(Time::timeScale, 0.0f) << "now the count-down holds the game";
}

TEST_F(Hud, StartControlShowsTheBannerAndHidesThePanelBeforeTheFirstCountDownSound) {
    Load({{6000, 0}});
    ASSERT_TRUE(RunUntil([] { return SimulatedAdSdk::Current() && SimulatedAdSdk::Current()->BannerVisible(); }, 300))
        << "the scene's banner loads and shows";
    ASSERT_TRUE(BannerAdManager::Instance);
    BannerAdManager::Instance->HideBannerAd();
    Frame();
    ASSERT_FALSE(SimulatedAdSdk::Current()->BannerVisible());
    ClickStart();  // the click's handlers run in this frame's input step
    Sound* intro = nullptr;
    for (Sound& s : AudioManager::instance->sounds)
        if (s.name == "Intro1") intro = &s;
    ASSERT_TRUE(intro && intro->audioSource);
    EXPECT_TRUE(intro->audioSource->IsPlaying());
    EXPECT_TRUE(SimulatedAdSdk::Current()->BannerVisible());
    EXPECT_FALSE(Engine::Get().Find("StartPanel"));
}

}  // namespace
}  // namespace bd::test
