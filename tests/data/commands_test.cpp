// The two tools, run as a chart author or a player would: the real program, its output and its
// exit status.
#include <gtest/gtest.h>
#include <simdjson.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>

#include "data/roster.h"
#include "platform/log.h"
#include "platform/store.h"
#include "temp_dir.h"
#include "support/run_program.h"

namespace bd {
namespace {

namespace fs = std::filesystem;

using test::ProgramRun;

// Runs the program with arguments (already quoted for the shell); stdout only, or with its
// messages on standard error too.
ProgramRun Program(const std::string& args, bool withMessages = false) {
    return test::RunShell(std::string("'") + BEATDUEL_BINARY + "' " + args + (withMessages ? " 2>&1" : " 2>/dev/null"));
}

// Single quotes keep blanks and characters such as $ from being read by the shell. A path must not
// contain a single quote itself, as that would end the quoting early.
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
                         none.string() + ": cannot be read: No such file or directory\n" + "3 checked, 2 bad\n");

    EXPECT_NE(Program("check-chart").status, 0) << "no file is a usage error";

    ProgramRun folder = Program("check-chart " + Quoted(dir.path));
    EXPECT_EQ(folder.status, 1);
    EXPECT_NE(folder.out.find(dir.path.string() + ": is a folder, not a chart file"), std::string::npos) << folder.out;
}

// Notes the game plays, but not as written: a warning per kind, and the chart still passes.
TEST(CheckChartCommand, OddLanesAndEarlyNotesAreWarnedAboutButNotBad) {
    test::TempDir dir;
    dir.Write("odd.json", R"({"song": {"notes": [{"sectionNotes": [[100, -1, 0], [200, 5, 0]]},)"
                          R"( {"sectionNotes": [[300, 2, 0], [-50, 1, 0], [400, 7, 0]]}]}})");
    const fs::path odd = dir.path / "odd.json";
    ProgramRun r = Program("check-chart " + Quoted(odd));
    EXPECT_EQ(r.status, 0) << r.out;
    // Each kind of oddity gives one warning, which names the first note of that kind and counts
    // them all: lanes 5 and 7 lie in different sections but share the line for section 0. The
    // warnings come on standard output, and neither the bad count nor the exit status changes.
    EXPECT_EQ(r.out, "warning: " + odd.string() +
                         ": song.notes[0].sectionNotes[0]: lane -1 is played in lane 0 (1 note with a lane below 0)\n"
                         "warning: " + odd.string() +
                         ": song.notes[0].sectionNotes[1]: lane 5 is played in a random lane from 0 to 2 (2 notes "
                         "with a lane above 3)\n"
                         "warning: " + odd.string() +
                         ": song.notes[1].sectionNotes[1]: a note at -50 ms is never played or counted (1 note with "
                         "a time before 0 ms)\n"
                         "1 checked, 0 bad\n");
}

