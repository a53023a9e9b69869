// `beatduel progress show [--data-dir DIR]`: prints every saved key and value as one JSON object,
// sorted by key, so that a player or a test can see what the game has stored.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>
#include <string>
#include <variant>

#include "app/commands.h"
#include "platform/store.h"

namespace bd::app {
namespace {

std::string Quote(std::string_view text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    return out + "\"";
}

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
    const auto entries = store->All();
    if (entries.empty()) {
        std::printf("{}\n");
        return 0;
    }
    std::string out = "{\n";
    for (size_t i = 0; i < entries.size(); ++i) {
        const auto& e = entries[i];
        out += "  " + Quote(e.key) + ": ";
        if (const auto* n = std::get_if<std::int64_t>(&e.value)) {
            out += std::to_string(*n);
        } else {
            out += Quote(std::get<std::string>(e.value));
        }
        out += i + 1 < entries.size() ? ",\n" : "\n";
    }
    out += "}\n";
    std::fputs(out.c_str(), stdout);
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
