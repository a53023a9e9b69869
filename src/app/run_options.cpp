/*
 * Turns the options that runs share into a face, meaning a backend with its script, clock and data
 * folder, and then runs a command on it. AddRunOptions binds the flags, MakeFace builds the face,
 * and RunOnFace installs its backend, calls the command and takes everything down again. Setup
 * failures travel in the face's error text, which RunOnFace reports before it starts anything. The
 * random numbers, store, audio and engine are shared by the whole process, so order matters: the
 * data folder is settled before stored settings are read.
 */
#include "app/run_options.h"

#include <CLI/CLI.hpp>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <sstream>

#include "app/cli_checks.h"
#include "menus/settings_page.h"
#include "data/player_settings.h"
#include "platform/audio.h"
#include "platform/headless/headless_backend.h"
#include "platform/ad_sdk.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/resources.h"
#include "platform/sdl/window_backend.h"
#include "platform/store.h"
#ifdef __EMSCRIPTEN__
#include "platform/web/web_page.h"
#endif

namespace bd::app {

// The parser writes straight into o, so o must outlive the parse.
void AddRunOptions(CLI::App& cli, RunOptions& o) {
    cli.add_flag("--headless", o.headless, "Run without a window: fixed frame step, silent audio");
    cli.add_option("--fps", o.fps, "Frames per second of the headless step (1 to 1000)")
        ->type_name("N")
        ->check(WholeNumber(1, 1000, "frames per second are 1 to 1000"));
    cli.add_option("--script", o.script, "Scripted input: lines '<seconds> <action> <args>'")->type_name("FILE");
    cli.add_option("--seed", o.seed, "Seed of the random numbers")
        ->type_name("N")
        ->check(WholeNumber(0, std::numeric_limits<long long>::max(), "a seed is a whole number from 0"));
    cli.add_option("--jitter-ms", o.jitterMs,
                   "Frame times drawn from MIN:MAX milliseconds (in a window: each frame lasts at least that)")
        ->type_name("MIN:MAX")
        ->check(MillisecondRange());
    cli.add_option("--data-dir", o.dataDir, "Folder of the saved progress")->type_name("DIR");
    cli.add_option("--audio-offset-ms", o.audioOffsetMs,
                   "The player's audio offset for this run, -200 to 200 ms (default: the one saved on the settings page)")
        ->type_name("MS")
        ->check(WholeNumber(-200, 200, "an audio offset is -200 to 200 ms"));
    // The empty description keeps the validator's own list out of the help, where the option's
    // text already names the modes.
    cli.add_option("--ads", o.ads, "Simulated ads: fill, nofill, fail or skip")
        ->type_name("MODE")
        ->check(CLI::IsMember({"fill", "nofill", "fail", "skip"}).description(""));
}

// Returns 2 without calling run when the face carries an error, and otherwise whatever run
// returns.
int RunOnFace(const RunOptions& options, Face& face, const std::function<int(Face&)>& run) {
    if (!face.error.empty()) {
        Log::Error(face.error);
        return 2;
    }
    AdSdk::Configure(ParseAdMode(options.ads).value_or(AdMode::Fill));
    Engine::Get().SetBackend(face.backend.get());
    const int status = run(face);
    Engine::Get().Reset();
    // The engine was given a plain pointer to a backend that the face owns, so it is cleared
    // before the caller can destroy the face.
    Engine::Get().SetBackend(nullptr);
    // Closes the store before its throw-away folder goes with the face.
    if (!face.scratchData.Path().empty()) Store::SetDataDir(face.scratchData.Path(), Store::Syncing::ForThisRun);
    return status;
}

// Deletes the folder held so far, then takes over the other's. A failed removal is ignored and
// leaves that folder on disk.
ThrowAwayFolder& ThrowAwayFolder::operator=(ThrowAwayFolder&& other) noexcept {
    // Without this test, assigning an object to itself would delete its folder and forget the
    // path.
    if (this != &other) {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
        path_ = std::move(other.path_);
        // A moved-from path may keep its text; clearing it stops the other object's destructor
        // from deleting the folder that now belongs here.
        other.path_.clear();
    }
    return *this;
}

// An empty path means nothing is owned. The error_code form reports a failed removal through ec
// instead of throwing, which a destructor must not do.
ThrowAwayFolder::~ThrowAwayFolder() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}

Status ThrowAwayFolder::Make() {
    std::error_code ec;
    const std::filesystem::path tmp = std::filesystem::temp_directory_path(ec);
    if (ec) return Error("no temporary folder (" + ec.message() + ")");
    std::string pattern = (tmp / "beatduel-headless-XXXXXX").string();
    // mkdtemp replaces the six X's in place with a unique ending and creates the folder, so the
    // pattern must be a writable string.
    if (!::mkdtemp(pattern.data()))
        return Error("cannot make a folder in " + tmp.string() + " (" + std::strerror(errno) + ")");
    // Set only on success, so the destructor never removes a folder that was not made here.
    path_ = pattern;
    return {};
}