// CI: every chart the game ships passes the checker.
TEST(CheckChartCommand, EveryShippedChartPasses) {
    std::string files;
    int count = 0;
    std::error_code ec;
    // Charts may lie under either root. With the error code, a root that has no charts folder sets
    // ec and the loop is passed over, where the plain iterator would throw.
    for (const fs::path& root : {fs::path(BEATDUEL_ASSET_DIR), fs::path(BEATDUEL_GENERATED_DIR)}) {
        for (auto it = fs::recursive_directory_iterator(root / "charts", ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
            if (it->path().extension() != ".json") continue;
            files += ' ';
            files += Quoted(it->path());
            ++count;
        }
    }
    // Running check-chart without a file is a usage error, so with nothing to check the test is
    // skipped instead of failing.
    if (count == 0) GTEST_SKIP() << "no charts shipped yet";
    ProgramRun r = Program("check-chart" + files);
    EXPECT_EQ(r.status, 0) << r.out;
    // The count comes from the walk above, so a file that the program passed over would show as a
    // difference here.
    EXPECT_EQ(r.out, std::to_string(count) + " checked, 0 bad\n");
}

TEST(ProgressCommand, ShowsEveryKeyAsSortedJson) {
    Log::SetConsoleLevel("off");
    test::TempDir dir;
    {
        // The block drops the test's own store before the program opens the same folder.
        auto store = Store::Open(dir.path);
        store->SetString("week0", "unlocked");
        store->SetInt("Coins", 1500);
        store->SetInt("0Score", 48210);
        store->SetString("say \"hi\"\n", "a\\b");
    }
    ProgramRun r = Program("progress show --data-dir " + Quoted(dir.path));
    EXPECT_EQ(r.status, 0);
    // Keys are sorted by their bytes, so digits come before capitals and capitals before small
    // letters: "0Score", "Coins", "say", "week0". Integers stand without quotes. The quote, the
    // line break and the backslash come out escaped, so the text stays valid JSON.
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
    // Showing must not create the folder or a store in it, even though an empty store would print
    // the same {}.
    EXPECT_FALSE(fs::exists(dir.path / "fresh"));
    EXPECT_NE(Program("progress").status, 0) << "a subcommand is required";
}

// Values another program put in the store (a real number, a blob, text that is not UTF-8) are
// shown escaped: the output is always valid UTF-8 JSON.
TEST(ProgressCommand, ValuesThatAreNotTextOrIntegersAreShownEscaped) {
    Log::SetConsoleLevel("off");
    test::TempDir dir;
    // Opening the store first creates progress.db with its table, which the SQL below inserts
    // into.
    Store::Open(dir.path)->SetInt("Coins", 7);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir.path / "progress.db").c_str(), &db), SQLITE_OK);
    // The SQL goes straight to the database, since a blob or a real number is not what SetString
    // and SetInt write. CAST turns the bytes 41 ff 42 into a text value without checking them,
    // which gives a text that is not UTF-8.
    ASSERT_EQ(sqlite3_exec(db,
                           "INSERT INTO progress VALUES ('blob', x'00ff41'), ('real', 1.5), "
                           "('text', CAST(x'41ff42' AS TEXT)), ('word', 'caf\xc3\xa9')",
                           nullptr, nullptr, nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(db);
    sqlite3_close(db);
    ProgramRun r = Program("progress show --data-dir " + Quoted(dir.path));
    EXPECT_EQ(r.status, 0);
    // The parsed elements point into the parser's memory, so it has to live as long as they are
    // read.
    simdjson::dom::parser parser;
    simdjson::dom::element shown;
    ASSERT_EQ(parser.parse(r.out).get(shown), simdjson::SUCCESS) << r.out;  // simdjson checks UTF-8 too
    EXPECT_EQ(shown["Coins"].get_int64().value(), 7);
    // The blob is shown as an SQL literal and the real number as a text. In the damaged text just
    // the byte ff becomes the four characters \xff, between the A and B around it, while the valid
    // two-byte letter in "word" passes unchanged.
    EXPECT_EQ(std::string(shown["blob"].get_string().value()), "x'00ff41'");
    EXPECT_EQ(std::string(shown["real"].get_string().value()), "1.5");
    EXPECT_EQ(std::string(shown["text"].get_string().value()), "A\\xffB");
    EXPECT_EQ(std::string(shown["word"].get_string().value()), "caf\xc3\xa9");
}

// Showing only reads: a damaged store is reported and stays where it is, unchanged.
TEST(ProgressCommand, ShowingADamagedStoreSaysSoAndMovesNothing) {
    test::TempDir dir;
    // 4096 letters do not begin with the header of an SQLite file, so the database cannot be
    // opened as one.
    dir.Write("progress.db", std::string(4096, 'x'));
    ProgramRun r = Program("progress show --data-dir " + Quoted(dir.path));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir.path)) names.push_back(e.path().filename().string());
    // A copy set aside or a journal file beside the store would add a name here; the size check
    // then shows that the file was not replaced by a new one.
    EXPECT_EQ(names, std::vector<std::string>{"progress.db"});
    EXPECT_EQ(fs::file_size(dir.path / "progress.db"), 4096u);
}

