#pragma once
// The dialogue's portrait tables: for each song of the dialogue weeks, the portrait (an index into
// the HUD's portraits) of each of its lines in order. Portrait 0 is used by every week, 1-10 by
// week 8, 11-15 by week 6 and 16-18 by week 7.
#include <span>

namespace bd::dialogue {

struct Row {
    int weekID;
    int songID;
    std::span<const int> portraits;  // portrait of line 0, 1, 2, ...
};

// The row of (week, song), or nullptr when that song has no dialogue.
const Row* FindRow(int weekID, int songID);

// Every row, in week and song order.
std::span<const Row> Rows();

}  // namespace bd::dialogue
