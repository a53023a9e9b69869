/*
 * Gives a menu test a reset engine, a fixed random seed and an empty store folder, then moves the
 * scene on one frame at a time. Input is queued on the engine and handled when a frame runs, so
 * the click and key helpers push their events and then step once. OpenMenu has to come before the
 * page helpers and the score text, because these reach the controller through Loader::instance.
 */
#include "menu_fixture.h"

#include <unistd.h>

#include <chrono>
#include <thread>

#include "ads/sdk_initializer.h"
#include "data/game_data.h"
#include "data/progress_keys.h"
#include "platform/audio.h"
#include "platform/random.h"
#include "platform/scene.h"
#include "scenes/battle_scene.h"
#include "scenes/main_menu_scene.h"
#include "scenes/survivors.h"

namespace bd::test {

void MenuTest::SetUp() {
    Log::SetConsoleLevel("off");
    Engine::Get().Reset();
    Engine::Get().SetBackend(&face);
    Audio::ClearClipCache();
    Random::Seed(11);
    // The process id separates test programs running side by side, and the counter separates the
    // tests within one program.
    static int counter = 0;
    storeDir = std::filesystem::temp_directory_path() /
               ("beatduel-menu-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
    std::filesystem::create_directories(storeDir);
    Store::SetDataDir(storeDir);
    GameData::Reset();
    // The selected difficulty is static and outlives the scene, so a test that changed it would
    // pass it on to the next.
    Loader::difficultyID = 0;
    scenes::RegisterBattleScene();
    scenes::RegisterMainMenuScene();
    progress::UnlockWeek(Saved(), 0);  // as the title does on every start
}

void MenuTest::TearDown() {
    Engine::Get().Reset();
    // The face is a member of this fixture, so the engine must let go of it before the fixture is
    // destroyed.
    Engine::Get().SetBackend(nullptr);
    SceneManager::ClearRegistry();
    AdSdk::Configure(AdMode::Fill);
    Store::SetDataDir({});
    // With an error code the removal does not throw, so a leftover folder cannot fail a test.
    std::error_code ec;
    std::filesystem::remove_all(storeDir, ec);
}

void MenuTest::OpenMenu(AdMode mode) {
    SdkInitializer::sdkInitDone = false;
    AdSdk::Configure(mode);
    scenes::CreateSurvivors();
    SceneManager::LoadScene(scenes::kMenuScene);
    Frame();
    ASSERT_TRUE(Loader::instance) << "the menu has its controller";
}

void MenuTest::Frame() { Engine::Get().Frame(); }

void MenuTest::Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
}

bool MenuTest::RunUntil(const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (done()) return true;
        Frame();
    }
    // The condition is looked at once more after the last frame, so a limit of 0 still checks it
    // once.
    return done();
}

bool MenuTest::RunUntilLoaded(const std::function<bool()>& done, double wallSeconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(wallSeconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        Frame();
        std::this_thread::yield();
    }
    return true;
}

void MenuTest::Click(const std::string& name) {
    InputEvent e;
    e.kind = InputEvent::Kind::ClickNamed;
    e.name = name;
    Engine::Get().PushEvent(std::move(e));
    Frame();
}

void MenuTest::Key(const std::string& action) {
    InputEvent down;
    down.kind = InputEvent::Kind::ActionDown;
    down.name = action;
    Engine::Get().PushEvent(down);
    InputEvent up = down;
    up.kind = InputEvent::Kind::ActionUp;
    Engine::Get().PushEvent(up);
    Frame();
}

void MenuTest::OpenStoryPage() {
    Click(scenes::kStoryModeButton);
    ASSERT_TRUE(RunUntil([&] { return Shown(L().storyModePanel); })) << "the story page opens";
}

void MenuTest::OpenFreePlayPage() {
    Click(scenes::kFreePlayButton);
    ASSERT_TRUE(RunUntil([&] { return Shown(L().freePlayPanel); })) << "the free-play page opens";
}

std::string MenuTest::WeekScoreText(int w) {
    GameObject* entry = L().titlesHolder->Child(static_cast<size_t>(w));
    return entry->Child(1)->GetComponent<Text>()->text;
}

const std::string& MenuTest::Scene() { return SceneManager::ActiveSceneName(); }

}  // namespace bd::test