TEST(ProgressCommand, ResetStartsOverAndKeepsACopyBesideIt) {
    Log::SetConsoleLevel("off");
    test::TempDir dir;
    Store::Open(dir.path)->SetInt("Coins", 1234);
    ProgramRun r = Program("progress reset --data-dir " + Quoted(dir.path));
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find((dir.path / "progress.db").string()), std::string::npos) << r.out;
    EXPECT_EQ(Program("progress show --data-dir " + Quoted(dir.path)).out, "{}\n");
    fs::path copy;
    // The part of the name after "progress.db.reset-" is not known here, so the copy is found by
    // its beginning; rfind with position 0 matches only at the start.
    for (const auto& e : fs::directory_iterator(dir.path))
        if (e.path().filename().string().rfind("progress.db.reset-", 0) == 0) copy = e.path();
    ASSERT_FALSE(copy.empty()) << r.out;
    EXPECT_NE(r.out.find(copy.string()), std::string::npos) << r.out;
    // The copy is a whole store of its own.
    fs::create_directories(dir.path / "copy");
    // Store::Open takes a folder and looks for progress.db in it, so the copy needs that name and
    // a folder of its own.
    fs::rename(copy, dir.path / "copy" / "progress.db");
    EXPECT_EQ(Store::Open(dir.path / "copy")->GetInt("Coins"), 1234);
    EXPECT_NE(Program("progress reset --data-dir " + Quoted(dir.path / "none")).out.find("nothing to reset"),
              std::string::npos);
}

// Free play on the command line takes what the free-play list offers: every song of every week.
TEST(BattleCommand, FreePlayTakesEverySongOfAWeekAndNamesThemWhenGivenAnother) {
    test::TempDir dir;
    // A song that is not its week's first plays from its own place, to its result.
    const Roster& roster = Roster::Current();
    const auto place = roster.FindSong("lamp-post-jam");
    ASSERT_TRUE(place && place->position > 0) << "the shipped roster changed: pick another song";
    ProgramRun r = Program("battle --free-play lamp-post-jam --headless --autoplay --report - --data-dir " +
                           Quoted(dir.path));
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("\"song\": \"lamp-post-jam\""), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"mode\": \"FreePlay\""), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"result\": \"won\""), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"lamp-post-jamScore\""), std::string::npos) << "kept under the song's name: " << r.out;
    EXPECT_NE(r.out.find("\"saved\": true"), std::string::npos) << r.out;

    // Any other name: refused before a battle starts, with every song it takes.
    for (const char* name : {"lamp post jam", "Tutorial", ""}) {
        ProgramRun bad = Program(std::string("battle --headless --free-play '") + name + "' --data-dir " +
                                     Quoted(dir.path),
                                 true);
        EXPECT_EQ(bad.status, 2) << name;
        EXPECT_NE(bad.out.find("free play takes one of: "), std::string::npos) << bad.out;
        for (const std::string& song : roster.Songs()) EXPECT_NE(bad.out.find(song), std::string::npos) << song;
    }
}

// Every command's help names its values in words (N, FILE, MIN:MAX), never the parser's type
// tags, and its usage line starts with the program's name.
TEST(CommandLine, HelpNamesValuesPlainlyAndUsageNamesTheProgram) {
    const std::regex tag(R"((INT|UINT|TEXT|FLOAT|NUMBER)(:|\b))");
    for (const std::string command : {"", "battle ", "check-chart ", "progress ", "replay ", "import "}) {
        ProgramRun r = Program(command + "--help");
        EXPECT_EQ(r.status, 0) << command;
        EXPECT_NE(r.out.find("Usage: beatduel " + command), std::string::npos) << r.out;
        std::smatch m;
        EXPECT_FALSE(std::regex_search(r.out, m, tag)) << command << "--help shows '" << m.str() << "':\n" << r.out;
    }
    EXPECT_NE(Program("--help").out.find("--jitter-ms MIN:MAX"), std::string::npos);
    EXPECT_NE(Program("battle --help").out.find("--report FILE"), std::string::npos);
}

