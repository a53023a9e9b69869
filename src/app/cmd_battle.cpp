// `beatduel battle`: starts the battle scene directly, with the run state filled as the menu would.
#include <CLI/CLI.hpp>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>

#include "app/battle_run.h"
#include "app/cli_checks.h"
#include "app/commands.h"
#include "data/my_songs.h"
#include "data/replay_file.h"
#include "data/roster.h"
#include "importer/song_import.h"
#include "platform/ad_sdk.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/store.h"

namespace bd::app {

namespace {

// "tutorial, lamp-post-jam, ...": every song free play takes, in week order.
std::string FreePlayChoices() {
    std::string out;
    for (const std::string& song : Roster::Current().Songs()) out += (out.empty() ? "" : ", ") + song;
    return out.empty() ? std::string("(none: no week can be played)") : out;
}

// The cast drops any fraction, which loses nothing for the whole-second caps shown in the help:
// 300 becomes "300 s".
std::string Seconds(double s) { return std::to_string(static_cast<int>(s)) + " s"; }
// A song of the player's own for one battle: an imported song's folder is played where it is;
// a chart file or song folder is imported into a temporary folder for the run.
struct SongFileRun {
    std::string songName;       // "my:<name>"
    std::filesystem::path temporary;  // removed after the run; empty when none was made
    // Also takes back the songs folder set for the run, so it has work to do even when no
    // temporary folder was made. A failed removal is ignored through ec, and clearing the path
    // makes a second call remove nothing.
    void CleanUp() {
        my_songs::SetFolder({});
        std::error_code ec;
        if (!temporary.empty()) std::filesystem::remove_all(temporary, ec);
        temporary.clear();
    }
};

// Points my_songs at a folder holding the one song, then looks the song up there to check its
// charts. On success the caller owns the result and must call CleanUp after the battle; on an
// error nothing is left to clean.
Result<SongFileRun> PrepareSongFile(const std::string& path, const std::string& difficulty) {
    namespace fs = std::filesystem;
    SongFileRun run;
    std::error_code ec;
    // The resolved path is needed for the name and parent taken below: for "." they would
    // otherwise be "." and empty instead of the real folder's.
    fs::path given = fs::weakly_canonical(fs::path(path), ec);
    if (ec) given = path;
    // The record file is what marks a folder as an imported song; a folder without it goes through
    // the importer like a chart file.
    if (fs::is_directory(given, ec) && fs::exists(given / my_songs::kRecord, ec)) {
        my_songs::SetFolder(given.parent_path());
        run.songName = my_songs::SongName(given.filename().string());
    } else {
        Result<std::vector<importer::PreparedSong>> songs = importer::PrepareSongs(given);
        if (!songs) return std::move(songs).error();
        if (songs->size() != 1)
            return Error(path + ": holds " + std::to_string(songs->size()) + " songs; give one song's chart or folder");
        // Goes to standard error because standard output may be carrying the JSON report (--report
        // -).
        for (const std::string& line : songs->front().lines) std::fprintf(stderr, "%s\n", line.c_str());
        std::string pattern = (fs::temp_directory_path(ec) / "beatduel-song-XXXXXX").string();
        // mkdtemp replaces the X's in place, so pattern names the real folder afterwards.
        // run.temporary is set only once that folder exists.
        if (!::mkdtemp(pattern.data())) return Error(path + ": no temporary folder to import it into");
        run.temporary = pattern;
        if (Status stored = importer::StoreSong(songs->front(), run.temporary / "songs"); !stored) {
            run.CleanUp();
            return std::move(stored).error();
        }
        my_songs::SetFolder(run.temporary / "songs");
        run.songName = my_songs::SongName(songs->front().name);
    }
    // Both branches meet here, after SetFolder, so an already imported song and a fresh one get
    // the same lookup and the same difficulty check.
    Result<MySong> song = my_songs::Find(my_songs::NameOf(run.songName));
    if (!song) {
        run.CleanUp();
        return std::move(song).error();
    }
    std::string have;
    for (const MySongChart& c : song->charts) {
        // A match returns at once without CleanUp, since the battle still has to read the files.
        // Otherwise the loop has gathered every difficulty for the message, such as "has no hard
        // chart; it has easy, normal".
        if (c.difficulty == difficulty) return run;
        have += (have.empty() ? "" : ", ") + c.difficulty;
    }
    run.CleanUp();
    return Error("--difficulty: " + path + " has no " + difficulty + " chart; it has " + have);
}

}  // namespace

int BattleCommand(int argc, char** argv) {
    CLI::App cli{"Plays one battle of the battle scene, started directly (a story song with --week, or a free-play "
                 "song with --free-play). Exit status 4 when the saved progress could not be kept (the report says why).",
                 "beatduel battle"};
    RunOptions options;
    AddRunOptions(cli, options);
    // A battle's script counts in song seconds: the shared --script (run seconds) gives way.
    cli.remove_option(cli.get_option("--script"));
    BattleRun run;
    auto* week = cli.add_option("--week", run.week, "Story mode: the week to play")
                     ->type_name("N")
                     ->check(WholeNumber([] { return static_cast<long long>(Roster::Current().Count()) - 1; }, 0, [] {
                         const int n = Roster::Current().Count();
                         return n > 0 ? "weeks are 0 to " + std::to_string(n - 1) : std::string("there are no weeks");
                     }));
    cli.add_option("--song", run.song, "Story mode: the song, by name or position in the week (default: the first)")
        ->type_name("SONG")
        ->needs(week);
    // No check is attached here because the allowed levels depend on the other options; they are
    // tested after parsing, and for a song file in PrepareSongFile.
    auto* difficulty = cli.add_option("--difficulty", run.difficulty,
                                      "Story mode: easy, normal or hard; with --song-file: any chart the song has")
                           ->type_name("LEVEL");
    std::string songFile;
    auto* songFileOption =
        cli.add_option("--song-file", songFile,
                       "Free play of your own song: a chart file (.sm, .ssc, .osu), a song folder or an imported song's "
                       "folder in the data folder's songs/ (imported for this run only when it is not one)")
            ->type_name("PATH")
            ->excludes(week);
    cli.add_option("--free-play", run.freePlay, "Free play: any song of a week, by name (as the free-play list offers them)")
        ->type_name("SONG")
        ->check(CLI::Validator(
            [](std::string& song) -> std::string {
                if (Roster::Current().FreePlaySong(song)) return {};
                return (song.empty() ? std::string("a song name is needed") : "'" + song + "' is not a song of any week") +
                       "; free play takes one of: " + FreePlayChoices();
            },
            ""))
        ->excludes(week)
        ->excludes(songFileOption);
    auto* autoplay = cli.add_flag("--autoplay", run.autoplay, "Press every player note on the beat");
    cli.add_option("--offset-ms", run.offsetMs, "With --autoplay: press this many ms late (negative: early)")
        ->type_name("MS")
        ->check(AnyNumber())
        ->needs(autoplay);
    cli.add_option("--script", run.script,
                   "Input lines '<seconds> <action> <args>' on the battle's clock: song seconds, and real seconds "
                   "while the game is frozen (clicks of StartButton, ContinueButton, DialogueSkipButton and GiveUpButton count run seconds)")
        ->type_name("FILE");
    std::string replayFile;
    auto* replayOption =
        cli.add_option("--replay", replayFile,
                       "Play a recorded battle back (a file of the replays folder): the same presses at the same "
                       "moments, no rewards")
            ->type_name("FILE")
            ->excludes(week)
            ->excludes(autoplay)
            ->excludes(songFileOption);
    // These two options were declared before --replay existed, so their exclusions are added here
    // by name.
    cli.get_option("--free-play")->excludes(replayOption);
    cli.get_option("--script")->excludes(replayOption);
    cli.add_option("--report", run.report, "Write a JSON report at the end to FILE, or - for standard output")
        ->type_name("FILE");
    // PositiveNumber refuses 0 and below, so the default of -1 in BattleRun can only mean that the
    // option was not given.
    cli.add_option("--max-seconds", run.maxSeconds,
                   "Stop a battle that has not reached its result after N seconds of run time (exit status 3). Default "
                   "headless: " + Seconds(DefaultCap::kBeforeSong) + " for the dialogue and start panel, then the song's length plus " +
                       Seconds(DefaultCap::kAfterSong) + ", plus " + Seconds(DefaultCap::kPerRevive) + " a revive")
        ->type_name("SECONDS")
        ->check(PositiveNumber("seconds"));
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        if (ParseFailed(cli, e) == 0) return 0;  // the help, or the message on standard error
        // Whoever reads the report still gets JSON: where the line asked for it, if it did.
        for (int i = 1; i < argc; ++i) {
            // The arguments are scanned by hand because a failed parse may not have filled
            // run.report. Both "--report FILE" and "--report=FILE" are recognised; 9 is the length
            // of "--report=". The first non-empty place gets the report.
            const std::string a = argv[i];
            std::string where;
            if (a == "--report" && i + 1 < argc) where = argv[i + 1];
            else if (a.rfind("--report=", 0) == 0) where = a.substr(9);
            if (!where.empty()) {
                WriteReport(where, ErrorJson(e.what()));
                break;
            }
        }
        return 2;
    }
    if (!replayFile.empty()) {
        Result<Replay> read = ReadReplayFile(replayFile);
        if (!read) {
            const std::string why = "replay refused: " + read.error().Text("; ");
            Log::Error(why);
            WriteReport(run.report, ErrorJson(why));
            return 2;
        }
        // The ads behave as they did in the recorded battle.
        options.ads = read->adMode.empty() ? options.ads : read->adMode;
        if (!ParseAdMode(options.ads)) options.ads = "fill";
        run.replay = std::move(*read);
        run.replayFile = replayFile;
    }
    // The difficulty belongs to a story week or to a song of one's own.
    auto refuse = [&](const std::string& why) {
        // Used only after a successful parse, when run.report is filled. The reason goes to both
        // standard error and the report, and 2 matches the status of a parse error.
        std::fprintf(stderr, "%s\n", why.c_str());
        WriteReport(run.report, ErrorJson(why));
        return 2;
    };
    // count() tells a typed --difficulty from the default "normal", so a plain run passes. Typed
    // with --free-play or --replay alone, it is refused.
    if (difficulty->count() && !week->count() && songFile.empty())
        return refuse("--difficulty: needs --week or --song-file");
    if (week->count() && run.difficulty != "easy" && run.difficulty != "normal" && run.difficulty != "hard")
        return refuse("--difficulty: " + run.difficulty + " is not easy, normal or hard");
    // Declared outside the if so that it lives until the battle has ended and CleanUp can run on
    // it.
    SongFileRun songRun;
    if (!songFile.empty()) {
        if (!options.dataDir.empty()) Store::SetDataDir(options.dataDir);
        Result<SongFileRun> found = PrepareSongFile(songFile, run.difficulty);
        if (!found) return refuse(found.error().Text("\n"));
        songRun = std::move(*found);
        run.mySong = songRun.songName;
    }
    // The face is made after all the refusals above, so a bad option or song file ends the command
    // before it.
    Face face = MakeFace(options);
    const int status = RunOnFace(options, face, [&run](Face& f) { return RunBattle(f, run); });
    // Must wait until RunOnFace has returned, because the song is played from the temporary
    // folder. Without --song-file, temporary is empty and nothing is deleted.
    songRun.CleanUp();
    return status;
}

}  // namespace bd::app
