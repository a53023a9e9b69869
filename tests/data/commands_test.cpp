// The two tools, run as a chart author or a player would: the real program, its output and its
// exit status.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/log.h"
#include "platform/store.h"
#include "temp_dir.h"

namespace bd {
namespace {

namespace fs = std::filesystem;

struct ProgramRun {
    int status = -1;
    std::string out;
};

// Runs the program with arguments (already quoted for the shell); stdout only.
ProgramRun Program(const std::string& args) {
    ProgramRun r;
    const std::string command = std::string("'") + BEATDUEL_BINARY + "' " + args + " 2>/dev/null";
    FILE* p = popen(command.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf;
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
    const int status = pclose(p);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

std::string Quoted(const fs::path& p) {
    std::string out(1, '\'');
    out += p.string();
    out += '\'';
    return out;
}

TEST(CheckChartCommand, ReportsEveryProblemAndCountsBadFiles) {
    test::TempDir dir;
    dir.Write("good.json", R"({"song": {"notes": [{"sectionNotes": [[0, 1, 0]]}]}})");
    dir.Write("bad.json", R"({"song": {"notes": [{"sectionNotes": [[0, 1]]}, {}]}})");
    const fs::path good = dir.path / "good.json", bad = dir.path / "bad.json",
                   none = dir.path / "none.json";

    ProgramRun ok = Program("check-chart " + Quoted(good));
    EXPECT_EQ(ok.status, 0);
    EXPECT_EQ(ok.out, "1 checked, 0 bad\n");

    ProgramRun r = Program("check-chart " + Quoted(good) + " " + Quoted(bad) + " " + Quoted(none));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, bad.string() + ": song.notes[0].sectionNotes[0]: expected an array of at "
                                    "least 3 numbers\n" +
                         bad.string() + ": song.notes[1].sectionNotes: required key is missing\n" +
                         none.string() + ": cannot be read\n" + "3 checked, 2 bad\n");

    EXPECT_NE(Program("check-chart").status, 0) << "no file is a usage error";
}

// CI: every chart the game ships passes the checker.
TEST(CheckChartCommand, EveryShippedChartPasses) {
    std::string files;
    int count = 0;
    std::error_code ec;
    for (const fs::path& root : {fs::path(BEATDUEL_ASSET_DIR), fs::path(BEATDUEL_GENERATED_DIR)}) {
        for (auto it = fs::recursive_directory_iterator(root / "charts", ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
            if (it->path().extension() != ".json") continue;
            files += ' ';
            files += Quoted(it->path());
            ++count;
        }
    }
    if (count == 0) GTEST_SKIP() << "no charts shipped yet";
    ProgramRun r = Program("check-chart" + files);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out, std::to_string(count) + " checked, 0 bad\n");
}

TEST(ProgressCommand, ShowsEveryKeyAsSortedJson) {
    Log::SetConsoleLevel("off");
    test::TempDir dir;
    {
        auto store = Store::Open(dir.path);
        store->SetString("week0", "unlocked");
        store->SetInt("Coins", 1500);
        store->SetInt("0Score", 48210);
        store->SetString("say \"hi\"\n", "a\\b");
    }
    ProgramRun r = Program("progress show --data-dir " + Quoted(dir.path));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out,
              "{\n"
              "  \"0Score\": 48210,\n"
              "  \"Coins\": 1500,\n"
              "  \"say \\\"hi\\\"\\n\": \"a\\\\b\",\n"
              "  \"week0\": \"unlocked\"\n"
              "}\n");
}

TEST(ProgressCommand, AFolderWithoutAStoreShowsNothingAndStaysUntouched) {
    test::TempDir dir;
    ProgramRun r = Program("progress show --data-dir " + Quoted(dir.path / "fresh"));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "{}\n");
    EXPECT_FALSE(fs::exists(dir.path / "fresh"));
    EXPECT_NE(Program("progress").status, 0) << "a subcommand is required";
}

}  // namespace
}  // namespace bd
