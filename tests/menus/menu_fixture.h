#pragma once
// The menu scene as the game loads it, headless on the shipped content: survivors made, week 0
// open as the title leaves it, a fresh store in the tests' own folder, the simulated ad SDK in
// the mode a test asks for (or a recording one), and a face that counts the sounds played.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "menus/loader.h"
#include "platform/ad_sdk.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/store.h"
#include "support/counting_audio.h"

namespace bd::test {

class MenuTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Loads "MainMenu" (again) and runs its first frame. The SDK is started anew in `mode`.
    void OpenMenu(AdMode mode = AdMode::Fill);
    void Frame();
    void Frames(int n);
    bool RunUntil(const std::function<bool()>& done, int maxFrames = 4000);
    // For the scene loader's thread, which takes real time while headless frames take almost none.
    bool RunUntilLoaded(const std::function<bool()>& done, double wallSeconds = 20);
    // A script's click of the active button called `name`, handled in the frame that is run.
    void Click(const std::string& name);
    // A key's press and release (an action), handled in the frame that is run.
    void Key(const std::string& action);
    // Opens the story-mode or free-play page and waits for its switch.
    void OpenStoryPage();
    void OpenFreePlayPage();

    static GameObject* Find(const std::string& name) { return Engine::Get().Find(name); }
    static bool Shown(const Ref<GameObject>& g) { return g && g->ActiveInHierarchy(); }
    static bool Shown(const std::string& name) { return Find(name) != nullptr; }
    Loader& L() { return *Loader::instance; }
    Store& Saved() { return Store::Instance(); }
    // The best-score text of week `w`'s title entry.
    std::string WeekScoreText(int w);
    int Plays(const std::string& sound) { return face.audio.plays[sound]; }
    const std::string& Scene();

    CountingFace face;
    Log::Capture log;
    std::filesystem::path storeDir;
};

}  // namespace bd::test
