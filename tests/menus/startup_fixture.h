#pragma once
// Starts the game as a player's start would, headless: the consent scene first, a fresh store
// in the tests' own folder (or the one an earlier "run" of the same test left), the simulated ad
// SDK and a push SDK that records its starts. `NewRun` is what a second start of the program
// does: every object and the SDKs' run state go, the saved progress stays.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/push_sdk.h"
#include "platform/store.h"
#include "support/counting_audio.h"

namespace bd::test {

class RecordingPushSdk final : public PushSdk {
public:
    void Initialize(std::string_view appId) override { starts.emplace_back(appId); }
    std::vector<std::string> starts;
};

class StartupTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A new run of the program: no objects, the ad SDK not started, the push SDK fresh; the
    // saved progress is kept.
    void NewRun();
    // NewRun, then the consent scene as the program loads it; runs no frame.
    void StartGame();

    void Frame();
    void Frames(int n);
    // Runs frames until `done` holds; false if it did not within `maxFrames`.
    template <class F>
    bool RunUntil(F done, int maxFrames = 2000) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            Frame();
        }
        return done();
    }
    // A script's click of the active button called `name`, handled in the frame that is run.
    void Click(const std::string& name);
    // Runs frames until `done` holds or `wallSeconds` of real time have passed, yielding between
    // frames: for waits on the scene loader's thread, which takes real time while headless frames
    // take almost none. The outcome is decided by `done`, never by the time.
    bool RunUntilLoaded(const std::function<bool()>& done, double wallSeconds = 30);
    // Waits (as above) until the button called `name` can be clicked, then clicks it.
    bool ClickWhenClickable(const std::string& name);
    // Any object called `name`, shown or not (nullptr when there is none).
    static GameObject* Find(const std::string& name);
    static bool Shown(const std::string& name);
    const std::string& Scene();
    Store& Saved() { return Store::Instance(); }
    RecordingPushSdk& Push() { return *push_; }
    int Plays(const std::string& sound) { return face.audio.plays[sound]; }

    CountingFace face;
    Log::Capture log;
    std::filesystem::path storeDir;
    std::uint64_t frames = 0;

private:
    RecordingPushSdk* push_ = nullptr;
};

}  // namespace bd::test
