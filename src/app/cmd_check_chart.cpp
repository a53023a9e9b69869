// `beatduel check-chart FILE...`: reads chart files as the battle would and prints one line per
// problem ("<file>: <key path>: <what is wrong>"), then "N checked, N bad". Exit status 1 when any
// chart is bad, so that CI can run it over every shipped chart. A chart the game plays but not as
// it reads (a lane outside 0 to 3, a note before the song's start) is not bad: it gets one
// "warning:" line per kind, naming the first such note and how many there are.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/cli_checks.h"
#include "app/commands.h"
#include "data/chart.h"

namespace bd::app {

namespace {

// What the game does with each kind of odd note, and where the first one is.
struct OddNotes {
    const char* what;
    std::string first;  // key path of the first such note
    std::string detail;
    int count = 0;
};

void Warn(const std::string& file, const Root& root) {
    OddNotes below{"a lane below 0", {}, {}, 0};
    OddNotes above{"a lane above 3", {}, {}, 0};
    OddNotes early{"a time before 0 ms", {}, {}, 0};
    const auto& notes = root.song.notes;
    for (size_t i = 0; i < notes.size(); ++i) {
        for (size_t k = 0; k < notes[i].sectionNotes.size(); ++k) {
            const NoteEntry& e = notes[i].sectionNotes[k];
            const std::string path = "song.notes[" + std::to_string(i) + "].sectionNotes[" + std::to_string(k) + "]";
            auto mark = [&](OddNotes& kind, const std::string& detail) {
                if (kind.count++ == 0) {
                    kind.first = path;
                    kind.detail = detail;
                }
            };
            if (e.lane < 0) mark(below, "lane " + std::to_string(e.lane) + " is played in lane 0");
            if (e.lane > 3) mark(above, "lane " + std::to_string(e.lane) + " is played in a random lane from 0 to 2");
            if (e.time < 0) mark(early, "a note at " + std::to_string(static_cast<long>(e.time)) + " ms is never played or counted");
        }
    }
    for (const OddNotes* kind : {&below, &above, &early}) {
        if (kind->count == 0) continue;
        std::printf("warning: %s: %s: %s (%d note%s with %s)\n", file.c_str(), kind->first.c_str(), kind->detail.c_str(),
                    kind->count, kind->count == 1 ? "" : "s", kind->what);
    }
}

}  // namespace

int CheckChartCommand(int argc, char** argv) {
    CLI::App cli{"Checks chart files and reports every problem with its key path; odd notes the game still plays "
                 "get a warning line. Exit status 1 when any chart is bad.",
                 "beatduel check-chart"};
    std::vector<std::string> files;
    cli.add_option("FILE", files, "Chart files (JSON, up to 16 MiB each)")->type_name("")->required();
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return ParseFailed(cli, e);
    }

    int bad = 0;
    for (const std::string& file : files) {
        std::error_code ec;
        if (std::filesystem::is_directory(file, ec)) {
            ++bad;
            std::printf("%s: is a folder, not a chart file (give the chart files, e.g. %s/*.json)\n", file.c_str(),
                        file.c_str());
            continue;
        }
        ChartResult result = ReadChartFile(file);
        if (result) {
            Warn(file, *result);
            continue;
        }
        ++bad;
        for (const std::string& line : result.error().lines) std::printf("%s\n", line.c_str());
    }
    std::printf("%zu checked, %d bad\n", files.size(), bad);
    return bad > 0 ? 1 : 0;
}

}  // namespace bd::app
