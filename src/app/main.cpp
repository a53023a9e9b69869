// Entry point: picks the command named by the first argument, else plays the game.
#include <cstring>

#include "app/commands.h"
#ifdef __EMSCRIPTEN__
#include "platform/web/web_page.h"
#endif

namespace {

struct Command {
    const char* name;
    int (*run)(int argc, char** argv);
};

// One line per command; the command's own file parses the rest of the line.
constexpr Command kCommands[] = {
    {"play", bd::app::PlayCommand},
    {"battle", bd::app::BattleCommand},
    {"check-chart", bd::app::CheckChartCommand},
    {"progress", bd::app::ProgressCommand},
    {"replay", bd::app::ReplayCommand},
    {"import", bd::app::ImportCommand},
};

}  // namespace

bd::app::ProgramLine& bd::app::TheProgramLine() {
    static ProgramLine line;
    return line;
}

int main(int argc, char** argv) {
    bd::app::TheProgramLine() = {argc, argv};
#ifdef __EMSCRIPTEN__
    bd::web::StartPage();  // saved progress from the browser's storage, before anything reads it
#endif
    if (argc > 1) {
        for (const Command& c : kCommands) {
            if (std::strcmp(argv[1], c.name) == 0) return c.run(argc - 1, argv + 1);
        }
    }
    return bd::app::PlayCommand(argc, argv);
}
