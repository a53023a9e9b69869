#pragma once
// A tiny scene that shows the engine working end to end: a routine that ticks, a moving box with
// a trail that passes through a gate (trigger begin and end), a button that a script clicks,
// four lane buttons the keyboard presses, and a tone that plays with a one-second pause of all
// audio in its middle (a slider shows how far the tone has played).
#include <string>

namespace bd::scenes {

struct DemoReport {
    int ticks = 0;
    long triggerBeganFrame = -1;
    long triggerEndedFrame = -1;
    int clicks = 0;
    int lanePresses[4] = {0, 0, 0, 0};  // left, down, up, right
    double toneLength = 0;              // seconds
    double tonePausedAt = -1;           // the tone's position when all audio paused
    double toneResumedAt = -1;          // ... and when it resumed
    bool toneEnded = false;             // the tone played out by itself
    std::string Summary() const;
};

// Registers the scene "Demo"; the report fills in as it runs.
void RegisterDemoScene(DemoReport& report);

}  // namespace bd::scenes
