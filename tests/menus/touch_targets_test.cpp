// Every control of the consent screen, the title and the menu's pages and panels is large enough
// for a fingertip on a phone held sideways, and no two of them overlap (support/touch_targets.h).
// Each screen is brought up as a player would reach it and every target on it is measured.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "data/my_songs.h"
#include "data/roster.h"
#include "menu_fixture.h"
#include "menus/my_songs_list.h"
#include "platform/file_picker.h"
#include "platform/scene.h"
#include "platform/widgets.h"
#include "scenes/consent_scene.h"
#include "scenes/main_menu_scene.h"
#include "scenes/main_menu_settings.h"
#include "scenes/splash_scene.h"
#include "support/fake_fetcher.h"
#include "support/touch_targets.h"

namespace bd {
namespace {

namespace fs = std::filesystem;

// A picker that is there (so the free-play page has its Import button) and never picks.
class NoPicks final : public FilePicker::Source {
public:
    void Open(const fs::path&, const std::string&) override {}
    std::optional<std::vector<fs::path>> Take() override { return std::nullopt; }
};

class MenuTouchTargets : public test::MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        FilePicker::Set(std::make_shared<NoPicks>());
    }
    void TearDown() override {
        FilePicker::Set(nullptr);
        MenuTest::TearDown();
    }
    // Lets the page's animations settle, then measures it.
    void Measure(const std::string& screen) {
        Frames(90);
        EXPECT_GT(test::ExpectFingerSizedTargets(screen), 0u) << screen << " has something to tap";
    }
    // An imported song as the importer leaves it, with six difficulties (a full line of chips).
    void StoreSong(const std::string& name) {
        MySong song;
        song.title = "A Song Of My Own";
        song.audio = "audio.wav";
        song.length = 30;
        for (const char* d : {"beginner", "easy", "normal", "hard", "challenge", "edit-extra"})
            song.charts.push_back({d, d, "3", std::string(d) + ".json", 4, 0, ""});
        fs::create_directories(storeDir / "songs" / name);
        std::ofstream(storeDir / "songs" / name / my_songs::kRecord) << my_songs::ToJson(song);
    }
};

TEST_F(MenuTouchTargets, TheConsentScreenAndTheTitle) {
    scenes::RegisterConsentScene();
    scenes::RegisterSplashScene();
    SceneManager::LoadScene(scenes::kConsentScene);
    Frame();
    ASSERT_TRUE(Shown(scenes::kAgreeButton));
    Measure("consent");
    SceneManager::LoadScene(scenes::kSplashScene);
    Frame();
    ASSERT_TRUE(Shown(scenes::kTitleStartButton));
    Measure("title");
}

TEST_F(MenuTouchTargets, TheMainPageTheStoryPageAndItsPanels) {
    OpenMenu();
    Measure("main page");
    OpenStoryPage();
    Measure("story page, an open week");
    // A locked week offers unlocking and one play for a video; with no coins, unlocking asks for a video.
    Click(scenes::kNextWeekButton);
    ASSERT_TRUE(Shown(scenes::kUnlockButton));
    ASSERT_TRUE(Shown(scenes::kWatchAdButton));
    Measure("story page, a locked week");
    Click(scenes::kUnlockButton);
    ASSERT_TRUE(RunUntil([&] { return Shown(scenes::kOutOfCoinsPanel); }));
    Measure("out-of-coins panel");
}

TEST_F(MenuTouchTargets, TheFreePlayListItsSongsOfOnesOwnAndTheMessage) {
    StoreSong("my-own");
    OpenMenu();
    OpenFreePlayPage();
    Measure("free play, the top of the list");
    L().mySongs->list->SetOffset(L().mySongs->list->MaxOffset());
    Frames(2);
    ASSERT_TRUE(Shown(scenes::kImportButton));
    ASSERT_TRUE(Shown("my:my-own:edit-extra"));
    Measure("free play, the end of the list (My songs, Import, a song's difficulties)");
    L().mySongs->list->SetOffset(0);
    Frames(2);
    // A locked song says which week opens it.
    GameObject* locked = L().freePlaySongs->Child(1);
    ASSERT_TRUE(locked);
    GameObject* tap = locked->FindChild("LockedTap");
    ASSERT_TRUE(tap && tap->GetComponent<Button>());
    tap->GetComponent<Button>()->Click();
    ASSERT_TRUE(RunUntil([&] { return Shown(scenes::kMessagePanel); }));
    Measure("message panel");
}

TEST_F(MenuTouchTargets, ALoadThatFailedOffersTryAgainAndBack) {
    const auto week = Roster::Current().Playable(0);
    ASSERT_TRUE(week);
    const std::string song = (*week)->songs.at(0);
    auto fetcher = std::make_shared<test::FakeFetcher>(std::vector<test::FakeFetcher::Entry>{{"audio/" + song + "-Inst", 800000}});
    const test::UsingFetcher using_(fetcher);
    fetcher->failures = 1;
    OpenMenu(AdMode::NoFill);
    L().Prototype();
    ASSERT_TRUE(RunUntilLoaded([&] { return Shown(L().loadingFailure.part); }));
    Measure("loading failed");
}

TEST_F(MenuTouchTargets, TheSettingsPageEveryRowAndTheCalibration) {
    OpenMenu();
    Click(scenes::kSettingsButton);
    ASSERT_TRUE(RunUntil([&] { return Shown(scenes::kSettingsPanel); }));
    Measure("settings page");
    // Wherever the page scrolls to, every row's control is as large.
    {
        GameObject* list = Find(scenes::kSettingsList);
        ASSERT_TRUE(list);
        auto* scroll = list->GetComponent<ScrollRect>();
        ASSERT_TRUE(scroll);
        ASSERT_GT(scroll->MaxOffset(), 0) << "the rows are more than the view holds";
        scroll->SetOffset(scroll->MaxOffset());
        Measure("settings page, scrolled to its end");
        // Left and opened again, the page shows its first rows.
        Click(scenes::kSettingsBackButton);
        Click(scenes::kSettingsButton);
        EXPECT_EQ(scroll->Offset(), 0);
    }
    Click(scenes::kCalibrateButton);
    ASSERT_TRUE(RunUntil([&] { return Shown(scenes::kCalibrationPanel); }));
    Measure("calibration");
}

}  // namespace
}  // namespace bd
