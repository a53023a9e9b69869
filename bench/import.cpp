// Importing the player's own songs: a 60 KB step file of five difficulties (tempo changes, stops,
// holds, mines; written here) read, converted and stored, and the free-play page opened with a
// thousand imported songs (the rows made as they scroll into view).
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "ads/sdk_initializer.h"
#include "battle_support.h"
#include "data/my_songs.h"
#include "data/progress_keys.h"
#include "importer/song_import.h"
#include "menus/loader.h"
#include "menus/my_songs_list.h"
#include "platform/ad_sdk.h"
#include "platform/engine.h"
#include "platform/headless/headless_backend.h"
#include "scenes/main_menu_scene.h"

namespace {

using namespace bd;
namespace fs = std::filesystem;

// Deletes whatever an earlier run left under the same name, so the caller starts with an empty
// folder.
fs::path Scratch(const char* name) {
    const fs::path d = fs::temp_directory_path() / name;
    fs::remove_all(d);
    fs::create_directories(d);
    return d;
}

// Writes 16-bit mono PCM at 8000 Hz, two bytes a frame: 280 seconds make 2,240,000 frames and
// 4,480,000 bytes of zero samples. The integers are built byte by byte, low byte first, as RIFF
// needs on a host of either byte order.
void SilentWav(const fs::path& file, double seconds) {
    const std::uint32_t rate = 8000, frames = static_cast<std::uint32_t>(seconds * rate);
    std::string b = "RIFF";
    auto u32 = [&b](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) b += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    auto u16 = [&b](std::uint16_t v) {
        b += static_cast<char>(v & 0xFF);
        b += static_cast<char>(v >> 8);
    };
    // The RIFF size counts what follows this field: 36 bytes of headers plus the samples.
    u32(36 + frames * 2);
    b += "WAVEfmt ";
    u32(16), u16(1), u16(1), u32(rate), u32(rate * 2), u16(2), u16(16);
    b += "data";
    u32(frames * 2);
    b.append(frames * 2, '\0');
    std::ofstream(file, std::ios::binary) << b;
}

// Five charts of 150 measures of 16 rows: about 60 KB.
std::string StepFile() {
    // Tempos and stops are beat=value pairs. 150 measures of four beats reach beat 600, so the
    // last tempo change at 400 and the last stop at 256 both fall inside the charts.
    std::string s = "#TITLE:Bench Song;\n#ARTIST:Bench;\n#MUSIC:song.wav;\n#OFFSET:-0.1;\n"
                    "#BPMS:0=140,100=150,200=130,300=160,400=140;\n#STOPS:64=0.2,256=0.3;\n";
    const char* names[] = {"Beginner", "Easy", "Medium", "Hard", "Challenge"};
    const char* rows[] = {"1000", "0100", "0010", "0001", "2000", "0000", "3000", "0M00"};
    for (int c = 0; c < 5; ++c) {
        s += "#NOTES:\n     dance-single:\n     :\n     " + std::string(names[c]) + ":\n     " + std::to_string(2 * c + 1) +
             ":\n     0,0,0,0,0:\n";
        for (int m = 0; m < 150; ++m) {
            for (int r = 0; r < 16; ++r) {
                const bool note = (r % (5 - c)) == 0;
                // A tap comes every 5 - c rows, giving 4, 4, 6, 8 and 16 taps a measure from
                // Beginner to Challenge. In every eighth measure a hold runs from row 4 to row 8,
                // but a tap due on those rows wins, so holds appear only where 5 - c is 5 or 3:
                // Beginner and Medium.
                s += note ? rows[(m * 3 + r) % 4] : (r == 4 && m % 8 == 0 ? rows[4] : r == 8 && m % 8 == 0 ? rows[6] : "0000");
                s += '\n';
            }
            // A comma separates measures and the semicolon ends the chart, so the last measure
            // must take the semicolon.
            s += m + 1 < 150 ? ",\n" : ";\n";
        }
    }
    return s;
}

void BM_ImportStepFile(benchmark::State& state) {
    Log::SetConsoleLevel("off");
    const fs::path in = Scratch("beatduel-bench-import-in");
    const std::string text = StepFile();
    std::ofstream(in / "song.sm") << text;
    // Outlasts the charts: 600 beats at the listed tempos plus 0.5 s of stops come to about 253
    // seconds.
    SilentWav(in / "song.wav", 280);
    const fs::path songs = Scratch("beatduel-bench-import-songs");
    importer::ImportOptions options;
    options.songsFolder = songs;
    options.dryRun = state.range(0) == 0;
    for (auto _ : state) {
        importer::ImportOutcome out = importer::Import({in}, options);
        if (!out.errors.empty()) state.SkipWithError(out.errors.front().c_str());
        benchmark::DoNotOptimize(out);
    }
    state.counters["chart_kb"] = static_cast<double>(text.size()) / 1024.0;
    fs::remove_all(in);
    fs::remove_all(songs);
}
// 0: read and converted (--dry-run); 1: stored too (five charts written, the audio copied).
BENCHMARK(BM_ImportStepFile)->ArgName("store")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Writes `count` song records once, then for each iteration builds a new menu untimed and times
// only the way from the free-play click to the filled page.
void BM_FreePlayPageWithImportedSongs(benchmark::State& state) {
    Log::SetConsoleLevel("off");
    const fs::path data = Scratch("beatduel-bench-my-songs");
    // Must come before the unlock below, so that the week's flag goes to the scratch store.
    Store::SetDataDir(data);
    const auto count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
        MySong song;
        song.title = "Song " + std::to_string(i);
        song.artist = "Bench";
        song.audio = "audio.wav";
        song.length = 120;
        for (const char* d : {"easy", "normal", "hard"}) song.charts.push_back({d, d, "5", std::string(d) + ".json", 300, 10, ""});
        // Starting at 100000 keeps every number six digits long, so folder names sort in the same
        // order as the songs' numbers.
        const fs::path dir = data / "songs" / ("song-" + std::to_string(100000 + i));
        fs::create_directories(dir);
        // Only the record is written; the audio and chart files it names do not exist in the
        // folder. Anything that opens a chart or plays a song here would need them added.
        std::ofstream(dir / my_songs::kRecord) << my_songs::ToJson(song);
    }
    progress::UnlockWeek(Store::Instance(), 0);
    for (auto _ : state) {
        state.PauseTiming();
        Engine::Get().Reset();
        HeadlessBackend face(60);
        Engine::Get().SetBackend(&face);
        // This flag is static and outlives the scene, so it is cleared by hand to start every
        // iteration's menu from the same state.
        SdkInitializer::sdkInitDone = false;
        AdSdk::Configure(AdMode::NoFill);
        scenes::RegisterBattleScene();
        scenes::RegisterMainMenuScene();
        scenes::CreateSurvivors();
        SceneManager::LoadScene(scenes::kMenuScene);
        // Half a second of game time for the menu to come up, kept out of the measurement.
        for (int i = 0; i < 30; ++i) Engine::Get().Frame();
        state.ResumeTiming();
        // From the free-play button to the page shown with its rows laid out and those in view made.
        InputEvent e;
        e.kind = InputEvent::Kind::ClickNamed;
        e.name = scenes::kFreePlayButton;
        Engine::Get().PushEvent(std::move(e));
        int frames = 0;
        // The null checks come first because the loader and its list may not exist yet. With no
        // songs the count can match at once, so the panel being active is what ends the wait. The
        // cap of 200 frames, about 3.3 s of game time, stops a page that never opens from hanging
        // the run.
        while (!(Loader::instance && Loader::instance->mySongs &&
                 Loader::instance->mySongs->Count() == static_cast<size_t>(count) && Loader::instance->freePlayPanel->ActiveInHierarchy()) &&
               frames < 200) {
            Engine::Get().Frame();
            ++frames;
        }
        Engine::Get().Frame();  // the frame that draws it
        state.PauseTiming();
        // The loop above also ends at its cap, so the count is tested again to tell a filled page
        // from a timeout.
        if (!Loader::instance || !Loader::instance->mySongs || Loader::instance->mySongs->Count() != static_cast<size_t>(count))
            state.SkipWithError("the page did not list the songs");
        // Rows actually built, to set against the number of songs listed: it shows whether rows
        // are still made only as they come into view.
        state.counters["rows_made"] = static_cast<double>(Loader::instance->mySongs->FilledCount());
        // `face` lives for one iteration, so the engine must let go of it before the loop body
        // ends.
        Engine::Get().Reset();
        Engine::Get().SetBackend(nullptr);
        state.ResumeTiming();
    }
    // Points the store away from the scratch folder before the folder is deleted.
    Store::SetDataDir({});
    fs::remove_all(data);
}
// The page's own first wait (0.15 s of game time) is nine headless frames of almost no time.
BENCHMARK(BM_FreePlayPageWithImportedSongs)->ArgName("songs")->Arg(0)->Arg(1000)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
