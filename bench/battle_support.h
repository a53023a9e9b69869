#pragma once
// Shared by the battle benchmarks: a headless battle of the shipped content, played by autoplay.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <optional>
#include <string>

#include "app/autoplay.h"
#include "battle/game_manager.h"
#include "data/chart.h"
#include "data/game_data.h"
#include "data/week.h"
#include "platform/engine.h"
#include "platform/headless/headless_backend.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "platform/store.h"
#include "scenes/battle_scene.h"
#include "scenes/survivors.h"

namespace bd::bench {

struct LongestChart {
    int week = -1;
    int song = -1;
    std::string name;
    double lastNoteSeconds = 0;
};

// The hard chart whose last note comes latest, over every week record.
inline LongestChart FindLongestHardChart() {
    LongestChart best;
    for (int w = 0;; ++w) {
        WeekResult week = LoadWeek("week" + std::to_string(w));
        if (!week) break;
        for (size_t s = 0; s < week->songs.size(); ++s) {
            ChartResult chart = LoadChart(week->jsonFilesHard[s]);
            if (!chart) continue;
            double last = 0;
            for (const Note& n : chart->song.notes)
                for (const NoteEntry& e : n.sectionNotes) last = std::max(last, e.time * 0.001);
            if (last > best.lastNoteSeconds) best = {w, static_cast<int>(s), week->songs[s], last};
        }
    }
    return best;
}

// Keeps the benchmarks' saved progress out of the player's.
inline void UseScratchStore() {
    static const std::filesystem::path dir = [] {
        auto d = std::filesystem::temp_directory_path() / "beatduel-bench-store";
        std::filesystem::create_directories(d);
        return d;
    }();
    Store::SetDataDir(dir);
}

// Loads the battle of `chart` (story mode, hard) and runs its first frame.
inline void LoadBattle(const LongestChart& chart) {
    GameData::gameMode = std::string(kStoryMode);
    GameData::weekID = chart.week;
    GameData::songID = chart.song;
    GameData::gameDiffucltie = "hard";
    GameData::backgroundID = GameData::player2ID = 0;
    scenes::RegisterBattleScene();
    scenes::CreateSurvivors();
    SceneManager::LoadScene(scenes::kBattleScene);
    Engine::Get().Frame();
}

inline void ClickStart() {
    InputEvent click;
    click.kind = InputEvent::Kind::ClickNamed;
    click.name = scenes::kStartButton;
    Engine::Get().PushEvent(std::move(click));
}

// Plays the loaded battle to its end with autoplay; returns the frames run.
inline std::uint64_t PlayToTheEnd(std::uint64_t maxFrames = 1000000) {
    Autoplay autoplay;
    ClickStart();
    std::uint64_t frames = 0;
    while (GameManager::instance && !GameManager::instance->battleOver && frames < maxFrames) {
        Engine::Get().Frame();
        autoplay.AfterFrame();
        ++frames;
    }
    return frames;
}

// The common start of every battle benchmark: a quiet log, a scratch store, and the longest hard
// chart of the shipped weeks (nothing, and the benchmark skipped, when there is none).
inline std::optional<LongestChart> PrepareLongestHardChart(benchmark::State& state) {
    Log::SetConsoleLevel("off");
    UseScratchStore();
    const LongestChart chart = FindLongestHardChart();
    if (chart.week < 0) {
        state.SkipWithError("no hard chart found in the week records");
        return std::nullopt;
    }
    return chart;
}

}  // namespace bd::bench
