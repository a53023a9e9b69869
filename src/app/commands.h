#pragma once
// The program's commands. `beatduel` alone plays the game; `beatduel <command> ...` runs a tool.
// Each command parses its own arguments (argv[0] is the command's name) and returns the exit status.

namespace bd::app {

// Plays the game: in a window, or with --headless on the fixed-step face.
int RunGame(int argc, char** argv);

}  // namespace bd::app
