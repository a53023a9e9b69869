// Every panel of the battle in the game's look, painted with the game's pictures as a player sees
// it at 1280 x 720 and on a 2340 x 1080 phone: the start panel with the first hint over it, the
// playing HUD, pause, out of health, and the won and lost results (support/look_check.h).
#include <gtest/gtest.h>

#include <string>

#include <filesystem>
#include <vector>

#include "battle_end_fixture.h"
#include "platform/resources.h"
#include "support/look_check.h"

namespace bd::test {
namespace {

class BattleLook : public BattleEndTest {
protected:
    void TearDown() override {
        UiManager::hintsAllowed = false;
        BattleEndTest::TearDown();
    }
    void Expect(const std::string& screen) {
        // The shipped pictures, after the test's own content.
        const std::vector<std::filesystem::path> roots = Resources::Roots();
        std::vector<std::filesystem::path> withArt = roots;
        withArt.push_back(std::filesystem::path(BEATDUEL_TESTS_DIR) / ".." / "assets");
        Resources::SetRoots(withArt);
        ExpectAtBothSizes(screen);
        Resources::SetRoots(roots);
    }
    void ExpectAtBothSizes(const std::string& screen) {
        for (auto [w, h] : {std::pair{1280, 720}, std::pair{2340, 1080}}) {
            LookShot shot(w, h);
            ASSERT_TRUE(shot.Ok());
            shot.Paint();
            const std::string name = screen + " at " + std::to_string(w) + "x" + std::to_string(h);
            for (const std::string& problem : shot.Problems(name)) ADD_FAILURE() << problem;
        }
    }
};

TEST_F(BattleLook, EveryPanelOfTheBattleIsInTheGamesLook) {
    UiManager::hintsAllowed = true;
    FreshRun(AdMode::NoFill);
    LoadBattle();
    Frames(2);
    ASSERT_TRUE(Ui().HintShown());
    Expect("start panel with the first hint");
    Ui().DismissHint();
    UiManager::hintsAllowed = false;  // the other hints are not the panels looked at here
    Expect("start panel");
    StartMusic();
    Frames(30);
    Expect("playing");
    Ui().PauseBtnClicked();
    Frame();
    Expect("pause");
    Ui().ResumeBtnClicked();
    Frames(200);
    RunOutOfHealth();
    Frames(2);
    Expect("out of health");
    Ui().GameOver();
    RunToResult();
    ASSERT_TRUE(Shown(Ui().gameOverPanel));
    Expect("result, lost");

    FreshRun(AdMode::NoFill);
    StartStory(1, 2);
    StartMusic();
    ASSERT_TRUE(RunUntil([&] { return Gm().songEnds; }));
    SetCounts(30, 4, 2, 1, 0);
    RunToResult();
    Expect("result, won");
}

}  // namespace
}  // namespace bd::test