// A line the parser refuses exits 2 in every command, with a message that says what to do.
TEST(CommandLine, EveryRefusedLineExitsTwoAndSaysWhy) {
    struct Case {
        const char* args;
        const char* says;
    };
    const Case cases[] = {
        {"--bogus", "--bogus"},
        {"--fps x", "'x' is not a whole number"},
        {"--fps 0", "frames per second are 1 to 1000"},
        {"--headless extra", "extra"},
        {"battle --bogus", "--bogus"},
        {"battle --week x", "'x' is not a whole number"},
        {"check-chart", "FILE is required"},
        {"check-chart a.json --bogus", "--bogus"},
        {"progress", "beatduel progress: a subcommand is required: show (Print every saved key and value as JSON "
                     "(reads only)) or reset"},
        {"replay", "beatduel replay: a subcommand is required: stats ("},
        {"import", "PATH is required"},
        {"progress bogus", "bogus"},
        {"progress show --bogus", "--bogus"},
    };
    for (const Case& c : cases) {
        ProgramRun r = Program(c.args, true);
        EXPECT_EQ(r.status, 2) << c.args << ":\n" << r.out;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << c.args << ":\n" << r.out;
    }
}

// A file that cannot be read or written is named with the reason; a chart file is read no further
// than a chart can be long.
TEST(CommandLine, FilesThatCannotBeReadOrWrittenSayWhy) {
    test::TempDir dir;
    ProgramRun endless = Program("check-chart /dev/zero");
    EXPECT_EQ(endless.status, 1);
    EXPECT_EQ(endless.out, "/dev/zero: cannot be read: it is larger than 16 MiB\n1 checked, 1 bad\n");
    EXPECT_NE(Program("check-chart --help").out.find("16 MiB"), std::string::npos) << "the help says the limit";

    const fs::path nowhere = dir.path / "no-such-folder" / "report.json";
    ProgramRun report = Program("battle --free-play tutorial --headless --autoplay --data-dir " + Quoted(dir.path) +
                                    " --report " + Quoted(nowhere),
                                true);
    EXPECT_EQ(report.status, 1) << report.out;
    EXPECT_NE(report.out.find("cannot write the report to " + nowhere.string() + ": No such file or directory"),
              std::string::npos)
        << report.out;
}

// A headless run without --data-dir keeps its progress in a throw-away folder: the player's own
// saved progress is neither written nor made, whether headless was asked for or there is no
// display. And with no display there is no complaint about the session folder.
TEST(CommandLine, AHeadlessRunLeavesThePlayersSaveAlone) {
    test::TempDir home;
    const std::string env = "env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR -u SDL_VIDEODRIVER XDG_DATA_HOME=" +
                            Quoted(home.path) + " '" + BEATDUEL_BINARY + "' ";
    for (const std::string args : {"battle --free-play tutorial --headless --autoplay --report -",
                                   "battle --free-play tutorial --autoplay --report -", "--headless", "--max-seconds 5"}) {
        const ProgramRun r = test::RunShell(env + args + " 2>&1");
        EXPECT_NE(r.out.find("progress goes to a throw-away folder"), std::string::npos) << args << ":\n" << r.out;
        EXPECT_EQ(r.out.find("XDG_RUNTIME_DIR"), std::string::npos) << args << ":\n" << r.out;
        if (args.find("--report") != std::string::npos) {
            EXPECT_NE(r.out.find("\"result\": \"won\""), std::string::npos) << args << ":\n" << r.out;
        }
        EXPECT_FALSE(fs::exists(home.path / "beatduel")) << args << " wrote into the player's data folder";
    }
}

