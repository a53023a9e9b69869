#pragma once
// The charts as a whole: writing the charts of every song, and checking that the committed ones
// are what the descriptions make.
#include <string>
#include <vector>

namespace bd::songgen {

// Makes the charts of every description in `songDir` (the ones that have singing). With
// `write`, writes the ones that differ below `assetDir`; otherwise reports each chart file
// that is missing, differs from the generator's text, or has no description. Returns the
// problems (or the errors that stopped generation).
std::vector<std::string> SyncCharts(const std::string& songDir, const std::string& assetDir, bool write,
                                    int* written = nullptr);

}  // namespace bd::songgen
