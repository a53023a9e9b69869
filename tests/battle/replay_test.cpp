// Replays end to end: battles played by `beatduel battle` headless (jittered frames, scripted
// presses early and late, pauses, revives, a restart, a give-up) are each recorded, played back
// with `battle --replay`, and the two reports compared field by field; files that are not intact
// replays, and replays of a chart that changed, are refused with their reason.
#include <simdjson.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "battle_fixture.h"
#include "battle/battle_replay.h"
#include "data/replay_file.h"
#include "support/run_program.h"

namespace bd::test {
namespace {

struct Ran {
    int status = -1;
    std::string out;     // standard output and error
    std::string report;  // the JSON report
};

// The report's fields a replay must reproduce: everything but the run's own frame count and
// times, the saved progress (a replay pays nothing) and the file names.
std::string Reproduced(const std::string& report) {
    simdjson::dom::parser parser;
    simdjson::dom::element root;
    if (parser.parse(report).get(root) != simdjson::SUCCESS) return "unreadable report: " + report;
    std::string out;
    for (const char* key : {"week", "song", "difficulty", "mode", "sick", "good", "combo", "bad", "miss", "revives",
                            "health", "score", "coins", "result", "accuracy", "bestStreak", "meanOffsetMs",
                            "offsetSpreadMs", "offsets"}) {
        simdjson::dom::element v;
        out += std::string(key) + "=" + (root[key].get(v) == simdjson::SUCCESS ? simdjson::minify(v) : "absent") + "\n";
    }
    return out;
}

class Replays : public BattleTest {
protected:
    int scripts = 0;
    Ran Battle(const std::string& args, const std::string& data = "data") {
        const auto dir = TestContent::Root();
        const std::string report = (dir / "report.json").string();
        std::remove(report.c_str());
        const std::string cmd = "BEATDUEL_ASSETS='" + dir.string() + "' '" BEATDUEL_BINARY "' battle --headless --data-dir '" +
                                (dir / data).string() + "' --report '" + report + "' " + args + " 2>&1";
        Ran r;
        const test::ProgramRun run = test::RunShell(cmd);
        r.status = run.status;
        r.out = run.out;
        std::ifstream in(report);
        std::stringstream text;
        text << in.rdbuf();
        r.report = text.str();
        return r;
    }
    // Any command of the program, with standard output and error.
    static Ran Program(const std::string& args) {
        Ran r;
        const test::ProgramRun run = test::RunShell(("'" BEATDUEL_BINARY "' " + args + " 2>&1"));
        r.status = run.status;
        r.out = run.out;
        return r;
    }
    std::string Script(const std::string& lines) {
        const auto file = TestContent::Root() / ("script-" + std::to_string(++scripts) + ".txt");
        std::ofstream(file) << lines;
        return file.string();
    }
    static std::string Field(const std::string& report, const char* key) {
        simdjson::dom::parser parser;
        simdjson::dom::element root, v;
        if (parser.parse(report).get(root) != simdjson::SUCCESS || root[key].get(v) != simdjson::SUCCESS) return {};
        if (v.is_string()) return std::string(v.get_string().value());
        return simdjson::minify(v);
    }
    void WriteChart(const std::vector<ChartNote>& notes, double seconds) {
        TestContent::WriteWeek({});
        TestContent::WriteSong("test-song", ChartJson(notes), seconds);
    }
    static std::vector<ChartNote> Spaced(int n, double from = 2000, double step = 450) {
        std::vector<ChartNote> notes;
        for (int i = 0; i < n; ++i) notes.push_back({from + step * i, static_cast<double>(i % 4), i % 5 == 3 ? 300.0 : 0});
        return notes;
    }
};

// Presses around each note by a spread of offsets, early and late, with holds held.
// Only the notes whose press falls in [from, to] song seconds, written `shift` seconds later on the
// script's clock (which runs on while the song is frozen).
std::string JitteredPresses(const std::vector<ChartNote>& notes, double from, double to, double shift = 0) {
    static const double kOffsets[] = {-0.160, 0.020, -0.070, 0.110, -0.030, 0.0, 0.150, -0.120, 0.060, 0.095, -0.010};
    static const char* kLanes[] = {"left", "down", "up", "right"};
    std::string lines;
    size_t i = 0;
    for (const ChartNote& n : notes) {
        const double at = n.ms / 1000 + kOffsets[i++ % std::size(kOffsets)];
        if (at < from || at > to) continue;
        const char* lane = kLanes[static_cast<int>(n.lane)];
        lines += std::to_string(at + shift) + " press " + lane + "\n" + std::to_string(at + shift + 0.04 + n.hold / 1000) +
                 " release " + lane + "\n";
    }
    return lines;
}

TEST_F(Replays, EachBattlePlaysBackToTheSameReport) {
    const std::vector<ChartNote> notes = Spaced(24);
    struct Case {
        const char* name;
        std::string args;
        const char* expectResult;
        int minRevives = 0;
    };
    const std::string presses = JitteredPresses(notes, 0, 100);
    const std::vector<Case> cases = {
        {"autoplay, late, jittered frames", "--autoplay --offset-ms 30 --jitter-ms 6:41 --seed 7", "won"},
        {"presses early and late, holds, empty taps", "--jitter-ms 9:23 --script '" +
             Script(presses + "2.2 press up\n2.25 release up\n") + "'", "won"},
        {"paused twice mid-song", "--jitter-ms 12:20 --max-seconds 60 --script '" +
             Script("4.0 click PauseButton\n5.5 click ResumeButton\n8.0 press pause\n8.0 release pause\n"
                    "9.0 press pause\n9.0 release pause\n" + JitteredPresses(notes, 0, 3.9) +
                    JitteredPresses(notes, 4.1, 6.4, 1.5) + JitteredPresses(notes, 6.6, 100, 10.4)) + "'", "won"},
        // The revive freezes the song for the count-down and the video (about 10.4 s of the script's clock).
        {"out of health and revived by a video", "--ads fill --jitter-ms 10:30 --max-seconds 90 --script '" +
             Script(JitteredPresses(notes, 6.6, 100, 10.4)) + "'", "won", 1},
        {"out of health, no video, given up", "--ads nofill --max-seconds 90 --script '" +
             Script("0.1 click StartButton\n12 click GiveUpButton\n") + "'", "lost"},
        // Started, paused, restarted from the pause panel, started again: the battle that reached
        // its result is the one kept and played back.
        {"restarted from the pause panel", "--jitter-ms 14:18 --max-seconds 90 --script '" +
             Script("0.2 click StartButton\n3.0 press pause\n3.0 release pause\n3.5 click RestartButton\n"
                    "20.0 click StartButton\n" + JitteredPresses(notes, 0, 2.9) + JitteredPresses(notes, 3.1, 100, 0.5)) +
             "'", "won"},
    };
    WriteChart(notes, 14);
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string data = "data-" + std::to_string(++n);
        const Ran played = Battle(c.args, data);
        ASSERT_EQ(played.status, 0) << played.out;
        EXPECT_EQ(Field(played.report, "result"), c.expectResult) << played.report;
        EXPECT_GE(std::stoi("0" + Field(played.report, "revives")), c.minRevives) << played.report;
        const std::string file = Field(played.report, "replay");
        ASSERT_FALSE(file.empty()) << "the report names the replay kept: " << played.report;
        EXPECT_EQ(std::filesystem::path(file).parent_path(), TestContent::Root() / data / "replays");
        const Ran again = Battle("--replay '" + file + "'", data);
        ASSERT_EQ(again.status, 0) << again.out;
        EXPECT_EQ(Reproduced(again.report), Reproduced(played.report));
        EXPECT_EQ(Field(again.report, "replay"), file);
        EXPECT_NE(again.out.find("replay: played back to the recorded outcome"), std::string::npos) << again.out;
        // Nothing paid twice, nothing recorded of the playback.
        EXPECT_EQ(Field(again.report, "store"), Field(played.report, "store"));
        size_t kept = 0;
        for (const auto& e : std::filesystem::directory_iterator(TestContent::Root() / data / "replays")) kept += e.is_regular_file();
        EXPECT_EQ(kept, 1u);
    }
}

TEST_F(Replays, FilesThatAreNotIntactReplaysAreRefusedWithTheirReason) {
    WriteChart(Spaced(6), 6);
    const Ran played = Battle("--autoplay");
    ASSERT_EQ(played.status, 0) << played.out;
    const std::string file = Field(played.report, "replay");
    std::ifstream in(file, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    const std::string whole = bytes.str();
    ASSERT_GT(whole.size(), 64u);
    // What the replay says, as text.
    const Ran stats = Program("replay stats '" + file + "'");
    EXPECT_EQ(stats.status, 0) << stats.out;
    for (const char* line : {"song test-song (normal, StoryMode)", "result won, score 2100, coins ", "revives 0, pauses 0, presses 6\n", "sick 6  good 0",
                             "accuracy 100.00 %  longest streak 6", "6 hits, mean offset +", "offsets (ms, early to late):"})
        EXPECT_NE(stats.out.find(line), std::string::npos) << line << " in:\n" << stats.out;
    EXPECT_NE(stats.out.find("+0..  +30 ####"), std::string::npos) << "autoplay hits within a frame late:\n" << stats.out;
    std::string flipped = whole;
    flipped[whole.size() / 2] = static_cast<char>(flipped[whole.size() / 2] ^ 0x10);
    std::string newer = whole;
    newer[8] = 9;
    struct Case {
        const char* name;
        std::string bytes;
        const char* reason;
    };
    const Case cases[] = {
        {"a byte changed", flipped, "damaged: its checksum does not match"},
        {"cut short (a crash while writing)", whole.substr(0, whole.size() - 37), "truncated: the file ends at"},
        {"cut inside its header", whole.substr(0, 12), "truncated"},
        {"not a replay at all", "{\"sick\": 3}\n", "not a replay"},
        {"empty", "", "not a replay"},
        {"a later format", newer, "replay format version 9 is not one this game reads"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = TestContent::Root() / "bad.replay";
        std::ofstream(path, std::ios::binary | std::ios::trunc) << c.bytes;
        const Ran r = Battle("--replay '" + path.string() + "'");
        EXPECT_EQ(r.status, 2) << r.out;
        EXPECT_NE(Field(r.report, "error").find(c.reason), std::string::npos) << r.report;
        EXPECT_EQ(Field(r.report, "result"), "null");
        EXPECT_EQ(r.out.find("battle over"), std::string::npos) << "nothing was played: " << r.out;
        const Ran stats = Program("replay stats '" + path.string() + "'");
        EXPECT_EQ(stats.status, 2);
        EXPECT_NE(stats.out.find(c.reason), std::string::npos) << stats.out;
    }
    // The same chart with one note moved: the replay would not mean what it meant.
    WriteChart([] {
        auto notes = Spaced(6);
        notes[2].ms += 10;
        return notes;
    }(), 6);
    const Ran changed = Battle("--replay '" + file + "'");
    EXPECT_EQ(changed.status, 2) << changed.out;
    EXPECT_NE(Field(changed.report, "error").find("has changed since this replay was recorded"), std::string::npos)
        << changed.report;
}

TEST(ReplayFile, EncodesAndDecodesEveryFieldAndRefusesEachCutOfIt) {
    Replay r;
    r.gameMode = "StoryMode";
    r.difficulty = "hard";
    r.song = "a song";
    r.weekID = 3;
    r.songID = 1;
    r.weekScore = 4567;
    r.adMode = "fill";
    r.chartDigest = 0x0123456789abcdefull;
    r.recordedAt = 1798934400;
    r.startTime = 12.345678901234;
    r.startUnscaledTime = 20.5;
    r.startFrame = 99;
    r.random = {1, 2, 3, ~0ull};
    r.ticks = {1.0 / 60, 1.0 / 60, 1.0 / 60, 0.0123, 0.05, 0.05};
    r.events = {{1, ReplayEvent::Kind::Click, 0, "StartButton", 0},
                {4, ReplayEvent::Kind::Press, 2, "", 88200},
                {4, ReplayEvent::Kind::Release, 2, "", 88200},
                {5, ReplayEvent::Kind::Press, 3, "", -5}};
    r.outcome = {1, 0, 0, 0, 2, 1, 348, 87, "won", {{88200, -12.5f, 0}}, {44100, 132300}};
    const std::string bytes = EncodeReplay(r);
    Result<Replay> back = DecodeReplay(bytes);
    ASSERT_TRUE(back) << back.error().Text();
    EXPECT_EQ(*back, r);
    // Every way a write can stop short is refused, never read in part.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        Result<Replay> part = DecodeReplay(bytes.substr(0, cut));
        EXPECT_FALSE(part) << "cut at " << cut;
    }
}

TEST(ReplayTiming, AccuracyStreakAndOffsetsFollowTheirFormulas) {
    ReplayOutcome o;
    o.sick = 2;
    o.good = 1;
    o.bad = 1;
    o.miss = 1;
    // In song order: hit, hit, miss, hit, hit.
    o.hits = {{100, -10, 0}, {200, 20, 1}, {400, 10, 0}, {500, -20, 3}};
    o.misses = {300};
    const TimingSummary t = Summarize(o);
    EXPECT_DOUBLE_EQ(t.accuracy, 100.0 * (2 + 0.75 + 0.25) / 5);
    EXPECT_EQ(t.bestStreak, 2);
    EXPECT_DOUBLE_EQ(t.meanOffsetMs, 0);
    EXPECT_DOUBLE_EQ(t.offsetSpreadMs, std::sqrt((100.0 + 400 + 100 + 400) / 4));
    o.misses = {600};
    EXPECT_EQ(Summarize(o).bestStreak, 4);
    EXPECT_EQ(Summarize(ReplayOutcome{}).accuracy, 0) << "nothing judged";
}

}  // namespace
}  // namespace bd::test