Face MakeFace(const RunOptions& o) { return MakeFace(o, WindowOptions{}); }

namespace {

// Points the store at a throw-away folder for a headless run that names no folder of its own.
void UseThrowAwayData(Face& face) {
    // The failure goes into the face's error; MakeFace sees it and returns before any backend is
    // made.
    if (Status made = face.scratchData.Make(); !made) {
        face.error = "headless without --data-dir needs a throw-away folder for its progress: " + made.error().Text("; ");
        return;
    }
    // Nothing there outlives the run, so nothing written there waits for the disk.
    Store::SetDataDir(face.scratchData.Path(), Store::Syncing::ForThisRun);
    Log::Info("headless: progress goes to a throw-away folder (give --data-dir DIR to keep it)");
}

// The game's clock runs the player's offset behind the music, in every battle of the run, and the
// stored volumes and mute apply. Read once the store's folder is settled, so that a headless run
// never opens the player's own store.
void SetPlayerOffset(const RunOptions& o) {
    // An offset from the command line wins over the saved one and is not stored here. Audio takes
    // seconds, so 150 ms becomes 0.15.
    const int offsetMs = o.audioOffsetMs != RunOptions::kNoAudioOffset ? o.audioOffsetMs : SettingsPage::StoredOffsetMs();
    Audio::SetPlayerOffset(offsetMs / 1000.0);
    settings::ApplySound();
#ifdef __EMSCRIPTEN__
    // The canvas's most pixels per CSS pixel, before the window (the canvas) is made.
    web::SetDrawingScale(settings::DrawingScale());
#endif
}

}  // namespace

// Bad jitter or script input returns a face with an error and no backend, before any window is
// opened. A window that cannot be created is no error: the run goes on headless, with a warning.
Face MakeFace(const RunOptions& o, const WindowOptions& window) {
    Face face;
    Random::Seed(o.seed);
    if (!o.dataDir.empty()) Store::SetDataDir(o.dataDir);
    double jitterMin = 0, jitterMax = 0;
    if (!o.jitterMs.empty()) {
        char colon = 0;
        std::istringstream in(o.jitterMs);
        // Text such as 8:25 gives 8, a colon and 25. A missing number, another separator or a
        // value of zero or less is refused.
        if (!(in >> jitterMin >> colon >> jitterMax) || colon != ':' || jitterMin <= 0 || jitterMax <= 0) {
            face.error = "--jitter-ms wants MIN:MAX in milliseconds, got '" + o.jitterMs + "'";
            return face;
        }
    }
    // The script plays on either face.
    std::vector<ScriptLine> script;
    if (!o.script.empty()) {
        auto text = ReadScriptFile(o.script);
        if (!text) {
            face.error = text.error().Text("; ");
            return face;
        }
        auto parsed = ParseScript(*text);
        if (!parsed.error.empty()) {
            face.error = o.script + ": " + parsed.error;
            return face;
        }
        script = std::move(parsed.lines);
    }
    if (!o.headless) {
        std::string whyNot;
        WindowOptions noisy = window;
        // Copied rather than moved, because the headless fallback below still needs the lines if
        // no window opens.
        noisy.script = script;
        noisy.jitterMinMs = jitterMin;
        noisy.jitterMaxMs = jitterMax;
        noisy.jitterSeed = o.seed;
        // In the program linked without the window face, this replaces the process with the window
        // program, which starts over with the same command line; it returns null only when that
        // fails.
        face.backend = CreateWindowBackend(noisy, whyNot);
        if (face.backend) {
            SetPlayerOffset(o);
            return face;
        }
        Log::Warn("no window: " + whyNot + "; running headless");
    }
    // This also covers a run that wanted a window and did not get one, so without --data-dir its
    // progress is thrown away too.
    if (o.dataDir.empty()) {
        UseThrowAwayData(face);
        if (!face.error.empty()) return face;
    }
    SetPlayerOffset(o);
    auto headless = std::make_unique<HeadlessBackend>(o.fps);
    if (!o.jitterMs.empty()) headless->SetJitter(jitterMin, jitterMax, o.seed);
    headless->SetScript(std::move(script));
    // A second, non-owning pointer to the backend, taken before ownership moves on the next line.
    // It stays null for a window, which is how the game and gallery runs tell the two apart.
    face.headless = headless.get();
    face.backend = std::move(headless);
    return face;
}

}  // namespace bd::app
