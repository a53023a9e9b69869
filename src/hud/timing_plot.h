#pragma once
// The results panel's timing plot: every hit at its song time (across) and its offset (up is
// late), coloured by its rating, over the rating windows drawn as bands; each arrow that went by
// unhit as a red mark on the time axis. Made of plain widgets, so every face draws it the same.
#include "data/replay_file.h"
#include "platform/object.h"

namespace bd {

// The plot's colours by rating (sick, good, combo, bad) and for a miss.
inline constexpr unsigned kRatingColours[4] = {0x3ee08f, 0x33b6ff, 0xffd23f, 0xff8c42};
inline constexpr unsigned kMissColour = 0xff4f6a;
// Offsets beyond this are drawn at the plot's edge.
inline constexpr float kPlotRangeMs = 200;

// Fills `plot` (a widget; its earlier contents go) with `outcome`'s hits and misses over a song of
// `songSeconds`.
void FillTimingPlot(GameObject& plot, const ReplayOutcome& outcome, double songSeconds);

}  // namespace bd
