// The whole `beatduel battle --headless --autoplay` process on the longest hard chart, started
// anew each iteration as a player's script would: the dynamic loader, the start-up, the scene
// load, the battle and the report. Its real-time factor (`realtime_x`: the song's seconds per
// wall second, target 10,000 or more) stands beside bench_battle_sim's in-process one;
// `realtime_x_cpu` counts the child's own CPU time, which other work on the machine disturbs less.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "battle_support.h"

extern char** environ;

namespace {

using namespace bd;

double Seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; }

double ChildCpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_CHILDREN, &u);
    return Seconds(u.ru_utime) + Seconds(u.ru_stime);
}

// The number after `"key": ` in a report, or a negative one when it is not there.
double ReportNumber(const std::string& report, const std::string& key) {
    const auto at = report.find("\"" + key + "\": ");
    if (at == std::string::npos) return -1;
    return std::stod(report.substr(at + key.size() + 4));
}

void BM_BattleProcessLongestHardChart(benchmark::State& state) {
    const bench::LongestChart chart = bench::FindLongestHardChart();
    if (chart.week < 0) {
        state.SkipWithError("no hard chart found");
        return;
    }
    const std::string report = (std::filesystem::temp_directory_path() / "beatduel-bench-process.json").string();
    std::vector<std::string> args = {BEATDUEL_BINARY, "battle",       "--headless",
                                     "--autoplay",    "--week",       std::to_string(chart.week),
                                     "--song",        std::to_string(chart.song), "--difficulty",
                                     "hard",          "--report",     report};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    double songSeconds = 0, wallSeconds = 0, cpuSeconds = 0;
    for (auto _ : state) {
        const double cpu0 = ChildCpuSeconds();
        const auto t0 = std::chrono::steady_clock::now();
        pid_t pid = 0;
        int status = 0;
        if (posix_spawn(&pid, argv[0], &quiet, nullptr, argv.data(), environ) != 0 || waitpid(pid, &status, 0) != pid ||
            !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the battle process failed");
            break;
        }
        wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        cpuSeconds += ChildCpuSeconds() - cpu0;
        std::ifstream in(report);
        std::stringstream text;
        text << in.rdbuf();
        const double song = ReportNumber(text.str(), "songSeconds");
        if (song <= 0) {
            state.SkipWithError("the report has no songSeconds");
            break;
        }
        songSeconds += song;
    }
    posix_spawn_file_actions_destroy(&quiet);
    std::filesystem::remove(report);
    state.SetLabel(chart.name + " hard");
    if (wallSeconds > 0) state.counters["realtime_x"] = songSeconds / wallSeconds;
    if (cpuSeconds > 0) state.counters["realtime_x_cpu"] = songSeconds / cpuSeconds;
}
BENCHMARK(BM_BattleProcessLongestHardChart)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
