#pragma once
// Drives the real battle scene headless to its end: hand-made weeks 0 to 4 of three songs each
// (week 0 opens with the free-play song "tutorial"), charts with a few late notes, sound files
// that hold only a header, a fresh saved-progress folder and the simulated ad SDK per test. The
// face records which thread decoded each clip.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "battle/game_manager.h"
#include "data/game_data.h"
#include "hud/ui_manager.h"
#include "platform/ad_sdk.h"
#include "platform/engine.h"
#include "platform/silent_audio.h"
#include "platform/log.h"
#include "platform/store.h"
#include "platform/time.h"

namespace bd::test {

// The silent device, noting the thread of every clip it loads.
class RecordingAudio final : public AudioDevice {
public:
    std::shared_ptr<AudioClip> Load(const std::filesystem::path& file, std::string name) override;
    void Play(AudioSource& s) override { inner_.Play(s); }
    void Stop(AudioSource& s) override { inner_.Stop(s); }
    void SetVolume(AudioSource& s) override { inner_.SetVolume(s); }
    void SetGlobalPause(bool paused) override { inner_.SetGlobalPause(paused); }
    void Tick(double realDelta) override { inner_.Tick(realDelta); }
    void Forget(AudioSource& s) override { inner_.Forget(s); }

    // The thread that loaded `name`; empty id when it was never loaded.
    std::thread::id LoadedOn(const std::string& name);

private:
    SilentAudio inner_;
    std::mutex lock_;
    std::vector<std::pair<std::string, std::thread::id>> loads_;
};

// A fixed 1/60 s step with no input of its own (tests push events).
class TestFace final : public Backend {
public:
    double FrameDelta() override { return 1.0 / 60.0; }
    void PollEvents(std::vector<InputEvent>&) override {}
    AudioDevice& Audio() override { return audio; }
    RecordingAudio audio;
};

class BattleEndTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    static constexpr double kSongSeconds = 4;

    // Starts over as a new run would: no objects, a fresh ad SDK in `mode` (not yet started).
    void FreshRun(AdMode mode);
    // Loads the battle scene from the run state as it stands and runs its first frame.
    void LoadBattle();
    // Story week `week`, song `song` (run state as the menu leaves it), loaded and started.
    void StartStory(int week, int song);
    void StartFreePlay(const std::string& song);
    // Clicks the start control and runs until both tracks play.
    void StartMusic();
    // Runs until the result panel has shown.
    void RunToResult();
    // The rating counters as the judgement would have left them.
    void SetCounts(int sick, int good, int combo, int bad, int miss);
    // Runs out of health now (the every-frame check sees it on the next frame).
    void RunOutOfHealth();

    void Frame();
    void Frames(int n);
    // Runs frames until `done` holds; false if `seconds` of the frame clock pass first.
    bool RunUntil(const std::function<bool()>& done, double seconds = 60);
    void RunFor(double seconds);
    // For waits on the scene loader's thread, which takes real time while headless frames take
    // almost none: runs frames (yielding between them) until `done` or `wallSeconds` of real time.
    bool RunUntilLoaded(const std::function<bool()>& done, double wallSeconds = 20);
    // A script's click of a button by object name, handled in the frame that is run.
    void Click(const std::string& name);
    // Registers a stand-in menu scene (the menus are not built yet).
    void RegisterMenuStub();
    // Runs until the battle scene has been loaded again (a new battle's first frame has run).
    bool RunUntilBattleReloaded();

    GameManager& Gm() { return *GameManager::instance; }
    UiManager& Ui() { return *UiManager::instance; }
    static bool Shown(const Ref<GameObject>& part) { return part && part->ActiveInHierarchy(); }
    static std::string TextOf(const Ref<Text>& t) { return t ? t->text : std::string("<none>"); }
    Store& Saved() { return Store::Instance(); }

    TestFace face;
    std::filesystem::path dataDir;
    Log::Capture log;
    int battleLoads = 0;  // "scene Prototype loaded" lines seen when LoadBattle last ran
};

}  // namespace bd::test
