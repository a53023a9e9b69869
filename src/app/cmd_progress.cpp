// `beatduel progress show [--data-dir DIR]`: prints every saved key and value as one JSON object,
// sorted by key, so that a player or a test can see what the game has stored. It only reads: a
// damaged store is reported (exit status 1) and left where it is.
// `beatduel progress reset [--data-dir DIR]`: starts over, keeping the old store beside the new
// one as "progress.db.reset-<date>-<time>".
#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>
#include <string>

#include "app/cli_checks.h"
#include "app/commands.h"
#include "app/progress_json.h"
#include "platform/log.h"
#include "platform/store.h"

namespace bd::app {
namespace {

// The folder the game itself uses unless one is given: in a web page that is the folder kept
// in the browser's storage, not a home folder the page does not keep.
std::filesystem::path DataDir(const std::string& option) {
    return option.empty() ? Store::DataDir() : std::filesystem::path(option);
}

int Show(const std::string& dataDirOption) {
    auto opened = Store::OpenToRead(DataDir(dataDirOption));
    if (!opened) {
        std::fprintf(stderr, "%s (left as it is; the game moves a damaged store aside and starts afresh)\n",
                     opened.error().Text().c_str());
        return 1;
    }
    const std::unique_ptr<Store>& store = *opened;
    // No store file: nothing saved yet, and nothing is created.
    if (!store) {
        std::printf("{}\n");
        return 0;
    }
    std::fputs(ProgressJson(*store, true).c_str(), stdout);
    return 0;
}

int Reset(const std::string& dataDirOption) {
    const std::filesystem::path dir = DataDir(dataDirOption);
    auto reset = Store::ResetKeepingCopy(dir);
    if (!reset) {
        std::fprintf(stderr, "progress not reset: %s\n", reset.error().Text().c_str());
        return 1;
    }
    const std::filesystem::path& copy = *reset;
    const std::string file = (dir / Store::kFileName).string();
    if (copy.empty()) {
        std::printf("nothing to reset: no saved progress at %s\n", file.c_str());
        return 0;
    }
    std::printf("progress reset: the store was %s; its copy is %s\n", file.c_str(), copy.c_str());
    return 0;
}

}  // namespace

int ProgressCommand(int argc, char** argv) {
    CLI::App cli{"Saved progress: show it, or start over", "beatduel progress"};
    cli.require_subcommand(0, 1);
    std::string dataDir;
    const std::string where = "Folder of the saved progress (default: " + Store::DataDir().string() + ")";
    CLI::App* show = cli.add_subcommand("show", "Print every saved key and value as JSON (reads only)");
    show->add_option("--data-dir", dataDir, where)->type_name("DIR");
    CLI::App* reset = cli.add_subcommand("reset", "Start over: the store moves to a copy beside it, asking nothing");
    reset->add_option("--data-dir", dataDir, where)->type_name("DIR");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return ParseFailed(cli, e);
    }
    if (SubcommandMissing(cli)) return 2;
    Log::SetConsoleLevel("warn");
    if (show->parsed()) return Show(dataDir);
    if (reset->parsed()) return Reset(dataDir);
    return 2;
}

}  // namespace bd::app
