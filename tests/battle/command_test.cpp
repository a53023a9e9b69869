// `beatduel battle` end to end: the program run headless over this test's content, its report,
// its exit status, and input scripts timed in song seconds.
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>

#include "battle_fixture.h"
#include "support/run_program.h"

namespace bd::test {
namespace {

struct Outcome {
    int status = -1;
    std::string out;     // standard output and error
    std::string report;  // the JSON report
    // A number field of the report; -1 when absent.
    double Field(const std::string& key) const {
        std::smatch m;
        if (!std::regex_search(report, m, std::regex("\"" + key + "\": (-?[0-9.]+)"))) return -1;
        return std::stod(m[1]);
    }
    std::string Text(const std::string& key) const {
        std::smatch m;
        if (!std::regex_search(report, m, std::regex("\"" + key + "\": \"([^\"]*)\""))) return "?";
        return m[1];
    }
};

class Command : public BattleTest {
protected:
    Outcome Battle(const std::string& args) {
        const auto dir = TestContent::Root();
        const std::string report = (dir / "report.json").string();
        std::remove(report.c_str());
        const std::string cmd = "BEATDUEL_ASSETS='" + dir.string() + "' '" BEATDUEL_BINARY "' battle --headless --data-dir '" +
                                (dir / "data").string() + "' --report '" + report + "' " + args + " 2>&1";
        Outcome r;
        const test::ProgramRun run = test::RunShell(cmd);
        r.status = run.status;
        r.out = run.out;
        std::ifstream in(report);
        std::stringstream text;
        text << in.rdbuf();
        r.report = text.str();
        return r;
    }
    std::string Script(const std::string& lines) {
        const auto file = TestContent::Root() / "script.txt";
        std::ofstream(file) << lines;
        return file.string();
    }
    void WriteChart(const std::vector<ChartNote>& notes, double seconds = 10) {
        TestContent::WriteWeek({});
        TestContent::WriteSong("test-song", ChartJson(notes), seconds);
    }
    static std::vector<ChartNote> Spaced(int n) {
        std::vector<ChartNote> notes;
        for (int i = 0; i < n; ++i) notes.push_back({2000.0 + 500 * i, static_cast<double>(i % 4)});
        return notes;
    }
};

TEST_F(Command, AutoplayRunsTheBattleToItsEndAndReportsIt) {
    WriteChart(Spaced(10));
    const Outcome r = Battle("--week 0 --autoplay");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.Field("week"), 0);
    EXPECT_EQ(r.Text("song"), "test-song");
    EXPECT_EQ(r.Text("difficulty"), "normal");
    EXPECT_EQ(r.Text("mode"), "StoryMode");
    EXPECT_EQ(r.Field("sick"), 10);
    EXPECT_EQ(r.Field("good") + r.Field("combo") + r.Field("bad") + r.Field("miss"), 0);
    EXPECT_EQ(r.Field("health"), 100 - 10 * 7);
    EXPECT_GE(r.Field("songSeconds"), 10);
    EXPECT_GT(r.Field("frames"), 60 * 13.5);
    EXPECT_GE(r.Field("wallSeconds"), 0);
}

TEST_F(Command, OffsetShiftsEveryPressAndSoTheGrade) {
    WriteChart(Spaced(8));
    for (auto [offset, field] : {std::pair{"-110", "combo"}, std::pair{"65", "good"}, std::pair{"220", "miss"}}) {
        const Outcome r = Battle(std::string("--autoplay --offset-ms ") + offset);
        EXPECT_EQ(r.status, 0) << r.out;
        EXPECT_EQ(r.Field(field), 8) << offset << " ms: " << r.report;
    }
}

TEST_F(Command, TheAudioOffsetPutsEveryArrowThatFarBehindTheHeardNote) {
    WriteChart(Spaced(10));
    for (int offset : {0, 40, -25}) {
        SCOPED_TRACE(offset);
        const Outcome r = Battle("--week 0 --autoplay --audio-offset-ms " + std::to_string(offset));
        EXPECT_EQ(r.status, 0) << r.out;
        EXPECT_EQ(r.Field("sick"), 10) << "autoplay still meets every arrow: " << r.report;
        // Autoplay presses in the frame nearest its arrow's moment; the music has then been
        // heard `offset` ms past the note, give or take that frame's rounding (notes that fall
        // on frames at 60 fps, an offset that does not).
        std::smatch m;
        ASSERT_TRUE(std::regex_search(r.out, m, std::regex("10 notes judged; playback position minus chart time: mean (-?[0-9.]+) ms, worst ([0-9.]+) ms")))
            << r.out;
        EXPECT_NEAR(std::stod(m[1]), offset, 1000.0 / 60 / 2 + 0.5);
        EXPECT_LE(std::stod(m[2]), std::abs(offset) + 1000.0 / 60 / 2 + 0.5);
    }
    const Outcome bad = Battle("--week 0 --autoplay --audio-offset-ms 300");
    EXPECT_NE(bad.status, 0) << "out of range: " << bad.out;
}

TEST_F(Command, ScriptTimesCountFromTheMusicsStart) {
    WriteChart({{3000, 2}, {4000, 0}}, 6);
    const Outcome r = Battle("--script '" + Script("3.0 press up\n3.05 release up\n4.1 press left\n4.2 release left\n") + "'");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.Field("sick"), 1) << r.report;
    EXPECT_EQ(r.Field("combo"), 1) << "100 ms late";
    EXPECT_EQ(r.Field("miss"), 0);
}

