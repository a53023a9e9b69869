#pragma once
// The shipped content as the tests read it: week records, charts and rendered tracks, parsed
// here on their own (not through the generator), so that the tests check the files the game
// loads.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace bd::content_test {

std::filesystem::path AssetDir();
std::filesystem::path AudioDir();

struct ChartNote {
    double time = 0, hold = 0;
    int lane = 0;
};

struct ChartSection {
    bool player = false;
    std::vector<ChartNote> notes;
};

struct Chart {
    std::string file;  // resource path, "charts/rusher/rusher-hard.json"
    std::string song, difficulty;
    int bpm = 0;
    std::vector<ChartSection> sections;
    std::vector<std::string> layoutProblems;  // keys missing or of the wrong kind
};

// Every song of the nine week records, in week order.
const std::vector<std::string>& Songs();

// The chart of a song at a difficulty, read from assets/.
const Chart& ShippedChart(const std::string& song, const std::string& difficulty);

// A rendered track's samples (16-bit mono 44100 Hz); empty when it is missing or in another
// format.
std::vector<int16_t> Track(const std::string& name);

}  // namespace bd::content_test
