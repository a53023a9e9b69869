#pragma once
// Chart files: the JSON text the game reads for one song and difficulty.
#include <string>

#include "compose.h"

namespace bd::songgen {

// The chart of a score at one difficulty, in the game's chart layout. The text is the same
// byte for byte for the same score; the committed charts are compared against it.
std::string ChartJson(const Score& score, Difficulty d);

// "charts/<song>/<song>-<difficulty>.json", the chart's resource path below assets/.
std::string ChartPath(const std::string& song, Difficulty d);

}  // namespace bd::songgen
