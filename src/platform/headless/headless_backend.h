#pragma once
// The headless face: a fixed frame step (optionally jittered, from its own seeded source),
// silent audio, and input from a script of timed lines:
//   <seconds> click <object name>
//   <seconds> press <left|down|up|right>     (also release; any action name works)
//   <seconds> quit
//   <seconds> wait <object name> [<timeout seconds>]   holds the lines after it until that
//             button is shown and a tap would reach it (default timeout 60 s of run time; a
//             wait that times out ends the run and ScriptFailure() names the object)
// `#` starts a comment. Times are real seconds since the run began.
#include <optional>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/headless/silent_audio.h"

namespace bd {

struct ScriptLine {
    double time = 0;
    InputEvent event;
    bool wait = false;          // a wait for the button `event.name`, not an input
    double waitTimeout = 60;    // run seconds
};

// Parses a script; a bad line is an error naming the line number.
struct ScriptParse {
    std::vector<ScriptLine> lines;
    std::string error;
};
ScriptParse ParseScript(const std::string& text);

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
    void SetScriptOffset(double seconds) { scriptOffset_ = seconds; }
    // Why the script could not go on (a wait that timed out); empty while it runs.
    const std::string& ScriptFailure() const { return failure_; }

    double step = 1.0 / 60.0;

private:
    SilentAudio audio_;
    std::vector<ScriptLine> script_;
    size_t next_ = 0;
    double scriptOffset_ = 0;
    double waitSince_ = -1;  // run time the current wait began; < 0: none
    std::string failure_;
    bool jitter_ = false;
    double jMin_ = 0, jMax_ = 0;
    std::uint64_t jState_ = 0;
};

}  // namespace bd
