#pragma once
// A tiny scene that shows the engine working end to end: a routine that ticks, a moving box that
// passes through a gate (trigger begin and end), and a button that a script clicks.
#include <string>

namespace bd::app {

struct DemoReport {
    int ticks = 0;
    long triggerBeganFrame = -1;
    long triggerEndedFrame = -1;
    int clicks = 0;
    std::string Summary() const;
};

// Registers the scene "Demo"; the report fills in as it runs.
void RegisterDemoScene(DemoReport& report);

}  // namespace bd::app
