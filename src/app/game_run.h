#pragma once
// Playing the whole game as every start does: the consent scene (which makes the survivors),
// the title "Splash", then "MainMenu", driven frame by frame until the player (or the script)
// quits. With autoplay every battle the menus start is played by the autoplayer, its dialogue
// and start panel included; the consent and title screens are the player's (or the script's).
#include "app/run_options.h"

namespace bd::app {

struct GameRun {
    bool autoplay = false;
    double maxSeconds = 0;  // run-clock seconds; 0: no limit
    // Headless with nothing to drive the game: run this long, then end (status 0).
    double idleSeconds = 0;
    // Headless with a script that never quits: end this long after its last line (status 3).
    double afterScriptSeconds = 0;
};

// Exit status: 0; 3 when a script's wait timed out, a script without quit ran out, or
// --max-seconds stopped the run.
int RunGameFromStart(Face& face, const GameRun& run);

}  // namespace bd::app
