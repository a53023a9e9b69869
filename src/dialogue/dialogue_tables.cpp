/*
 * Keeps each song's portraits in constant arrays and finds them by a linear search on week and
 * song. Nothing is built or changed at run time, so returned pointers and spans stay valid
 * throughout.
 */
#include "dialogue/dialogue_tables.h"

namespace bd::dialogue {

namespace {

constexpr int kWeek6Song0[] = {15, 11, 11, 0, 11, 0, 11, 0, 11, 11, 11, 11, 0, 11, 11, 11};
constexpr int kWeek6Song1[] = {12, 12, 0, 12, 0, 12, 0, 12, 12, 12, 12};
constexpr int kWeek6Song2[] = {13, 13, 13, 13, 13, 13, 13, 13, 13};
constexpr int kWeek6Song3[] = {14, 14, 14, 14, 14, 14, 14, 14, 14};
constexpr int kWeek7Song0[] = {16, 16, 0, 16, 16, 16, 16, 0, 16, 16, 0, 16, 16, 16, 0};
constexpr int kWeek7Song1[] = {17, 17, 17, 0, 17, 17, 0, 17, 17, 17, 17, 17, 17, 17, 0};
constexpr int kWeek7Song2[] = {18, 18, 18, 18, 18, 18, 18, 18, 18, 18};
constexpr int kWeek8Song0[] = {5, 10, 0, 10, 5, 4, 1};
constexpr int kWeek8Song1[] = {2, 5, 1, 5, 10, 0};
constexpr int kWeek8Song2[] = {3, 8, 1, 9, 8};
constexpr int kWeek8Song3[] = {6, 6, 3, 9, 6, 1, 5, 6, 5, 7};

// Each span takes its length from its array.
constexpr Row kRows[] = {
    {6, 0, kWeek6Song0}, {6, 1, kWeek6Song1}, {6, 2, kWeek6Song2}, {6, 3, kWeek6Song3},
    {7, 0, kWeek7Song0}, {7, 1, kWeek7Song1}, {7, 2, kWeek7Song2},
    {8, 0, kWeek8Song0}, {8, 1, kWeek8Song1}, {8, 2, kWeek8Song2}, {8, 3, kWeek8Song3},
};

}  // namespace

const Row* FindRow(int weekID, int songID) {
    for (const Row& r : kRows)
        if (r.weekID == weekID && r.songID == songID) return &r;
    // Week 7 stops at song 2, so (7, 3) ends here.
    return nullptr;
}

std::span<const Row> Rows() { return kRows; }

}  // namespace bd::dialogue
