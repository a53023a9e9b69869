/*
 * Drives the engine frame by frame for the startup tests, with `face` as its backend and a data
 * folder named for the process and the test. SetUp empties that folder and begins the first run; a
 * later NewRun leaves the folder alone, so progress carries over. Input is queued as an event and
 * then a frame is run, and the waits alternate between asking their condition and running a frame.
 */
#include "startup_fixture.h"

#include <unistd.h>

#include <chrono>
#include <thread>

#include "ads/sdk_initializer.h"
#include "platform/ad_sdk.h"
#include "platform/scene.h"
#include "scenes/consent_scene.h"

namespace bd::test {

namespace {

// Depth first, a parent before its children: of several objects with one name, the first on that
// path wins.
GameObject* FindIn(GameObject& g, const std::string& name) {
    if (g.name == name) return &g;
    for (size_t i = 0; i < g.ChildCount(); ++i)
        if (GameObject* found = FindIn(*g.Child(i), name)) return found;
    return nullptr;
}

}  // namespace

void StartupTest::SetUp() {
    Log::SetConsoleLevel("off");
    storeDir = std::filesystem::temp_directory_path() /
               ("beatduel-startup-" + std::to_string(getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::error_code ec;
    std::filesystem::remove_all(storeDir, ec);
    Store::SetDataDir(storeDir);
    NewRun();
}

void StartupTest::TearDown() {
    Engine::Get().Reset();
    // `face` is a member of the fixture, so the engine must let go of it before the fixture is
    // destroyed.
    Engine::Get().SetBackend(nullptr);
    PushSdk::Install(nullptr);
    Store::SetDataDir({});
    std::error_code ec;
    std::filesystem::remove_all(storeDir, ec);
}

void StartupTest::NewRun() {
    Engine::Get().Reset();
    Engine::Get().SetBackend(&face);
    SdkInitializer::sdkInitDone = false;
    AdSdk::Configure(AdMode::Fill);
    auto push = std::make_unique<RecordingPushSdk>();
    // Taken before the move empties `push`; Push() reads through this pointer, which each NewRun
    // replaces.
    push_ = push.get();
    PushSdk::Install(std::move(push));
    // Counts start again here, so Plays() tells only of the current run.
    face.audio.plays.clear();
    face.audio.stops.clear();
    face.opened.clear();
    frames = 0;
}

void StartupTest::StartGame() {
    NewRun();
    scenes::RegisterConsentScene();
    SceneManager::LoadScene(scenes::kConsentScene);
}

void StartupTest::Frame() {
    Engine::Get().Frame();
    ++frames;
}

void StartupTest::Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
}

void StartupTest::Click(const std::string& name) {
    InputEvent e;
    e.kind = InputEvent::Kind::ClickNamed;
    e.name = name;
    Engine::Get().PushEvent(std::move(e));
    Frame();
}

bool StartupTest::RunUntilLoaded(const std::function<bool()>& done, double wallSeconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(wallSeconds);
    while (!done()) {
        // Asked only after `done` has failed, so a condition that already holds returns true
        // without running a frame.
        if (std::chrono::steady_clock::now() > until) return false;
        Frame();
        std::this_thread::yield();
    }
    return true;
}

bool StartupTest::ClickWhenClickable(const std::string& name) {
    if (!RunUntilLoaded([&] { return Engine::Get().Clickable(name); })) return false;
    Click(name);
    return true;
}

GameObject* StartupTest::Find(const std::string& name) {
    for (const auto& r : Engine::Get().Roots())
        if (GameObject* g = FindIn(*r, name)) return g;
    return nullptr;
}

bool StartupTest::Shown(const std::string& name) {
    GameObject* g = Find(name);
    return g && g->ActiveInHierarchy();
}

const std::string& StartupTest::Scene() { return SceneManager::ActiveSceneName(); }

}  // namespace bd::test
