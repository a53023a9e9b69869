// The lanes' look (colours, or shapes too) and the first-play hints: when to tap (with the start panel), holds (the first hold on screen) and
// the health bar (the first health lost); each freezes the battle until a tap dismisses it, is
// kept as seen and never comes again, until the settings page's "Show again"; a run driven by a
// script or autoplay shows none.
#include <gtest/gtest.h>

#include "battle_fixture.h"
#include "data/player_settings.h"
#include "platform/freeze.h"
#include "platform/input.h"

namespace bd::test {
namespace {

class Hints : public BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        UiManager::hintsAllowed = true;
    }
    void TearDown() override {
        UiManager::hintsAllowed = false;
        SetTouchScreen(false);
        BattleTest::TearDown();
    }
    bool HintUp() { return Ui().hintPanel && Ui().hintPanel->ActiveInHierarchy(); }
    std::string HintTitle() { return Ui().hintTitle->text; }
    // Dismisses the hint shown with Enter, as a player's tap or key would.
    void Dismiss() {
        Action(InputEvent::Kind::ActionDown, "submit");
        Action(InputEvent::Kind::ActionUp, "submit");
    }
    // A chart with a tap at 2 s and a hold at 4 s.
    std::vector<ChartNote> Chart() { return {{2000, 1, 0}, {4000, 2, 600}}; }
};

TEST_F(Hints, EachHintFreezesTheBattleUntilATapAndIsNeverShownAgainUntilAskedFor) {
    Load(Chart());
    ASSERT_TRUE(RunUntil([&] { return HintUp(); }, 10));
    EXPECT_EQ(HintTitle(), "When to tap");
    EXPECT_NE(Ui().hintText->text.find("press a lane's key"), std::string::npos) << "keyboard words without a touch screen";
    EXPECT_TRUE(Freeze::Holds(FreezeHolder::Hint));
    ClickStart();
    Frames(30);
    EXPECT_FALSE(Gm().gameStarted) << "the start control under the hint takes no tap";
    Dismiss();
    EXPECT_FALSE(HintUp());
    EXPECT_FALSE(Freeze::Holds(FreezeHolder::Hint));
    EXPECT_TRUE(settings::HintSeen(settings::Hint::Tap));

    StartAndWaitForMusic();
    // The first health lost: a press on an empty lane.
    Press(0);
    Release(0);
    ASSERT_TRUE(RunUntil([&] { return HintUp(); }, 60));
    EXPECT_EQ(HintTitle(), "Your health");
    const double heard = Voices().Time();
    const double songTime = Time::time;
    Frames(60);
    EXPECT_EQ(Voices().Time(), heard) << "the song holds while the hint shows";
    EXPECT_EQ(Time::time, songTime);
    Dismiss();
    EXPECT_TRUE(settings::HintSeen(settings::Hint::Health));

    ASSERT_TRUE(RunUntil([&] { return HintUp(); }, 600)) << "the hold's hint";
    EXPECT_EQ(HintTitle(), "Hold it");
    bool holdOnScreen = false;
    for (Arrow* a : Arrows()) holdOnScreen |= LaneOf(*a) == 2;
    EXPECT_TRUE(holdOnScreen) << "the hold it speaks of is on screen";
    Dismiss();
    EXPECT_TRUE(settings::HintSeen(settings::Hint::Hold));
    EXPECT_EQ(log.Count("hint: "), 6) << "three shown, three dismissed";

    // The next battle: none of them again; once asked for, they come back.
    Load(Chart());
    Frames(10);
    EXPECT_FALSE(HintUp());
    settings::ShowHintsAgain();
    Load(Chart());
    ASSERT_TRUE(RunUntil([&] { return HintUp(); }, 10));
    EXPECT_EQ(HintTitle(), "When to tap");
}

TEST_F(Hints, OnATouchScreenTheyTalkOfTapsAndARunWithoutAPlayerShowsNone) {
    SetTouchScreen(true);
    Load(Chart());
    ASSERT_TRUE(RunUntil([&] { return HintUp(); }, 10));
    EXPECT_NE(Ui().hintText->text.find("tap a lane's pad"), std::string::npos);
    EXPECT_NE(Ui().hintText->text.find("Tap to go on"), std::string::npos);

    UiManager::hintsAllowed = false;
    settings::ShowHintsAgain();
    Load(Chart());
    Frames(10);
    EXPECT_FALSE(HintUp());
    EXPECT_FALSE(Freeze::Holds(FreezeHolder::Hint));
}

}  // namespace
}  // namespace bd::test

namespace bd::test {
namespace {

class LaneLook : public BattleTest {
protected:
    // The pictures the battle shows for lane 1: its pad, its fixed arrow and a rising arrow.
    std::vector<std::string> DownLanePictures() {
        std::vector<std::string> out;
        out.push_back(Engine::Get().Find("downButton")->GetComponent<Image>()->sprite);
        out.push_back(Spawner().controls[1]->GetComponent<SpriteRenderer>()->sprite);
        for (Arrow* a : Arrows())
            if (LaneOf(*a) == 1) out.push_back(a->Owner()->GetComponent<SpriteRenderer>()->sprite);
        return out;
    }
};

TEST_F(LaneLook, WithShapesEveryLanePictureIsItsShapedCopy) {
    for (bool shapes : {false, true}) {
        SCOPED_TRACE(shapes ? "shapes" : "colours");
        settings::SetLaneShapes(shapes);
        Load({{1800, 1, 0}});
        StartAndWaitForMusic();
        ASSERT_TRUE(RunUntil([&] { return !Arrows().empty(); }, 600));
        const std::vector<std::string> expected =
            shapes ? std::vector<std::string>{"shaped-button-lane-down", "shaped-fixed-arrow-down-idle", "shaped-arrow-down"}
                   : std::vector<std::string>{"button-lane-down", "fixed-arrow-down-idle", "arrow-down"};
        EXPECT_EQ(DownLanePictures(), expected);
    }
}

}  // namespace
}  // namespace bd::test