// The program a headless run starts loads no window, sound-device or picture library: the
// dynamic loader's own list of what it would load for the program (a run that needs a window
// becomes the window program, which the window tests start through this one).
TEST(CommandLine, TheHeadlessProgramLoadsNoWindowSoundOrPictureLibrary) {
    const std::string command = std::string("env LD_TRACE_LOADED_OBJECTS=1 '") + BEATDUEL_BINARY + "' 2>&1";
    FILE* p = popen(command.c_str(), "r");
    ASSERT_TRUE(p);
    std::string loaded;
    std::array<char, 4096> buf;
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) loaded.append(buf.data(), n);
    pclose(p);
    ASSERT_NE(loaded.find("libsqlite3"), std::string::npos) << "no list of libraries:\n" << loaded;
    for (const char* lib : {"libSDL2", "libasound", "libpulse", "libX11", "libwayland", "libfreetype", "libpng",
                            "libjpeg", "libmodplug", "libvorbisfile", "libFLAC"})
        EXPECT_EQ(loaded.find(lib), std::string::npos) << lib << " is loaded:\n" << loaded;
}

// Headless, a script that never quits ends a minute of run time after its last line, and the
// help says so.
TEST(CommandLine, AHeadlessScriptWithoutQuitEndsAfterItsLastLine) {
    test::TempDir dir;
    dir.Write("no-quit.txt", "0.5 click AgreeButton\n");
    ProgramRun r = Program("--headless --data-dir " + Quoted(dir.path) + " --script " + Quoted(dir.path / "no-quit.txt"),
                           true);
    EXPECT_EQ(r.status, 3) << r.out;
    EXPECT_NE(r.out.find("game stopped 60 s after the script's last line: it has no quit"), std::string::npos) << r.out;
    EXPECT_NE(Program("--help").out.find("a script without quit ends 60 s of run time after its last line"),
              std::string::npos);
}


// A battle whose progress cannot be kept says so in its report (`"saved": false` and why), shows
// what is on disk rather than the empty stand-in it played on, and exits with status 4.
TEST(BattleCommand, ProgressThatCannotBeKeptIsSaidAndFailsTheRun) {
    const std::string battle = "battle --free-play tutorial --headless --autoplay --report - --data-dir ";
    {
        test::TempDir dir;
        fs::create_directories(dir.path / "progress.db");  // a folder where the file goes
        ProgramRun r = Program(battle + Quoted(dir.path));
        EXPECT_EQ(r.status, 4) << r.out;
        EXPECT_NE(r.out.find("\"result\": \"won\""), std::string::npos) << "the battle itself played: " << r.out;
        EXPECT_NE(r.out.find("\"saved\": false, \"notSaved\": \"cannot write the store"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("\"store\": {}"), std::string::npos) << r.out;
    }
    {
        // A store saved earlier, in a folder the player may read but not write.
        test::TempDir dir;
        {
            auto store = Store::Open(dir.path);
            store->SetInt("Coins", 99);
        }
        fs::permissions(dir.path, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                      fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
        fs::permissions(dir.path / "progress.db", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        fs::permissions(dir.path.parent_path(), fs::perms::others_exec, fs::perm_options::add);
        int out[2];
        ASSERT_EQ(pipe(out), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            if (getuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(10);
            dup2(out[1], 1);
            close(out[0]);
            const std::string sh = "'" + std::string(BEATDUEL_BINARY) + "' " + battle + Quoted(dir.path) + " 2>/dev/null";
            execl("/bin/sh", "sh", "-c", sh.c_str(), static_cast<char*>(nullptr));
            _exit(11);
        }
        close(out[1]);
        std::string report;
        char buf[4096];
        for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) report.append(buf, static_cast<size_t>(n));
        close(out[0]);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 4) << report;
        EXPECT_NE(report.find("\"saved\": false"), std::string::npos) << report;
        EXPECT_NE(report.find("\"Coins\": 99"), std::string::npos) << "what is on disk: " << report;
        fs::permissions(dir.path, fs::perms::owner_all, fs::perm_options::add);
        fs::permissions(dir.path / "progress.db", fs::perms::owner_write, fs::perm_options::add);
        EXPECT_EQ(Store::Open(dir.path)->GetInt("Coins"), 99) << "the saved progress is untouched";
    }
}

}  // namespace
}  // namespace bd
