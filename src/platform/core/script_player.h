#pragma once
// Plays a script of timed input lines into the frame's input step, on any face: clicks by object
// name, presses and releases of named actions, quit, and waits that hold the script until a
// button can be tapped (see the headless face for the script's text). The script's clock is the
// run's real time (unscaled), held still while a wait holds it.
#include <string>
#include <vector>

#include "platform/input.h"

namespace bd {

struct ScriptLine {
    double time = 0;
    InputEvent event;
    bool wait = false;          // a wait for the button `event.name`, not an input
    double waitTimeout = 60;    // run seconds
    std::string action;  // the action's word ("click", "press", ...)
    int lineNumber = 0;  // in the script's text, for messages
};

class ScriptPlayer {
public:
    void SetScript(std::vector<ScriptLine> lines);
    // Adds to the script's clock (for scripts whose times count from a later moment).
    void SetOffset(double seconds) { offset_ = seconds; }
    // The lines due at run time `now` (seconds), as input events; a wait that times out ends the
    // script with a quit and Failure() says which object it waited for.
    void Poll(double now, std::vector<InputEvent>& out);
    // Why the script could not go on; empty while it runs.
    const std::string& Failure() const { return failure_; }
    // The run time its last line ran at; < 0 while lines remain (or there is no script).
    double EndedAt() const { return endedAt_; }

private:
    std::vector<ScriptLine> script_;
    size_t next_ = 0;
    double offset_ = 0;
    double waitSince_ = -1;  // run time the current wait began; < 0: none
    std::string failure_;
    double endedAt_ = -1;
};

}  // namespace bd
