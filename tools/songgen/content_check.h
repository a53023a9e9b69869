#pragma once
// The content as a whole, read the way the game reads it (its week roster and chart reader):
// the week records, the song descriptions, the charts and the rendered tracks fit together.
#include <string>
#include <vector>

namespace bd::songgen {

// Checks the week records of `assetDir` against the descriptions, the charts and the rendered
// tracks in `audioDir`. Returns one line per problem.
std::vector<std::string> CheckContent(const std::string& assetDir, const std::string& audioDir);

}  // namespace bd::songgen
