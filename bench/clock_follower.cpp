// The clock follower's table: steady error and recovery on a simulated sound card (drift,
// callback jitter, frame noise, hitches, pauses). Prints one line per case; no timing involved,
// so the figures are the same on any machine.
#include <cstdio>
#include <vector>

#include "../tests/platform/follower_sim.h"

int main() {
    using bd::sim::Case;
    std::vector<Case> cases = {
        {.name = "steady card"},
        {.name = "card 0.5 % fast", .cardRate = 1.005},
        {.name = "card 5 % fast", .cardRate = 1.05},
        {.name = "card 5 % slow", .cardRate = 0.95},
        {.name = "card 5 % fast, jitter 0-3 ms", .cardRate = 1.05, .jitterMs = 3},
        {.name = "frame noise +-8 ms", .frameNoiseMs = 8},
        {.name = "jitter 0-3 ms, frame noise +-8 ms", .jitterMs = 3, .frameNoiseMs = 8},
        {.name = "hitch 120 ms", .stallAt = 10, .stallSeconds = 0.12},
        {.name = "hitch 250 ms", .stallAt = 10, .stallSeconds = 0.25},
        {.name = "hitch 500 ms", .stallAt = 10, .stallSeconds = 0.5},
        {.name = "stall 1 s", .stallAt = 10, .stallSeconds = 1.0},
        {.name = "stall 1 s, card 5 % fast", .cardRate = 1.05, .stallAt = 30, .stallSeconds = 1.0},
        {.name = "pause 2 s, frame noise +-8 ms", .frameNoiseMs = 8, .pauseAt = 10, .pauseSeconds = 2},
    };
    std::printf("%-36s %12s %12s %12s %8s %8s %6s\n", "case", "mean err ms", "worst ms", "over 1 ms s", "fastest",
                "slowest", "snaps");
    for (const Case& c : cases) {
        const bd::sim::Outcome o = bd::sim::Run(c);
        std::printf("%-36s %12.3f %12.3f %12.3f %8.3f %8.3f %6d\n", c.name.c_str(), o.steadyMeanMs, o.steadyWorstMs,
                    o.recoveryS, o.fastest, o.slowest, o.snaps);
    }
    return 0;
}
