#pragma once
// The program's commands. `beatduel` alone plays the game; `beatduel <command> ...` runs a tool.
// Each command parses its own arguments (argv[0] is the command's name) and returns the exit status.

namespace bd::app {

// The process's own command line as main received it: a program that hands its run to another
// passes it on unchanged.
struct ProgramLine {
    int argc = 0;
    char** argv = nullptr;
};
ProgramLine& TheProgramLine();

// Plays the game: in a window, or with --headless on the fixed-step face.
int PlayCommand(int argc, char** argv);

// Checks chart files: one line per problem, then "N checked, N bad"; 1 when any is bad.
int CheckChartCommand(int argc, char** argv);

// `progress show [--data-dir DIR]`: every saved key and value as JSON, sorted by key.
int ProgressCommand(int argc, char** argv);

// `import PATH... [--dry-run] [--data-dir DIR]`: the player's own songs into the data folder.
int ImportCommand(int argc, char** argv);

// `battle`: plays one battle of the battle scene, started directly (see cmd_battle.cpp).
int BattleCommand(int argc, char** argv);

// `replay stats FILE`: a recorded battle's outcome and timing, with a histogram of its offsets.
int ReplayCommand(int argc, char** argv);

}  // namespace bd::app
