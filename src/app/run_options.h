#pragma once
// Options shared by every command that runs scenes (the game, the demo, a battle).
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/result.h"

namespace CLI {
class App;
}

namespace bd {
class Backend;
class HeadlessBackend;
struct WindowOptions;
}

namespace bd::app {

struct RunOptions {
    bool headless = false;
    int fps = 60;
    std::string script;
    std::uint64_t seed = 1;
    std::string jitterMs;  // "MIN:MAX"
    std::string dataDir;
    std::string ads = "fill";
    bool demo = false;
    bool gallery = false;
    // The player's audio offset for this run only (ms); kNoAudioOffset: the saved one.
    static constexpr int kNoAudioOffset = -1000000;
    int audioOffsetMs = kNoAudioOffset;
};

void AddRunOptions(CLI::App& cli, RunOptions& options);

// The face to run on: a window unless --headless or no window can be opened (the log says why).
// `headless` points at the headless face when that is what was made.
// A folder made for one run and removed with it (with everything in it).
class ThrowAwayFolder {
public:
    ThrowAwayFolder() = default;
    ThrowAwayFolder(const ThrowAwayFolder&) = delete;
    ThrowAwayFolder& operator=(const ThrowAwayFolder&) = delete;
    ThrowAwayFolder(ThrowAwayFolder&& other) noexcept : path_(std::move(other.path_)) { other.path_.clear(); }
    ThrowAwayFolder& operator=(ThrowAwayFolder&& other) noexcept;
    ~ThrowAwayFolder();
    // Makes a new folder under the temporary folder, or says why it cannot.
    Status Make();
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

// A headless run is played by nobody: without --data-dir its progress goes to a throw-away
// folder, never to the player's own saved progress.
struct Face {
    std::unique_ptr<Backend> backend;
    HeadlessBackend* headless = nullptr;
    std::string error;  // set when the options cannot be used (a bad script, say)
    ThrowAwayFolder scratchData;  // the headless run's data folder when none was given
};
Face MakeFace(const RunOptions& options);

// What every command that runs scenes does around its run, in one order: a face that could not be
// made is reported (status 2); otherwise the simulated ads start in the options' mode, the engine
// runs on the face, `run` plays, and afterwards every object goes and the engine lets go of the
// face. Returns `run`'s status.
int RunOnFace(const RunOptions& options, Face& face, const std::function<int(Face&)>& run);
// The same with the window's own options (a hook that reads each finished frame, say).
Face MakeFace(const RunOptions& options, const WindowOptions& window);

}  // namespace bd::app
