#pragma once
// A simulated sound card and frame loop for the clock follower: the card plays a track at its own
// rate, the device's estimate of what is heard comes late by a random part of each callback's
// lateness, frames take their time (with hitches the frame clock clamps to 100 ms) and the audio
// can be paused. Shared by the follower's tests and the table tool (bench/clock_follower).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>

#include "platform/clock_follower.h"

namespace bd::sim {

struct Case {
    std::string name;
    double cardRate = 1.0;     // heard seconds per real second
    double jitterMs = 0;       // each estimate late by up to this (uniform)
    double frameMs = 1000.0 / 60;
    double frameNoiseMs = 0;   // each frame's time varies by up to this either way
    double stallAt = -1;       // real seconds: one frame that takes stallSeconds
    double stallSeconds = 0;
    double pauseAt = -1;       // real seconds: audio and game frozen for pauseSeconds
    double pauseSeconds = 0;
    double seconds = 60;
};

struct Outcome {
    double steadyMeanMs = 0;   // mean error over the last 20 s (heard minus game)
    double steadyWorstMs = 0;  // worst |error| over the last 20 s
    double recoveryS = 0;      // after the stall or pause: how long |error| stayed over 1 ms
    double fastest = 1;        // the game's fastest and slowest rate in frames without a snap
    double slowest = 1;
    double smallestDelta = 1;  // the smallest frame time given to the game (never below 0)
    int snaps = 0;
};

inline Outcome Run(const Case& c, std::uint64_t seed = 7) {
    std::mt19937_64 rng(seed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    ClockFollower f;
    Outcome o;
    double real = 0, heard = 0, game = 0;
    double eventEnd = -1;     // when the stall or pause ended
    double lastOver = -1;     // the last time |error| > 1 ms after eventEnd
    double sum = 0;
    int n = 0;
    bool stalled = false, paused = false;
    while (real < c.seconds) {
        double frame = (c.frameMs + (unit(rng) * 2 - 1) * c.frameNoiseMs) / 1000.0;
        if (!stalled && c.stallAt >= 0 && real >= c.stallAt) {
            frame = c.stallSeconds;
            stalled = true;
        }
        const bool inPause = c.pauseAt >= 0 && real >= c.pauseAt && real < c.pauseAt + c.pauseSeconds;
        real += frame;
        if (!inPause) heard += frame * c.cardRate;
        if (stalled && eventEnd < 0) eventEnd = real;
        if (inPause) {
            paused = true;
            continue;  // frozen: the device makes no step, the game does not move
        }
        if (paused && eventEnd < 0) eventEnd = real;
        const double delta = std::min(frame, 0.1);
        ClockFollower::Sample s;
        s.track = 1;
        s.place = game;
        s.heard = heard - unit(rng) * c.jitterMs / 1000.0;
        const double corr = f.Step(delta, 1.0, s);
        const double given = delta + corr;
        game += given;
        o.smallestDelta = std::min(o.smallestDelta, given);
        if (f.Snapped()) {
            ++o.snaps;
        } else {
            o.fastest = std::max(o.fastest, given / delta);
            o.slowest = std::min(o.slowest, given / delta);
        }
        const double err = heard - game;
        if (eventEnd >= 0 && std::fabs(err) > 0.001) lastOver = real;
        if (real >= c.seconds - 20) {
            sum += err;
            ++n;
            o.steadyWorstMs = std::max(o.steadyWorstMs, std::fabs(err) * 1000);
        }
    }
    o.steadyMeanMs = n ? sum / n * 1000 : 0;
    o.recoveryS = (eventEnd >= 0 && lastOver >= eventEnd) ? lastOver - eventEnd : 0;
    return o;
}

}  // namespace bd::sim
