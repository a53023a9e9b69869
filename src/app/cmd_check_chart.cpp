// `beatduel check-chart FILE...`: reads chart files as the battle would and prints one line per
// problem ("<file>: <key path>: <what is wrong>"), then "N checked, N bad". Exit status 1 when any
// chart is bad, so that CI can run it over every shipped chart.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <string>
#include <vector>

#include "app/commands.h"
#include "data/chart.h"

namespace bd::app {

int CheckChartCommand(int argc, char** argv) {
    CLI::App cli{"Checks chart files and reports every problem with its key path", "check-chart"};
    std::vector<std::string> files;
    cli.add_option("FILE", files, "Chart files (JSON)")->required();
    CLI11_PARSE(cli, argc, argv);

    int bad = 0;
    for (const std::string& file : files) {
        ChartResult result = ReadChartFile(file);
        if (result) continue;
        ++bad;
        for (const std::string& line : result.errors) std::printf("%s\n", line.c_str());
    }
    std::printf("%zu checked, %d bad\n", files.size(), bad);
    return bad > 0 ? 1 : 0;
}

}  // namespace bd::app
