// `beatduel replay stats FILE`: what a recorded battle came to, and how early or late its hits
// were, as text with a small histogram of the offsets.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <iostream>

#include "app/cli_checks.h"
#include "app/commands.h"
#include "data/replay_file.h"

namespace bd::app {

namespace {

// The buffer holds 63 characters and the terminator; snprintf cuts a longer result instead of
// running past the end. The format must take exactly one double.
std::string Fixed(double v, const char* format) {
    char buf[64];
    std::snprintf(buf, sizeof buf, format, v);
    return buf;
}

// Builds the whole report as one string for ReplayCommand to print. The judgement counts come
// straight from the recorded outcome, accuracy, streak and offset figures from Summarize, and
// pauses and presses from a walk over the events.
std::string ReplayStatsText(const Replay& r, const std::string& file) {
    const ReplayOutcome& o = r.outcome;
    const TimingSummary t = Summarize(o);
    std::string out;
    const std::time_t at = static_cast<std::time_t>(r.recordedAt);
    std::tm tm{};
    // UTC keeps the text the same whatever the machine's time zone.
    gmtime_r(&at, &tm);
    char when[32];
    std::strftime(when, sizeof when, "%Y-%m-%d %H:%M UTC", &tm);
    out += "replay " + file + "\n";
    out += "song " + r.song + " (" + PlayedDifficulty(r) + ", " + r.gameMode + "), played " + when + "\n";
    int pauses = 0, presses = 0;
    for (const ReplayEvent& e : r.events) {
        pauses += e.kind == ReplayEvent::Kind::Click && e.button == "PauseButton";
        presses += e.kind == ReplayEvent::Kind::Press;
    }
    out += "result " + (o.result.empty() ? std::string("none") : o.result) + ", score " + std::to_string(o.score) +
           ", coins " + std::to_string(o.coins) + ", revives " + std::to_string(o.revives) + ", pauses " +
           std::to_string(pauses) + ", presses " + std::to_string(presses) + "\n";
    out += "sick " + std::to_string(o.sick) + "  good " + std::to_string(o.good) + "  combo " + std::to_string(o.combo) +
           "  bad " + std::to_string(o.bad) + "  miss " + std::to_string(o.miss) + "\n";
    out += "accuracy " + Fixed(t.accuracy, "%.2f") + " %  longest streak " + std::to_string(t.bestStreak) + "\n";
    // Leaving here means the code below can count on at least one hit, so the fullest bin is never
    // empty.
    if (o.hits.empty()) {
        out += "no hits: no timing to show\n";
        return out;
    }
    // A mean within half a millisecond of zero gets no side: +0.4 prints bare, +0.6 prints as
    // late.
    const char* side = t.meanOffsetMs > 0.5 ? " (late)" : t.meanOffsetMs < -0.5 ? " (early)" : "";
    out += std::to_string(o.hits.size()) + " hits, mean offset " + Fixed(t.meanOffsetMs, "%+.1f") + " ms" + side +
           ", spread " + Fixed(t.offsetSpreadMs, "%.1f") + " ms\n";
    // Twelve bins of 30 ms across the hit window (-180 to +180 ms); a bar's length is its count's
    // share of the fullest bin.
    constexpr int kBins = 12;
    constexpr double kFrom = -180, kWidth = 30;
    int counts[kBins] = {};
    for (const ReplayHit& h : o.hits) {
        // An offset of -180 falls in bin 0, -1 in bin 5 (179 / 30 = 5.97) and 0 in bin 6. Exactly
        // +180 would give 12, so the clamp puts it in bin 11, along with anything later; offsets
        // before -180 go to bin 0.
        const int bin = std::clamp(static_cast<int>(std::floor((h.offsetMs - kFrom) / kWidth)), 0, kBins - 1);
        ++counts[bin];
    }
    const int most = *std::max_element(counts, counts + kBins);
    out += "offsets (ms, early to late):\n";
    for (int i = 0; i < kBins; ++i) {
        const int lo = static_cast<int>(kFrom + kWidth * i);
        char label[32];
        std::snprintf(label, sizeof label, "%+5d..%+5d ", lo, lo + static_cast<int>(kWidth));
        // Rounds up, so a bin with any hits shows at least one mark. With 100 in the fullest bin,
        // a count of 1 gives (40 + 99) / 100 = 1, a count of 0 gives 0, and the fullest gives 40.
        const int bar = most > 0 ? (counts[i] * 40 + most - 1) / most : 0;
        out += std::string(label) + std::string(static_cast<size_t>(bar), '#') +
               (counts[i] ? " " + std::to_string(counts[i]) : std::string()) + "\n";
    }
    return out;
}

}  // namespace

// Returns 0 once the statistics are printed and 2 when no subcommand was given or the file was
// refused. The parser itself accepts a line without a subcommand, which is why SubcommandMissing
// is asked afterwards.
int ReplayCommand(int argc, char** argv) {
    CLI::App cli{"Recorded battles (the replays folder beside the saved progress).", "beatduel replay"};
    cli.require_subcommand(0, 1);
    CLI::App* stats = cli.add_subcommand("stats", "What a replay's battle came to, and its hits' timing as a histogram");
    std::string file;
    stats->add_option("FILE", file, "A replay file")->type_name("")->required();
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return ParseFailed(cli, e);
    }
    if (SubcommandMissing(cli)) return 2;
    Result<Replay> r = ReadReplayFile(file);
    if (!r) {
        std::cerr << "replay refused: " << r.error().Text("; ") << "\n";
        return 2;
    }
    std::cout << ReplayStatsText(*r, file);
    return 0;
}

}  // namespace bd::app
