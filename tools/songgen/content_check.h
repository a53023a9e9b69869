#pragma once
// The content as a whole, read the way the game reads it (its week roster and chart reader):
// the week records, the song descriptions, the charts and the rendered tracks fit together.
#include <string>
#include <vector>

namespace bd::songgen {

// Checks the week records of `assetDir` against the descriptions, the charts and the rendered
// tracks in `audioDir`. Returns one line per problem.
std::vector<std::string> CheckContent(const std::string& assetDir, const std::string& audioDir);

// Checks how the rendered tracks in `audioDir` are mastered: every song (its instrumental and
// voices played together, as heard) near the target loudness with its true peaks under the
// ceiling, and so every effect and the menu music at their own targets. One line per problem.
std::vector<std::string> CheckMastering(const std::string& audioDir);

}  // namespace bd::songgen