TEST_F(Command, AScriptResumesAPauseOnAClockThatRunsWhileTheSongIsFrozen) {
    WriteChart({{3000, 2}}, 5);
    // Paused from 1.0 to 2.0 on the script's clock: the song stands at 1.0 meanwhile, so the
    // press at 4.0 comes at song time 3.0, on the note.
    const Outcome r = Battle("--max-seconds 30 --script '" +
                             Script("1.0 press pause\n1.0 release pause\n2.0 press pause\n2.0 release pause\n"
                                    "4.0 press up\n4.05 release up\n") +
                             "'");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.Field("sick"), 1) << r.report;
    EXPECT_EQ(r.Field("miss"), 0) << r.report;
}

TEST_F(Command, BattleThatCannotEndStopsAtMaxSecondsWithStatusThree) {
    WriteChart(Spaced(2), 5);
    const Outcome r = Battle("--max-seconds 20 --script '" + Script("0.5 press pause\n0.55 release pause\n") + "'");
    EXPECT_EQ(r.status, 3) << r.out;
    EXPECT_NE(r.out.find("did not end by itself"), std::string::npos) << r.out;
}

// However long a frame lasts, every arrow that passes its fixed arrow is charged: autoplay rates
// each note and a battle with no input misses each one, at 60 frames a second as at one.
TEST_F(Command, EveryNoteIsChargedWhateverTheFrameRate) {
    constexpr int kNotes = 12;
    WriteChart(Spaced(kNotes), 9);
    for (const char* fps : {"60", "20", "7", "2", "1"}) {
        SCOPED_TRACE(std::string(fps) + " frames a second");
        const Outcome played = Battle(std::string("--autoplay --fps ") + fps);
        EXPECT_EQ(played.status, 0) << played.out;
        EXPECT_EQ(played.Field("sick"), kNotes) << played.report;
        EXPECT_EQ(played.Field("miss"), 0);
        const Outcome idle = Battle(std::string("--fps ") + fps);
        EXPECT_EQ(idle.status, 0) << idle.out;
        EXPECT_EQ(idle.Field("miss"), kNotes) << idle.report;
        EXPECT_EQ(idle.Field("sick") + idle.Field("good") + idle.Field("combo") + idle.Field("bad"), 0);
    }
}

// A player who pauses and hammers a lane: nothing is judged behind the pause panel, so the bar
// cannot run out and the revive cannot start the song again without a resume.
TEST_F(Command, PressesBehindThePausePanelChangeNothing) {
    WriteChart({{2000, 0}, {8000, 1}}, 10);  // nothing at 5.0: every press is an empty one
    std::string lines = "5.0 click PauseButton\n";
    for (int i = 0; i < 34; ++i) lines += "5.0 press up\n5.0 release up\n";
    const Outcome r = Battle("--max-seconds 30 --script '" + Script(lines) + "'");
    EXPECT_EQ(r.status, 3) << "still paused when the run gives up: " << r.out;
    EXPECT_EQ(r.Text("result"), "?") << "no result: " << r.report;
    EXPECT_EQ(r.Field("sick") + r.Field("good") + r.Field("combo") + r.Field("bad"), 0) << r.report;
    EXPECT_EQ(r.Field("health"), 100 + 10) << "only the first arrow, missed before the pause: " << r.report;
}

TEST_F(Command, UnplayableBattleEndsWithStatusTwoAndSaysWhy) {
    TestContent::WriteWeek({});
    TestContent::WriteSong("test-song", "[1, 2", 5);
    const Outcome bad = Battle("--week 0");
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.out.find("cannot be played"), std::string::npos) << bad.out;
    const Outcome noWeek = Battle("--week 41");
    EXPECT_EQ(noWeek.status, 2);
    EXPECT_NE(noWeek.out.find("'41' is out of range: weeks are 0 to "), std::string::npos) << noWeek.out;
    WriteChart(Spaced(2), 5);
    const Outcome noSong = Battle("--week 0 --song nope");
    EXPECT_EQ(noSong.status, 2);
    EXPECT_NE(noSong.out.find("has no song \"nope\""), std::string::npos) << noSong.out;
}

TEST_F(Command, FreePlayReportsItsModeAndTheNormalChart) {
    WriteChart(Spaced(4), 6);
    const Outcome r = Battle("--free-play tutorial --autoplay");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.Text("mode"), "FreePlay");
    EXPECT_EQ(r.Text("difficulty"), "normal");
    EXPECT_EQ(r.Text("song"), "test-song");
    EXPECT_EQ(r.Field("sick"), 4);
}

}  // namespace
}  // namespace bd::test
