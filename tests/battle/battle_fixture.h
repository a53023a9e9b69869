#pragma once
// Drives the real battle scene headless over tiny hand-made content: a resource folder of this
// test process (week records, charts, and sound files that hold only a header, which is all the
// silent face reads) searched before the shipped assets.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "audio/audio_manager.h"
#include "battle/arrow.h"
#include "battle/arrow_controller.h"
#include "app/autoplay.h"
#include "battle/fixed_arrow.h"
#include "battle/game_manager.h"
#include "data/game_data.h"
#include "hud/ui_manager.h"
#include "platform/engine.h"
#include "platform/headless/headless_backend.h"
#include "platform/log.h"
#include "platform/time.h"

namespace bd::test {

// One note entry of a test chart.
struct ChartNote {
    double ms = 0;
    double lane = 0;
    double hold = 0;
    bool player = true;  // a note of a section the player must hit
};

// Chart JSON with one section per run of notes on the same side.
std::string ChartJson(const std::vector<ChartNote>& notes);

// The test process's own resource folder, first among the resource roots.
struct TestContent {
    static const std::filesystem::path& Root();
    static void Write(const std::string& resourcePath, const std::string& text);
    // A 16-bit mono 44.1 kHz WAV header claiming `seconds` of sound (no samples follow).
    static void WriteSound(const std::string& name, double seconds);
    // A week record for `songs`, each with the same chart at all three difficulties.
    struct WeekPlan {
        int weekID = 0;
        std::vector<std::string> songs{"test-song"};
        std::vector<std::string> players2{"opponent-coach"};
        std::vector<std::string> players2Icons{"icon-coach"};
        std::vector<std::string> backgrounds{"stage-practice-room"};
        std::vector<int> switchIDs;
        std::string girlfriend = "girlfriend";
    };
    static void WriteWeek(const WeekPlan& plan);
    // The chart of `song` at every difficulty, and its two tracks of `seconds`.
    static void WriteSong(const std::string& song, const std::string& chartJson, double seconds);
};

class BattleTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes week 0 with one song of this chart, starts it in story mode and runs the first frame.
    void Load(const std::vector<ChartNote>& notes, double songSeconds = 8);
    // Loads a battle from the run state as it stands (content already written).
    void LoadFromRunState();
    // Clicks the start control and runs frames until both tracks have started.
    void StartAndWaitForMusic();
    void ClickStart();

    void Frames(int n);
    // Runs frames until `done` holds (false if it never does within `maxFrames`).
    template <class F>
    bool RunUntil(F done, int maxFrames = 100000) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            Frame();
        }
        return done();
    }
    void Frame();

    // A lane's press or release, handled in the next frame's input step (the frame is run).
    void Press(int lane);
    void Release(int lane);
    void Action(InputEvent::Kind kind, const std::string& name);

    GameManager& Gm() { return *GameManager::instance; }
    std::filesystem::path storeDir;  // where this test's saved progress is kept
    UiManager& Ui() { return *UiManager::instance; }
    ArrowController& Spawner() { return *ArrowController::instance; }
    FixedArrow& Fixed(int lane) { return *Spawner().controls[static_cast<size_t>(lane)]->GetComponent<FixedArrow>(); }
    float Health() { return Ui().scoreBar->Value(); }
    AudioSource& Voices() { return *Gm().songVoices; }
    // The live arrows, in creation order.
    std::vector<Arrow*> Arrows();
    int LaneOf(const Arrow& arrow);
    // Runs frames until an unhit arrow of `lane` is within half a frame's travel of `ms` of travel
    // past its fixed arrow's centre (negative: before it). Nullptr if none comes.
    Arrow* WaitForArrowAt(int lane, double ms, int maxFrames = 1000);

    HeadlessBackend face{60};
    Autoplay autoplay;
    bool useAutoplay = false;
    std::uint64_t frames = 0;
    Log::Capture log;
};

}  // namespace bd::test
