#pragma once
// The headless face: a fixed frame step (optionally jittered, from its own seeded source),
// silent audio, and input from a script of timed lines:
//   <seconds> click <object name>
//   <seconds> press <left|down|up|right|pause|submit>     (release likewise)
//   <seconds> quit
//   <seconds> wait <object name> [<timeout seconds>]   holds the script until that button is
//             shown and a tap would reach it: the script's clock stands still meanwhile, so the
//             lines after it keep their spacing from it (default timeout 60 s of run time; a
//             wait that times out ends the run and ScriptFailure() names the object)
// `#` starts a comment. On this face, times are real seconds since the run began (a battle
// started with `beatduel battle` counts most lines on its own clock: see app/battle_run.cpp).
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/result.h"
#include "platform/script_player.h"
#include "platform/silent_audio.h"

namespace bd {

// The named actions a script may press and release (the keyboard's and the buttons' names).
inline constexpr const char* kScriptActionNames[] = {"left", "down", "up", "right", "pause", "submit"};

// One action a script line may name: its word, what follows it (for help texts), and how the
// rest of the line becomes the line's event (an error message, or empty when it fits). New
// actions are one more entry in ScriptActions().
struct ScriptAction {
    const char* name;
    const char* arguments;
    std::string (*parse)(const std::string& rest, ScriptLine& line);
};
const std::vector<ScriptAction>& ScriptActions();

// Parses a script; a bad line is an error naming the line number, and then no line is kept.
// Times are 0 or more, finite; lines are sorted by time (lines of one time keep their order), so a
// line written out of order runs at its own time and a wait holds only the lines timed after it.
struct ScriptParse {
    std::vector<ScriptLine> lines;
    std::string error;
};
ScriptParse ParseScript(const std::string& text);

// Reads a script file; nullopt with `error` set for a folder or a file that cannot be read.
Result<std::string> ReadScriptFile(const std::filesystem::path& file);

class HeadlessBackend final : public Backend {
public:
    explicit HeadlessBackend(int fps = 60);

    double FrameDelta() override;
    void PollEvents(std::vector<InputEvent>& out) override;
    AudioDevice& Audio() override { return audio_; }
    void OpenURL(std::string_view url) override;

    void SetScript(std::vector<ScriptLine> lines);
    // Frame times drawn uniformly from [minMs, maxMs] instead of the fixed step.
    void SetJitter(double minMs, double maxMs, std::uint64_t seed);
    // Adds to the script's clock (for scripts whose times count from a later moment).
    void SetScriptOffset(double seconds) { script_.SetOffset(seconds); }
    // Why the script could not go on (a wait that timed out); empty while it runs.
    std::string ScriptFailure() const override { return script_.Failure(); }
    // The run time the script's last line ran at; < 0 while lines remain or with no script.
    double ScriptEndedAt() const { return script_.EndedAt(); }

    double step = 1.0 / 60.0;

private:
    SilentAudio audio_;
    ScriptPlayer script_;
    bool jitter_ = false;
    double jMin_ = 0, jMax_ = 0;
    std::uint64_t jState_ = 0;
};

}  // namespace bd
