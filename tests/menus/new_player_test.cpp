// A new player's first run, headless, from an empty data folder, through the real scenes and the
// shipped content: consent, title, menu, a dialogue week bought with coins, its first song's
// dialogue read line by line, the battle (given up after a few hits), the result and home; then a
// second start.
#include <gtest/gtest.h>

#include "app/autoplay.h"
#include "battle/game_manager.h"
#include "data/game_data.h"
#include "data/progress_keys.h"
#include "hud/ui_manager.h"
#include "platform/resources.h"
#include "platform/scene.h"
#include "scenes/battle_dialogue.h"
#include "scenes/battle_end_parts.h"
#include "scenes/battle_scene.h"
#include "scenes/consent_scene.h"
#include "scenes/main_menu_scene.h"
#include "scenes/splash_scene.h"
#include "startup_fixture.h"

namespace bd::test {
namespace {

class NewPlayer : public StartupTest {
protected:
    void SetUp() override {
        StartupTest::SetUp();
        scenes::RegisterBattleScene();
        scenes::RegisterMainMenuScene();
        scenes::RegisterSplashScene();
        scenes::RegisterConsentScene();
    }
    void TearDown() override {
        SceneManager::ClearRegistry();
        StartupTest::TearDown();
    }
    static std::vector<std::string> ShippedLines(int week, int song) {
        auto text = Resources::LoadText("dialogue/week" + std::to_string(week) + "/song" + std::to_string(song));
        std::vector<std::string> lines;
        if (!text) return lines;
        size_t start = 0;
        while (start < text->size()) {
            const size_t end = text->find('\n', start);
            lines.push_back(text->substr(start, end - start));
            if (end == std::string::npos) break;
            start = end + 1;
        }
        return lines;
    }
};

TEST_F(NewPlayer, FirstRunFromAnEmptyDataFolderToAWeekSixBattleAndHomeThenASecondStartGoesToTheTitle) {
    ASSERT_FALSE(std::filesystem::exists(storeDir / "progress.db")) << "an empty data folder";
    StartGame();
    Frame();
    ASSERT_EQ(Scene(), scenes::kConsentScene);
    ASSERT_TRUE(Shown(scenes::kConsentPanel));

    ASSERT_TRUE(ClickWhenClickable(scenes::kAgreeButton));
    ASSERT_TRUE(RunUntil([&] { return Scene() == scenes::kSplashScene; }, 3));
    EXPECT_EQ(Saved().GetString(progress::WeekKey(0)), "unlocked");
    ASSERT_TRUE(ClickWhenClickable(scenes::kTitleStartButton));
    ASSERT_TRUE(RunUntilLoaded([&] { return Scene() == scenes::kMenuScene; }));

    // Coins for week 6, put in the store as if earned; the menu reads them when its page opens.
    Saved().SetInt(progress::kCoins, 40000);
    ASSERT_TRUE(ClickWhenClickable(scenes::kStoryModeButton));
    for (int i = 0; i < 6; ++i) ASSERT_TRUE(ClickWhenClickable(scenes::kNextWeekButton));
    ASSERT_EQ(GameData::weekID, 6);
    ASSERT_TRUE(ClickWhenClickable(scenes::kUnlockButton));
    EXPECT_EQ(Saved().GetString(progress::WeekKey(6)), "unlocked");
    EXPECT_LT(Saved().GetInt(progress::kCoins), 40000);
    ASSERT_TRUE(ClickWhenClickable(scenes::kStartWeekButton));
    ASSERT_TRUE(RunUntilLoaded([&] { return Scene() == scenes::kBattleScene && GameManager::instance; }));

    // The dialogue of week 6's first song: every line typed to its end, then a tap.
    const std::vector<std::string> lines = ShippedLines(6, 0);
    ASSERT_EQ(lines.size(), 16u);
    for (size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE("line " + std::to_string(i));
        ASSERT_TRUE(Shown(scenes::kDialogueRoot));
        const int before = Plays("Pixel-Text");
        ASSERT_TRUE(RunUntil([&] { return UiManager::instance->dialogueText->text == lines[i]; }, 400));
        Frame();
        EXPECT_EQ(UiManager::instance->dialogueText->text, lines[i]) << "the whole line stays";
        EXPECT_GE(Plays("Pixel-Text") - before, static_cast<int>(lines[i].size()) - 1);
        EXPECT_FALSE(Shown("StartPanel"));
        ASSERT_TRUE(ClickWhenClickable(scenes::kContinueButton));
    }
    EXPECT_FALSE(Shown(scenes::kDialogueRoot));

    // The battle: the player hits the first notes, then stops, runs out of health and gives up;
    // the result panel of a lost battle leads home.
    ASSERT_TRUE(ClickWhenClickable(scenes::kStartButton));
    Autoplay autoplay;
    ASSERT_TRUE(RunUntilLoaded([&] {
        if (GameData::sick < 5) autoplay.AfterFrame();
        return Engine::Get().Clickable(scenes::kGiveUpButton);
    }, 120));
    EXPECT_GE(GameData::sick, 5);
    Click(scenes::kGiveUpButton);
    ASSERT_TRUE(RunUntilLoaded([&] { return GameManager::instance && GameManager::instance->battleOver; }));
    EXPECT_EQ(GameManager::instance->result, "lost");
    EXPECT_GT(Saved().GetInt(progress::WeekScoreKey(6)), 0) << "the best score of the week is kept";
    ASSERT_TRUE(ClickWhenClickable(scenes::kHomeButton));
    ASSERT_TRUE(RunUntilLoaded([&] { return Scene() == scenes::kMenuScene; }));

    // The program's next start: no consent panel, the title on the third frame.
    StartGame();
    Frames(2);
    EXPECT_FALSE(Shown(scenes::kConsentPanel));
    EXPECT_EQ(Scene(), scenes::kConsentScene);
    Frame();
    EXPECT_EQ(Scene(), scenes::kSplashScene);
}

}  // namespace
}  // namespace bd::test
