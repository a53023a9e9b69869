// Every screen of the menu in the game's look, painted with the game's pictures as a player sees
// it at 1280 x 720 and on a 2340 x 1080 phone: captions and titles in the lettering, nothing
// drawn out of its panel or button, no picture missing (support/look_check.h).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "data/game_data.h"
#include "data/progress_keys.h"
#include "data/roster.h"
#include "menu_fixture.h"
#include "scenes/main_menu_scene.h"
#include "scenes/main_menu_settings.h"
#include "support/fake_fetcher.h"
#include "support/look_check.h"

namespace bd::test {
namespace {

class MenuLook : public MenuTest {
protected:
    // Paints whatever the menu shows now, once for each size, and reports every problem as a
    // failure that does not stop the test, so one run lists the faults of all screens. The
    // assertion on the shot leaves only this helper, not the calling test.
    void Expect(const std::string& screen) {
        for (auto [w, h] : {std::pair{1280, 720}, std::pair{2340, 1080}}) {
            LookShot shot(w, h);
            ASSERT_TRUE(shot.Ok());
            shot.Paint();
            const std::string name = screen + " at " + std::to_string(w) + "x" + std::to_string(h);
            for (const std::string& problem : shot.Problems(name)) ADD_FAILURE() << problem;
            // Guards against an empty pass: a screen that drew no lettering at all might have no
            // problems to report.
            int lettered = 0;
            for (const auto& d : shot.Drawing().DrawnWidgets()) lettered += d.kind == Painter::Drawn::Kind::Lettering;
            EXPECT_GT(lettered, 0) << name << ": a screen with a caption or a title in the lettering";
        }
    }
};

TEST_F(MenuLook, EveryPageAndPopUpOfTheMenuIsInTheGamesLook) {
    // The coins are saved before the menu opens and must stay below the price of week 6, or the
    // unlock click would not lead to the out of coins pop-up.
    Saved().SetInt(progress::kCoins, 100);
    OpenMenu();
    Expect("main page");
    Click(scenes::kSettingsButton);
    Expect("settings");
    Click(scenes::kCalibrateButton);
    Expect("calibration");
    Key("pause");
    Key("pause");
    OpenStoryPage();
    Expect("story page, week 0");
    // Six steps lead from week 0 to week 6.
    for (int i = 0; i < 6; ++i) Click(scenes::kNextWeekButton);
    Expect("story page, week 6 locked");
    Click(scenes::kUnlockButton);
    ASSERT_TRUE(Shown(L().outOfCoinsPanel));
    Expect("out of coins");
    Key("pause");
    Click(scenes::kStoryBackButton);
    Frames(120);
    OpenFreePlayPage();
    Expect("free play");
    // The error is set before the menu is opened again, because the message appears on opening.
    GameData::battleError = "the song could not be played";
    OpenMenu();
    ASSERT_TRUE(Shown(L().messagePanel));
    Expect("message");
}

TEST_F(MenuLook, ALoadThatFailedIsInTheGamesLook) {
    const auto week = Roster::Current().Playable(0);
    ASSERT_TRUE(week);
    auto fetcher = std::make_shared<FakeFetcher>(
        std::vector<FakeFetcher::Entry>{{"audio/" + (*week)->songs.at(0) + "-Inst", 800000}});
    const UsingFetcher using_(fetcher);
    // One failure is enough to bring up the failure part of the loading screen, which the test
    // then waits for.
    fetcher->failures = 1;
    OpenMenu(AdMode::NoFill);
    L().Prototype();
    ASSERT_TRUE(RunUntilLoaded([&] { return Shown(L().loadingFailure.part); }));
    Expect("loading failed");
}

}  // namespace
}  // namespace bd::test
