// The committed charts, as the game reads them: layout, call and answer, fair spacing, holds
// and difficulty steps, and every note inside its song's instrumental.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "content_files.h"

namespace bd::content_test {
namespace {

const char* const kDifficulties[] = {"easy", "normal", "hard"};

// Songs() is pinned at 27 names, so 81 charts are read here; adding or dropping a song means
// changing this number. The size is asserted first because an empty song list would let each loop
// in this file pass without checking a chart.
TEST(ShippedCharts, EveryWeekSongHasThreeChartsInTheGameLayout) {
    ASSERT_EQ(Songs().size(), 27u);
    for (const std::string& song : Songs()) {
        for (const char* d : kDifficulties) {
            const Chart& c = ShippedChart(song, d);
            // Layout problems are collected in the chart when it is read, and each becomes a
            // failure of its own, so one run shows the whole list.
            for (const auto& p : c.layoutProblems) ADD_FAILURE() << p;
            EXPECT_GE(c.bpm, 80) << c.file;
            EXPECT_LE(c.bpm, 200) << c.file;
            EXPECT_FALSE(c.sections.empty()) << c.file;
        }
    }
}

TEST(ShippedCharts, SectionsAlternateOpponentCallAndPlayerAnswer) {
    for (const std::string& song : Songs()) {
        for (const char* d : kDifficulties) {
            const Chart& c = ShippedChart(song, d);
            for (size_t i = 0; i < c.sections.size(); ++i) {
                // Even indices are the opponent's, odd ones the player's: section 0 is a call and
                // section 1 its answer. The index alone decides this, so one stray section makes
                // the ones after it fail too.
                EXPECT_EQ(c.sections[i].player, i % 2 == 1) << c.file << " section " << i;
                EXPECT_FALSE(c.sections[i].notes.empty()) << c.file << " section " << i;
            }
            EXPECT_EQ(c.sections.size() % 2, 0u) << c.file << ": a call without its answer";
        }
    }
}

TEST(ShippedCharts, NotesAreFairlySpaced) {
    for (const std::string& song : Songs()) {
        for (const char* d : kDifficulties) {
            const Chart& c = ShippedChart(song, d);
            std::vector<ChartNote> all;
            // The sections are merged so that spacing is also checked across their borders, such
            // as the last note of a call against the first of its answer. Both singers share the
            // four lanes here.
            for (const auto& s : c.sections) all.insert(all.end(), s.notes.begin(), s.notes.end());
            // The checks below compare a note with the one before it, which needs time order.
            // Notes with equal times end up side by side and fail the 110 ms check with a gap of
            // 0.
            std::stable_sort(all.begin(), all.end(), [](const ChartNote& a, const ChartNote& b) { return a.time < b.time; });
            // The time in ms at which each lane's last note ended. It starts far in the past so
            // that a lane's first note passes the 250 ms check.
            double laneFree[4] = {-1e9, -1e9, -1e9, -1e9};
            for (size_t i = 0; i < all.size(); ++i) {
                const ChartNote& n = all[i];
                // The lane indexes laneFree below, so a value outside 0 to 3 must end the test
                // here.
                ASSERT_GE(n.lane, 0) << c.file;
                ASSERT_LE(n.lane, 3) << c.file;
                // One lane: the next arrow comes at least 250 ms after the last one (its hold) ended.
                EXPECT_GE(n.time - laneFree[n.lane], 250.0) << c.file << " lane " << n.lane << " at " << n.time;
                // A note at 1000 ms with a hold of 300 frees its lane at 1300: the same lane may
                // sound again at 1550, another lane already at 1300.
                laneFree[n.lane] = n.time + n.hold;
                if (i == 0) continue;
                // One singer at a time, never two notes at once.
                EXPECT_GE(n.time - all[i - 1].time, 110.0) << c.file << " at " << n.time;
                // The 110 ms run from start to start, so holds need this second check: after a
                // note at 1000 held for 400, one at 1200 passes the first and fails here.
                EXPECT_GE(n.time, all[i - 1].time + all[i - 1].hold) << c.file << " at " << n.time;
            }
        }
    }
}

TEST(ShippedCharts, HoldsAppearFromNormalUp) {
    for (const std::string& song : Songs()) {
        for (const char* d : kDifficulties) {
            const Chart& c = ShippedChart(song, d);
            int holds = 0;
            for (const auto& s : c.sections) {
                // Both singers' notes count, so a single hold in a call is enough for a normal or
                // hard chart.
                for (const auto& n : s.notes) holds += n.hold > 0;
            }
            if (std::string(d) == "easy") {
                EXPECT_EQ(holds, 0) << c.file;
            } else {
                EXPECT_GT(holds, 0) << c.file;
            }
        }
    }
}

// Each easier chart asks for fewer of the same notes; the opponent sings the same call at
// every difficulty.
TEST(ShippedCharts, EasierChartsTakeTheirNotesFromTheHarderOnes) {
    using Key = std::pair<double, int>;
    for (const std::string& song : Songs()) {
        std::map<std::string, std::set<Key>> player;
        std::map<std::string, std::set<Key>> opponent;
        for (const char* d : kDifficulties) {
            for (const auto& s : ShippedChart(song, d).sections) {
                // A note is identified by its exact time and its lane. Its hold is left out, so a
                // note held on hard may be a plain tap on easy.
                for (const auto& n : s.notes) (s.player ? player : opponent)[d].insert({n.time, n.lane});
            }
        }
        EXPECT_EQ(opponent["easy"], opponent["hard"]) << song;
        EXPECT_EQ(opponent["normal"], opponent["hard"]) << song;
        // std::includes needs sorted ranges, which the sets provide. It also accepts equal sets,
        // so the size checks below are what demand fewer notes at each easier step.
        EXPECT_TRUE(std::includes(player["hard"].begin(), player["hard"].end(), player["normal"].begin(), player["normal"].end())) << song;
        EXPECT_TRUE(std::includes(player["normal"].begin(), player["normal"].end(), player["easy"].begin(), player["easy"].end())) << song;
        EXPECT_LT(player["normal"].size(), player["hard"].size()) << song;
        EXPECT_LT(player["easy"].size(), player["normal"].size()) << song;
    }
}

TEST(ShippedCharts, EveryNoteLiesInsideTheInstrumental) {
    for (const std::string& song : Songs()) {
        const auto inst = Track(song + "-Inst");
        ASSERT_FALSE(inst.empty()) << song << ": no rendered instrumental in " << AudioDir();
        // Track's result is counted as 44100 entries per second: 4,410,000 entries are 100,000 ms,
        // so the last note, its hold included, must end by 99,000 ms.
        const double lengthMs = static_cast<double>(inst.size()) * 1000.0 / 44100.0;
        for (const char* d : kDifficulties) {
            const Chart& c = ShippedChart(song, d);
            for (const auto& s : c.sections) {
                for (const auto& n : s.notes) {
                    EXPECT_GE(n.time, 1000.0) << c.file;
                    EXPECT_LE(n.time + n.hold, lengthMs - 1000.0) << c.file;
                }
            }
        }
    }
}

}  // namespace
}  // namespace bd::content_test
