#pragma once
// The content as a whole: writing the charts of every song, and checking that the committed
// charts, the week records and the rendered tracks fit together.
#include <string>
#include <vector>

namespace bd::songgen {

// The sounds every build renders besides the songs' tracks.
const std::vector<std::string>& EffectNames();
inline const char* kMenuMusic = "Splash-Intro";

// Makes the charts of every description in `songDir` (the ones that have singing). With
// `write`, writes the ones that differ below `assetDir`; otherwise reports each chart file
// that is missing, differs from the generator's text, or has no description. Returns the
// problems (or the errors that stopped generation).
std::vector<std::string> SyncCharts(const std::string& songDir, const std::string& assetDir, bool write,
                                    int* written = nullptr);

// Checks the week records of `assetDir` against the descriptions, the charts and the
// rendered tracks in `audioDir`. Returns one line per problem.
std::vector<std::string> CheckContent(const std::string& assetDir, const std::string& audioDir);

}  // namespace bd::songgen
