// The grade follows how far from the beat a press is, the same early or late: autoplay pressing
// every note of a test chart shifted by a number of ms of the arrow's travel.
#include "battle_fixture.h"

namespace bd::test {
namespace {

struct GradeCase {
    double offsetMs;
    const char* grade;  // "sick", "good", "combo", "bad" or "miss"
};

class Grade : public BattleTest, public ::testing::WithParamInterface<GradeCase> {};

std::vector<ChartNote> GradeChart() {
    std::vector<ChartNote> notes;
    for (int i = 0; i < 16; ++i) notes.push_back({2000.0 + 600.0 * i, static_cast<double>(i % 4), i % 5 == 2 ? 250.0 : 0});
    return notes;
}

TEST_P(Grade, EveryNoteOfTheChartGetsTheGradeOfItsOffset) {
    const auto chart = GradeChart();
    Load(chart, 14);
    autoplay.offsetMs = GetParam().offsetMs;
    useAutoplay = true;
    StartAndWaitForMusic();
    ASSERT_TRUE(RunUntil([&] { return Gm().battleOver; }, 2000));
    const int n = static_cast<int>(chart.size());
    const std::string grade = GetParam().grade;
    EXPECT_EQ(GameData::sick, grade == "sick" ? n : 0);
    EXPECT_EQ(GameData::good, grade == "good" ? n : 0);
    EXPECT_EQ(GameData::combo, grade == "combo" ? n : 0);
    EXPECT_EQ(GameData::bad, grade == "bad" ? n : 0);
    EXPECT_EQ(GameData::miss, grade == "miss" ? n : 0);
    EXPECT_EQ(autoplay.Presses(), n) << "one press per note, hit or not";
}

INSTANTIATE_TEST_SUITE_P(Offsets, Grade,
                         ::testing::Values(GradeCase{0, "sick"}, GradeCase{25, "sick"}, GradeCase{-25, "sick"},
                                           GradeCase{65, "good"}, GradeCase{-65, "good"}, GradeCase{110, "combo"},
                                           GradeCase{-110, "combo"}, GradeCase{155, "bad"}, GradeCase{-155, "bad"},
                                           GradeCase{220, "miss"}, GradeCase{-220, "miss"}),
                         [](const auto& info) {
                             const double ms = info.param.offsetMs;
                             return std::string(ms < 0 ? "Early" : "Late") + std::to_string(static_cast<int>(std::fabs(ms))) +
                                    "ms";
                         });

}  // namespace
}  // namespace bd::test