namespace bd::test {
namespace {

// Of one song's replays the last 20 stay, and the best score's however old; other songs' files,
// files that cannot be read and other names are left alone; a write cut short (its temporary)
// goes.
TEST(ReplayFolderPruning, KeepsTheLastTwentyAndTheBestOfEachSong) {
    const auto folder = TestContent::Root() / "prune";
    std::filesystem::remove_all(folder);
    auto write = [&](const std::string& song, int n, std::int32_t score) {
        Replay r;
        r.song = song;
        r.difficulty = "hard";
        r.gameMode = "StoryMode";
        r.recordedAt = 1798934400 + n;
        r.outcome.score = score;
        char stamp[32];
        std::snprintf(stamp, sizeof stamp, "20270102-12%04d", n);
        const auto path = folder / (replay::FilePrefix(song, "hard") + stamp + ".replay");
        EXPECT_TRUE(WriteReplayFile(path, r));
        return path;
    };
    std::vector<std::filesystem::path> mine;
    for (int n = 0; n < 25; ++n) mine.push_back(write("a song", n, n == 2 ? 99999 : 100 + n));
    const auto other = write("another", 0, 5);
    std::ofstream(folder / (replay::FilePrefix("a song", "hard") + "20270101-000000.replay")) << "torn";
    std::ofstream(folder / "notes.txt") << "mine";
    const auto torn = folder / (replay::FilePrefix("a song", "hard") + "20270102-130000.replay.part");
    std::ofstream(torn) << "BDREPLAY";
    replay::Prune(folder, "a song", "hard");
    for (int n = 0; n < 25; ++n)
        EXPECT_EQ(std::filesystem::exists(mine[static_cast<size_t>(n)]), n >= 5 || n == 2) << "replay " << n;
    EXPECT_TRUE(std::filesystem::exists(other));
    EXPECT_TRUE(std::filesystem::exists(folder / (replay::FilePrefix("a song", "hard") + "20270101-000000.replay")));
    EXPECT_TRUE(std::filesystem::exists(folder / "notes.txt"));
    EXPECT_FALSE(std::filesystem::exists(torn)) << "a write cut short leaves nothing behind once pruned";
    EXPECT_EQ(replay::FilePrefix("my:x y", "hard"), "my_x_y.hard.");
}

}  // namespace
}  // namespace bd::test
