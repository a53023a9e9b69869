// `beatduel battle --report`: the result's score, coins and outcome, and the saved progress as
// `beatduel progress show` prints it, over the shipped content.
#include <gtest/gtest.h>
#include <simdjson.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "data/roster.h"
#include "support/run_program.h"

namespace bd::test {
namespace {

struct Output {
    int status = -1;
    std::string out;
};

Output Program(const std::string& args) {
    Output r;
    const test::ProgramRun run = test::RunShell(std::string(BEATDUEL_BINARY) + " " + args + " 2>/dev/null");
    r.status = run.status;
    r.out = run.out;
    return r;
}

std::string WithoutSpace(const std::string& s) {
    std::string out;
    for (char c : s)
        if (c != ' ' && c != '\n') out += c;
    return out;
}

class BattleReport : public ::testing::Test {
protected:
    void SetUp() override {
        static int counter = 0;
        dir = std::filesystem::temp_directory_path() /
              ("beatduel-end-report-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    std::string Battle(const std::string& args) { return "battle --headless --data-dir " + dir.string() + " --report - " + args; }
    std::filesystem::path dir;
};

TEST_F(BattleReport, AWonBattleReportsItsResultAndTheStoredProgress) {
    const Output run = Program(Battle("--free-play tutorial --autoplay"));
    ASSERT_EQ(run.status, 0) << run.out;
    simdjson::dom::parser parser;
    simdjson::dom::element report;
    ASSERT_EQ(parser.parse(run.out).get(report), simdjson::SUCCESS) << run.out;

    const std::int64_t sick = report["sick"].get_int64().value(), good = report["good"].get_int64().value();
    const std::int64_t combo = report["combo"].get_int64().value(), bad = report["bad"].get_int64().value();
    const std::int64_t miss = report["miss"].get_int64().value();
    const std::int64_t score = report["score"].get_int64().value();
    EXPECT_GT(score, 0);
    EXPECT_EQ(score, std::max<std::int64_t>(0, 350 * sick + 200 * good + 115 * combo + 50 * bad - miss));
    const std::int64_t coins = report["coins"].get_int64().value();
    EXPECT_TRUE(coins == score / 3 || coins == score / 4 || coins == score / 5) << coins;
    EXPECT_EQ(std::string(report["result"].get_string().value()), "won");
    EXPECT_FALSE(report["stopped"].get_bool().value());
    EXPECT_EQ(report["revives"].get_int64().value(), 0);
    EXPECT_EQ(report["store"]["Coins"].get_int64().value(), coins);
    EXPECT_EQ(report["store"]["tutorialScore"].get_int64().value(), score);

    // The report's store is what `progress show` prints.
    const Output shown = Program("progress show --data-dir " + dir.string());
    ASSERT_EQ(shown.status, 0);
    const size_t at = run.out.find("\"store\": ");
    ASSERT_NE(at, std::string::npos);
    std::string store = run.out.substr(at + 9);
    store = store.substr(0, store.rfind('}'));  // the report's own closing brace
    EXPECT_EQ(WithoutSpace(store), WithoutSpace(shown.out));
}

// Out of health with no video coming: the battle waits behind the panel until the script gives
// up, or until --max-seconds stops it.
TEST_F(BattleReport, AFrozenBattleWaitsForTheGiveUp) {
    {
        const Output run = Program(Battle("--free-play tutorial --ads nofill --max-seconds 45"));
        EXPECT_EQ(run.status, 3);
        // Standard output is the report alone, also for a stopped battle.
        simdjson::dom::parser parser;
        simdjson::dom::element report;
        ASSERT_EQ(parser.parse(run.out).get(report), simdjson::SUCCESS) << run.out;
        EXPECT_TRUE(report["result"].is_null()) << run.out;
        EXPECT_TRUE(report["stopped"].get_bool().value()) << run.out;
        EXPECT_EQ(report["revives"].get_int64().value(), 0);
        EXPECT_EQ(report["store"].get_object().size(), 0u) << "nothing stored";
    }
    const auto script = dir / "give-up.txt";
    std::ofstream(script) << "0.5 click StartButton\n40 click GiveUpButton\n";
    const Output run = Program(Battle("--free-play tutorial --ads nofill --script " + script.string()));
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("\"result\": \"lost\""), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\"store\": {\"Coins\": 0}"), std::string::npos) << run.out;
}

// Every outcome gives JSON on standard output: a battle that cannot be played says why.
TEST_F(BattleReport, ABattleThatCannotBePlayedStillReportsWhy) {
    const auto script = dir / "bad-script.txt";
    std::ofstream(script) << "1 press sideways\n";
    for (const std::string& args : {std::string("--week 41"), "--free-play tutorial --script " + script.string(),
                                    "--free-play tutorial --script " + dir.string()}) {
        const Output run = Program(Battle(args));
        EXPECT_EQ(run.status, 2) << args;
        simdjson::dom::parser parser;
        simdjson::dom::element report;
        ASSERT_EQ(parser.parse(run.out).get(report), simdjson::SUCCESS) << args << ": " << run.out;
        EXPECT_TRUE(report["result"].is_null());
        EXPECT_FALSE(std::string(report["error"].get_string().value()).empty()) << run.out;
    }
}

// With videos that pay, a player who never presses is revived each time health runs out: the
// report counts the revives, so a win with every note missed reads as what it is.
TEST_F(BattleReport, RevivesAreCounted) {
    const Output run = Program(Battle("--free-play tutorial --ads fill"));
    simdjson::dom::parser parser;
    simdjson::dom::element report;
    ASSERT_EQ(parser.parse(run.out).get(report), simdjson::SUCCESS) << run.out;
    EXPECT_GE(report["revives"].get_int64().value(), 1) << run.out;
    EXPECT_GT(report["miss"].get_int64().value(), 0) << run.out;
}

struct Ending {
    std::string result;  // "won", "lost", or "null"
    bool stopped = false;
    long long frames = 0;
};

Ending EndingOf(const Output& run) {
    Ending e;
    simdjson::dom::parser parser;
    simdjson::dom::element report;
    if (parser.parse(run.out).get(report) != simdjson::SUCCESS) return e;
    std::string_view result;
    e.result = report["result"].get_string().get(result) == simdjson::SUCCESS ? std::string(result) : "null";
    e.stopped = report["stopped"].get_bool().value_unsafe();
    e.frames = report["frames"].get_int64().value_unsafe();
    return e;
}

// A battle that reached its result ended by itself, whenever --max-seconds comes after: caps that
// fall among the result panel's last frames (one second each at --fps 1) never report both.
TEST_F(BattleReport, AResultIsNeverReportedAsStopped) {
    const Ending free = EndingOf(Program(Battle("--free-play tutorial --autoplay --fps 1")));
    ASSERT_EQ(free.result, "won");
    int won = 0;
    for (long long cap = free.frames - 5; cap <= free.frames; ++cap) {
        const Output run = Program(Battle("--free-play tutorial --autoplay --fps 1 --max-seconds " + std::to_string(cap)));
        const Ending e = EndingOf(run);
        EXPECT_FALSE(e.result == "won" && e.stopped) << "--max-seconds " << cap << ": " << run.out;
        EXPECT_EQ(run.status, e.stopped ? 3 : 0) << run.out;
        won += e.result == "won";
    }
    EXPECT_GE(won, 3) << "the caps reached past the result";
}

// The default cap leaves room for the dialogue, the start panel and the song at any frame rate:
// at one frame a second every chart of every week plays to its result.
TEST_F(BattleReport, EveryChartOfEveryWeekFinishesAtOneFrameASecond) {
    const Roster& roster = Roster::Current();
    int battles = 0;
    for (int week = 0; week < roster.Count(); ++week) {
        auto playable = roster.Playable(week);
        ASSERT_TRUE(playable) << "week " << week;
        for (size_t song = 0; song < (*playable)->songs.size(); ++song) {
            for (const char* difficulty : {"easy", "normal", "hard"}) {
                const std::string args = "--week " + std::to_string(week) + " --song " + std::to_string(song) +
                                         " --difficulty " + difficulty + " --autoplay --fps 1";
                const Output run = Program(Battle(args));
                const Ending e = EndingOf(run);
                EXPECT_EQ(e.result, "won") << args << ": " << run.out;
                EXPECT_FALSE(e.stopped) << args << ": " << run.out;
                ++battles;
            }
        }
    }
    EXPECT_GE(battles, 3 * roster.Count());
}

// The pause panel's restart loads a new battle: headless, its start control is pressed again and
// the song plays to its result.
TEST_F(BattleReport, ARestartedBattleIsStartedAgain) {
    const auto script = dir / "restart.txt";
    std::ofstream(script) << "2 press pause\n2.05 release pause\n3 click RestartButton\n";
    const Output run = Program(Battle("--free-play tutorial --autoplay --script " + script.string()));
    const Ending e = EndingOf(run);
    EXPECT_EQ(e.result, "won") << run.out;
    EXPECT_FALSE(e.stopped) << run.out;
    EXPECT_EQ(run.status, 0);
}

// A script taps through (or skips) a story song's dialogue itself: its clicks of ContinueButton and
// DialogueSkipButton count run seconds (the song's clock stands at 0 until the song starts), and it
// presses Start after.
TEST_F(BattleReport, AScriptTapsThroughTheDialogueAndStartsTheSong) {
    const auto script = dir / "dialogue.txt";
    std::string taps;
    for (int i = 2; i <= 80; ++i) taps += std::to_string(i * 0.5) + " click ContinueButton\n";
    for (const std::string& reading : {taps, std::string("1 click DialogueSkipButton\n")}) {
        std::ofstream(script) << reading << "45 click StartButton\n";
        // Nobody presses a note: the song plays to its result on revives.
        const Output run = Program(Battle("--week 6 --ads fill --script " + script.string()));
        const Ending e = EndingOf(run);
        EXPECT_NE(e.result, "null") << reading << run.out;
        EXPECT_FALSE(e.stopped) << reading << run.out;
    }
    // Without the taps nothing reads the dialogue: the song never starts.
    std::ofstream(script) << "45 click StartButton\n";
    const Ending untapped = EndingOf(Program(Battle("--week 6 --ads fill --script " + script.string())));
    EXPECT_TRUE(untapped.stopped);
    EXPECT_EQ(untapped.result, "null");
}

}  // namespace
}  // namespace bd::test
