/*
 * Cross-checks the game's content in two independent passes, both of which gather problem lines
 * instead of stopping at the first. CheckContent starts from the week records and follows each
 * song to its description, its tracks and its three charts, checking names, positions and lengths.
 * CheckMastering starts from the audio folder instead, finds the songs by their instrumental
 * files, and measures loudness and peaks from the samples. When something cannot be read, the
 * checks that depend on it are skipped and the rest go on.
 */
#include "content_check.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string_view>

#include "data/chart.h"
#include "data/roster.h"
#include "platform/resources.h"

#include "chart.h"
#include "compose.h"
#include "loudness.h"
#include "song.h"
#include "sounds.h"
#include "wav.h"

namespace bd::songgen {
namespace fs = std::filesystem;
namespace {

// Gives the part after `prefix`: "stage-roof" with "stage-" gives "roof". A name without the
// prefix and a name that is just the prefix both give an empty string, so callers need a single
// test for a bad template name.
std::string IdOf(const std::string& name, const std::string& prefix) {
    return name.rfind(prefix, 0) == 0 ? name.substr(prefix.size()) : std::string();
}

// First note time and last note end (hold included) of a chart file, in milliseconds.
struct ChartSpan {
    // The start values lie beyond real note times, so the first note replaces both. In a chart
    // without notes they stay as they are, which is why `notes` must be tested before `first` or
    // `last` is used.
    double first = 1e18, last = -1;
    size_t notes = 0;
};

// Reads the chart as the game does; its problems are the game's own chart errors.
std::optional<ChartSpan> SpanOf(const fs::path& file, std::vector<std::string>& problems) {
    ChartResult chart = ReadChartFile(file.string());
    if (!chart) {
        problems.insert(problems.end(), chart.error().lines.begin(), chart.error().lines.end());
        return std::nullopt;
    }
    ChartSpan span;
    for (const bd::Note& section : chart->song.notes) {
        for (const NoteEntry& note : section.sectionNotes) {
            // Takes the extremes over all sections, so neither sections nor notes need to be in
            // time order. A note at 1000 ms held for 500 ms counts as ending at 1500 ms.
            span.first = std::min(span.first, static_cast<double>(note.time));
            span.last = std::max(span.last, static_cast<double>(note.time) + note.holdLength);
            ++span.notes;
        }
    }
    return span;
}

// The week records of `assetDir`, read by the game's own roster.
Roster ReadRoster(const std::string& assetDir) {
    // Roster::Load takes no folder, so the shared resource roots point at `assetDir` for this one
    // call and are then put back. Code that runs later must find the roots it had set.
    const std::vector<fs::path> saved = Resources::Roots();
    Resources::SetRoots({fs::path(assetDir)});
    Roster roster = Roster::Load();
    Resources::SetRoots(saved);
    return roster;
}

// Maps 16-bit values to the range from -1 up to just below 1: -32768 becomes -1.0 and 16384
// becomes 0.5.
std::vector<float> Samples(const Wav& wav) {
    std::vector<float> x(wav.samples.size());
    for (size_t i = 0; i < x.size(); ++i) x[i] = static_cast<float>(wav.samples[i]) / 32768.0f;
    return x;
}

// Rounds for the messages only. The comparisons use the full value, so a peak barely over the
// ceiling can print the same number as the ceiling.
std::string Db(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", v);
    return buf;
}

// Loudness as heard (the tracks of `names` played together) near `lufs`, and the true peak of
// their sum and of each under the ceiling. `sound` measures over the whole length (effects).
void CheckLoudness(const std::string& audioDir, const std::vector<std::string>& names, double lufs, bool sound,
                   std::vector<std::string>& problems) {
    std::vector<float> sum;
    for (const std::string& name : names) {
        const fs::path path = fs::path(audioDir) / (name + ".wav");
        std::string error;
        auto wav = ReadWav(path.string(), error);
        if (!wav) {
            problems.push_back(path.string() + ": " + error);
            // Without one of the tracks the sum would not be what is heard, so no loudness is
            // judged at all.
            return;
        }
        std::vector<float> x = Samples(*wav);
        const double peak = TruePeakDb(x);
        if (peak > kCeilingDbtp) problems.push_back(path.string() + ": true peak " + Db(peak) + " dBTP, above " + Db(kCeilingDbtp));
        // The first track with samples sets the length of the sum. Whatever a later track has
        // beyond that length is left out, and a shorter one adds to the beginning only.
        if (sum.empty()) sum.assign(x.size(), 0.0f);
        for (size_t i = 0; i < x.size() && i < sum.size(); ++i) sum[i] += x[i];
    }
    // `names` must hold at least one entry, and the message names at most two.
    const std::string what = names.size() > 1 ? names[0] + " with " + names[1] : names[0];
    const double heard = sound ? SoundLufs(sum) : IntegratedLufs(sum);
    // The tolerance works both ways: for a target of -14, values from -14.5 to -13.5 pass.
    if (std::fabs(heard - lufs) > 0.5)
        problems.push_back(what + ": " + Db(heard) + " LUFS as heard, not " + Db(lufs) + " (within 0.5)");
    // Tracks that each stay under the ceiling can exceed it together: two peaks of 0.6 at the same
    // moment make 1.2. With a single name the sum is the track itself, which was measured in the
    // loop.
    if (names.size() > 1) {
        const double peak = TruePeakDb(sum);
        if (peak > kCeilingDbtp) problems.push_back(what + ": true peak " + Db(peak) + " dBTP together, above " + Db(kCeilingDbtp));
    }
}

}  // namespace

std::vector<std::string> CheckContent(const std::string& assetDir, const std::string& audioDir) {
    std::vector<std::string> problems;
    std::set<std::string> allSongs;
    // Returns the length in seconds, or -1 when the file cannot be read, so callers test for a
    // positive value before using it. A wrong format or length is reported, but the length is
    // still returned.
    auto checkTrack = [&](const std::string& name, double minSeconds, double maxSeconds) -> double {
        const fs::path path = fs::path(audioDir) / (name + ".wav");
        std::string error;
        auto wav = ReadWav(path.string(), error, false);
        if (!wav) {
            problems.push_back(path.string() + ": " + error);
            return -1;
        }
        if (wav->channels != 1 || wav->rate != 44100 || wav->bits != 16) {
            problems.push_back(path.string() + ": not 16-bit mono 44100 Hz");
        }
        // Counts frames at 44100 Hz whatever rate the header gives; another rate has already been
        // reported above. A 10 s file at 48000 Hz would come out as about 10.9 s.
        const double seconds = static_cast<double>(wav->frames) / 44100.0;
        if (seconds < minSeconds || seconds > maxSeconds) {
            problems.push_back(path.string() + ": " + std::to_string(seconds) + " s long, not " +
                               std::to_string(static_cast<int>(minSeconds)) + "-" + std::to_string(static_cast<int>(maxSeconds)) + " s");
        }
        return seconds;
    };

    const Roster roster = ReadRoster(assetDir);
    // The prices are a table in code and the weeks are data files, so adding a week means changing
    // both.
    if (roster.Count() != static_cast<int>(roster::kWeekCoinsWorth.size())) {
        problems.push_back("Weeks: " + std::to_string(roster.Count()) + " week records, but " +
                           std::to_string(roster::kWeekCoinsWorth.size()) + " week prices");
    }
    for (const RosterWeek& entry : roster.Weeks()) {
        const int w = entry.number;
        const std::string where = "Weeks/" + entry.recordName;
        // A record that did not load has no fields to check, so its own errors stand for the whole
        // week.
        if (!entry.week) {
            const auto& errors = entry.week.error().lines;
            problems.insert(problems.end(), errors.begin(), errors.end());
            continue;
        }
        const Week& week = *entry.week;
        const std::vector<std::string>& songs = week.songs;
        if (week.weekID != w) problems.push_back(where + ": weekID is " + std::to_string(week.weekID) + ", not " + std::to_string(w));
        // Weeks past the end of the free-play table have no prescribed first song, and the size
        // test also keeps the index inside the table. `songs[0]` relies on a loaded week having at
        // least one song.
        if (static_cast<size_t>(w) < roster::kFreePlaySongs.size() && songs[0] != roster::kFreePlaySongs[static_cast<size_t>(w)]) {
            problems.push_back(where + ": the first song must be \"" + std::string(roster::kFreePlaySongs[static_cast<size_t>(w)]) + "\"");
        }
        if (week.player1 != "player") problems.push_back(where + ": player1 is not \"player\"");
        if (week.player1Icon != "player-icon") problems.push_back(where + ": player1Icon is not \"player-icon\"");
        if (week.girlfriend != "girlfriend") problems.push_back(where + ": girlfriend is not \"girlfriend\"");
        // Switches: ascending song positions after the first; one opponent, icon and stage more
        // than there are switches.
        const std::vector<std::int32_t>& switches = week.switchIDs;
        for (size_t i = 0; i < switches.size(); ++i) {
            // In a week of four songs, {1, 3} passes, while {0}, {4} and {2, 2} are reported.
            if (switches[i] < 1 || switches[i] >= static_cast<std::int32_t>(songs.size()) || (i && switches[i] <= switches[i - 1])) {
                problems.push_back(where + ": switch position " + std::to_string(switches[i]) + " is not a later song of the week");
            }
        }
        std::vector<std::string> opponentIds;
        // Switches at {1, 3} split the week into three stretches: song 0, songs 1 and 2, and song
        // 3. Each stretch needs its own opponent, icon and stage.
        const size_t want = switches.size() + 1;
        if (week.players2.size() != want || week.players2Icons.size() != want || week.backgrounds.size() != want) {
            problems.push_back(where + ": players2, players2Icons and backgrounds need " + std::to_string(want) + " entries each");
        }
        for (size_t i = 0; i < week.players2.size(); ++i) {
            const std::string id = IdOf(week.players2[i], "opponent-");
            if (id.empty()) problems.push_back(where + ": \"" + week.players2[i] + "\" is not an opponent-<id> template");
            // A wrong list size is reported above but does not end the checks, so the icon index
            // needs its own bound.
            if (i < week.players2Icons.size() && week.players2Icons[i] != "icon-" + id) {
                problems.push_back(where + ": icon \"" + week.players2Icons[i] + "\" does not match \"" + week.players2[i] + "\"");
            }
            // An empty id is stored too, so that positions in `opponentIds` stay the same as in
            // `players2`.
            opponentIds.push_back(id);
        }
        for (const auto& stage : week.backgrounds) {
            if (IdOf(stage, "stage-").empty()) problems.push_back(where + ": \"" + stage + "\" is not a stage-<id> template");
        }
        // The order easy, normal, hard must follow kDifficulties, because `d` indexes both below.
        const std::vector<std::string>* lists[3] = {&week.jsonFileEasy, &week.jsonFilesNormal, &week.jsonFilesHard};
        if (week.jsonFiles != week.jsonFilesNormal) problems.push_back(where + ": jsonFiles differs from jsonFilesNormal");
        for (size_t i = 0; i < songs.size(); ++i) {
            const std::string& song = songs[i];
            // The set spans the weeks, and the insert fails on a name seen before, including one
            // repeated inside the same week.
            if (!allSongs.insert(song).second) problems.push_back(where + ": song \"" + song + "\" is in two weeks");
            // The song's description sings with this position's opponent.
            std::vector<std::string> errors;
            auto desc = LoadSong((fs::path(assetDir) / "songs" / (song + ".song")).string(), errors);
            if (!desc) {
                problems.push_back(where + ": song \"" + song + "\" has no readable description");
                problems.insert(problems.end(), errors.begin(), errors.end());
            } else if (!opponentIds.empty()) {
                // The number of switches at or before this song is the index of its opponent. With
                // switches {1, 3}, song 0 gets opponent 0, song 2 gets opponent 1 and song 3 gets
                // opponent 2.
                const size_t at = static_cast<size_t>(std::count_if(switches.begin(), switches.end(),
                                                                    [&](std::int32_t s) { return s <= static_cast<std::int32_t>(i); }));
                if (at < opponentIds.size() && desc->opponent != opponentIds[at]) {
                    problems.push_back(where + ": song \"" + song + "\" is sung by \"" + desc->opponent + "\", the week shows \"" +
                                       opponentIds[at] + "\"");
                }
            }
            const double inst = checkTrack(song + "-Inst", 60, 150);
            const double voices = checkTrack(song + "-Voices", 60, 150);
            // Comparing doubles exactly works here because both are frame counts divided by the
            // same 44100, so equal counts give equal values. An unreadable track (-1) is left out.
            if (inst > 0 && voices > 0 && inst != voices) problems.push_back(song + ": the voice track is not as long as the instrumental");
            for (int d = 0; d < 3; ++d) {
                const Difficulty diff = kDifficulties[d];
                const std::string wanted = ChartPath(song, diff);
                // The lists run parallel to `songs`, so position `i` must exist in each of them. A
                // wrong path ends the checks for this difficulty; otherwise `wanted` is the very
                // file the week names.
                if ((*lists[d])[i] != wanted) {
                    problems.push_back(where + ": the " + DifficultyName(diff) + " chart of \"" + song + "\" should be \"" + wanted + "\"");
                    continue;
                }
                auto span = SpanOf(fs::path(assetDir) / wanted, problems);
                if (!span) continue;
                if (span->notes == 0) problems.push_back(wanted + ": no notes");
                if (span->notes && span->first < kEdgeMs) problems.push_back(wanted + ": a note before 1 s");
                // Needs both a note and a readable instrumental. With a margin of 1000 ms, a 90 s
                // track requires the last note, hold included, to end by 89000 ms.
                if (span->notes && inst > 0 && span->last > inst * 1000.0 - kEdgeMs) {
                    problems.push_back(wanted + ": the last note ends at " + std::to_string(span->last) +
                                       " ms, less than 1 s before the instrumental's end");
                }
            }
        }
    }
    // Effects last from 5 ms to 1 s. The message cuts its limits to whole seconds, so this range
    // prints as 0-1 s.
    for (std::string_view name : roster::kEffectNames) checkTrack(std::string(name), 0.005, 1.0);
    checkTrack(std::string(roster::kMenuMusic), 30, 60);
    checkTrack(std::string(roster::kMetronome), 15, 25);
    return problems;
}

std::vector<std::string> CheckMastering(const std::string& audioDir) {
    std::vector<std::string> problems;
    std::vector<std::string> songs;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(audioDir, ec)) {
        const std::string file = e.path().filename().string();
        constexpr std::string_view kInst = "-Inst.wav";
        // The size must be strictly greater, so a file called just "-Inst.wav" does not produce a
        // song with an empty name.
        if (file.size() > kInst.size() && file.compare(file.size() - kInst.size(), kInst.size(), kInst) == 0)
            songs.push_back(file.substr(0, file.size() - kInst.size()));
    }
    std::sort(songs.begin(), songs.end());
    // A folder that cannot be opened also ends up here, because the iterator then yields no
    // entries.
    if (songs.empty()) problems.push_back(audioDir + ": no song's tracks to measure");
    for (const std::string& song : songs) {
        // Both tracks together, as the player hears them.
        const bool voices = fs::exists(fs::path(audioDir) / (song + "-Voices.wav"), ec);
        // The instrumental comes first because the first track sets the length that CheckLoudness
        // measures. A song without a voice file is measured on its instrumental alone.
        if (voices) CheckLoudness(audioDir, {song + "-Inst", song + "-Voices"}, kTargetLufs, false, problems);
        else CheckLoudness(audioDir, {song + "-Inst"}, kTargetLufs, false, problems);
    }
    // Each effect has its own target, and `true` selects the measurement over the whole length.
    for (std::string_view name : roster::kEffectNames)
        CheckLoudness(audioDir, {std::string(name)}, EffectLufs(std::string(name)), true, problems);
    CheckLoudness(audioDir, {std::string(roster::kMenuMusic)}, kTargetLufs, false, problems);
    return problems;
}

}  // namespace bd::songgen
