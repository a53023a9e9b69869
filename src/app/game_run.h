#pragma once
// Playing the whole game from the menu: the survivors made and week 0 opened as the start-up
// scenes would, then "MainMenu", driven frame by frame until the player (or the script) quits.
// With autoplay every battle the menus start is played by the autoplayer, its start panel
// included.
#include "app/run_options.h"

namespace bd::app {

struct GameRun {
    bool autoplay = false;
    double maxSeconds = 0;  // run-clock seconds; 0: no limit
    // Headless with nothing to drive the menu: show it this long, then end (status 0).
    double idleSeconds = 0;
};

// Exit status: 0; 3 when a script's wait timed out or --max-seconds stopped the run.
int RunFromMenu(Face& face, const GameRun& run);

}  // namespace bd::app
