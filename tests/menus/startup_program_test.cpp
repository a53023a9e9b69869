// The program itself, headless, driven by a script as a player's run would be: it starts at the
// consent scene, and with --autoplay a story battle of a dialogue week is read through and played.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "data/progress_keys.h"
#include "platform/store.h"
#include "support/run_program.h"

namespace bd::test {
namespace {

struct GameRun {
    int status = -1;
    std::string out;
};

class StartupProgram : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() / ("beatduel-startup-program-" + std::to_string(getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "data");
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    GameRun Game(const std::string& script, const std::string& options = "") {
        const auto file = dir / "script.txt";
        std::ofstream(file) << script;
        const std::string cmd = "'" BEATDUEL_BINARY "' --headless --data-dir '" + (dir / "data").string() +
                                "' --script '" + file.string() + "' " + options + " 2>&1";
        GameRun r;
        const test::ProgramRun run = test::RunShell(cmd);
        r.status = run.status;
        r.out = run.out;
        return r;
    }
    std::filesystem::path dir;
};

TEST_F(StartupProgram, AReturningPlayersAutoplayedWeekSixReadsItsDialogueAndPlaysToTheResult) {
    {
        // A player who agreed before and bought week 6 (the program opens the store itself).
        auto store = Store::Open(dir / "data");
        store->SetInt(progress::kConsent, 1);
        progress::UnlockWeek(*store, 6);
    }
    const GameRun r = Game(
        "0 wait TitleStartButton\n"
        "0 click TitleStartButton\n"
        "0 wait StoryModeButton\n"
        "0 click StoryModeButton\n"
        "0 wait NextWeekButton\n"
        "0 click NextWeekButton\n0 click NextWeekButton\n0 click NextWeekButton\n"
        "0 click NextWeekButton\n0 click NextWeekButton\n0 click NextWeekButton\n"
        "0 wait StartWeekButton\n"
        "0 click StartWeekButton\n"
        "0 wait ToNextSongButton 400\n"
        "0 quit\n",
        "--autoplay");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("scene Consent loaded"), std::string::npos) << "every start begins at the consent scene";
    EXPECT_EQ(r.out.find("Agreed"), std::string::npos) << "a returning player is not asked again";
    EXPECT_NE(r.out.find("6Weeek ID"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("won: the result panel shows"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace bd::test
