#pragma once
// Rendering a score: the instrumental (drums, bass, chords, lead, arpeggio, room) and the
// voice track (every sung note of the charts, opponent and player in their own voices).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "compose.h"

namespace bd::songgen {

struct Tracks {
    std::vector<float> inst;
    std::vector<float> voices;  // empty for a song without singing
};

// Renders both tracks, each `score.lengthSamples` long; nothing (with errors) when the style or
// a singer is unknown. A looping score has its ring-out folded onto its start, so the track
// loops without a seam.
std::optional<Tracks> Render(const Score& score, std::vector<std::string>& errors);

// The sample at which a sung note starts: its chart time in milliseconds, on the sample grid.
inline int64_t NoteSample(int timeMs) { return (static_cast<int64_t>(timeMs) * 441 + 5) / 10; }

// Loudness of the busy part of a signal: the 90th percentile of its 2048-sample RMS blocks
// (blocks of near silence left out); 0 for silence.
float ActiveRms(const std::vector<float>& x);

// 16-bit samples, rounded, limited to the 16-bit range.
std::vector<int16_t> ToPcm(const std::vector<float>& x);

}  // namespace bd::songgen
