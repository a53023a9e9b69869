// `beatduel progress show [--data-dir DIR]`: prints every saved key and value as one JSON object,
// sorted by key, so that a player or a test can see what the game has stored.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>
#include <string>

#include "app/commands.h"
#include "app/progress_json.h"
#include "platform/store.h"

namespace bd::app {
namespace {

int Show(const std::string& dataDirOption) {
    const std::filesystem::path dir =
        dataDirOption.empty() ? Store::DefaultDataDir() : std::filesystem::path(dataDirOption);
    // Showing never creates a store: no file means nothing saved yet.
    std::error_code ec;
    if (dir.empty() || !std::filesystem::exists(dir / Store::kFileName, ec)) {
        std::printf("{}\n");
        return 0;
    }
    auto store = Store::Open(dir);
    std::fputs(ProgressJson(*store, true).c_str(), stdout);
    return 0;
}

}  // namespace

int ProgressCommand(int argc, char** argv) {
    CLI::App cli{"Saved progress", "progress"};
    cli.require_subcommand(1);
    std::string dataDir;
    CLI::App* show = cli.add_subcommand("show", "Print every saved key and value as JSON");
    show->add_option("--data-dir", dataDir, "Folder of the saved progress");
    CLI11_PARSE(cli, argc, argv);
    if (show->parsed()) return Show(dataDir);
    return 2;
}

}  // namespace bd::app
