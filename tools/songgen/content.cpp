#include "content.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include <simdjson.h>

#include "chart.h"
#include "compose.h"
#include "song.h"
#include "wav.h"

namespace bd::songgen {
namespace fs = std::filesystem;
namespace {

constexpr int kWeeks = 9;
constexpr int kSongsPerWeek[kWeeks] = {1, 3, 3, 3, 3, 3, 4, 3, 4};
const char* const kFreePlay[3] = {"tutorial", "no-time", "rusher"};

std::string ReadAll(const fs::path& p, bool& ok) {
    std::ifstream in(p, std::ios::binary);
    ok = static_cast<bool>(in);
    std::ostringstream s;
    if (ok) s << in.rdbuf();
    return s.str();
}

std::vector<fs::path> SongFiles(const std::string& dir) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec)) {
        if (e.is_regular_file() && e.path().extension() == ".song") files.push_back(e.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

bool HasSinging(const SongDesc& d) {
    return std::any_of(d.parts.begin(), d.parts.end(), [](const Part& p) { return p.kind == PartKind::Duel; });
}

// A list of texts from a week record, or nothing (with a problem line) when the key is not one.
std::optional<std::vector<std::string>> Texts(simdjson::dom::element record, const char* key, const std::string& where,
                                              std::vector<std::string>& problems) {
    simdjson::dom::array arr;
    if (record[key].get(arr) != simdjson::SUCCESS) {
        problems.push_back(where + ": \"" + key + "\" is not a list");
        return std::nullopt;
    }
    std::vector<std::string> out;
    for (auto v : arr) {
        std::string_view s;
        if (v.get(s) != simdjson::SUCCESS) {
            problems.push_back(where + ": \"" + key + "\" holds something that is not a text");
            return std::nullopt;
        }
        out.emplace_back(s);
    }
    return out;
}

std::optional<std::string> Text(simdjson::dom::element record, const char* key, const std::string& where,
                                std::vector<std::string>& problems) {
    std::string_view s;
    if (record[key].get(s) != simdjson::SUCCESS) {
        problems.push_back(where + ": \"" + key + "\" is not a text");
        return std::nullopt;
    }
    return std::string(s);
}

std::string IdOf(const std::string& name, const std::string& prefix) {
    return name.rfind(prefix, 0) == 0 ? name.substr(prefix.size()) : std::string();
}

// First note time and last note end (hold included) of a chart file, in milliseconds.
struct ChartSpan {
    double first = 1e18, last = -1;
    size_t notes = 0;
};

std::optional<ChartSpan> SpanOf(simdjson::dom::parser& parser, const fs::path& file, const std::string& where,
                                std::vector<std::string>& problems) {
    simdjson::dom::element doc;
    if (parser.load(file.string()).get(doc) != simdjson::SUCCESS) {
        problems.push_back(where + ": not valid JSON");
        return std::nullopt;
    }
    simdjson::dom::array sections;
    if (doc["song"]["notes"].get(sections) != simdjson::SUCCESS) {
        problems.push_back(where + ": no song.notes list");
        return std::nullopt;
    }
    ChartSpan span;
    for (auto section : sections) {
        simdjson::dom::array notes;
        if (section["sectionNotes"].get(notes) != simdjson::SUCCESS) {
            problems.push_back(where + ": a section without sectionNotes");
            return std::nullopt;
        }
        for (auto note : notes) {
            double time = 0, hold = 0;
            if (note.at(0).get(time) != simdjson::SUCCESS || note.at(2).get(hold) != simdjson::SUCCESS) {
                problems.push_back(where + ": a note that is not [time, lane, hold]");
                return std::nullopt;
            }
            span.first = std::min(span.first, time);
            span.last = std::max(span.last, time + hold);
            ++span.notes;
        }
    }
    return span;
}

}  // namespace

const std::vector<std::string>& EffectNames() {
    static const std::vector<std::string> names = {"Intro1",       "Intro2",      "Intro3",    "IntroGo",
                                                   "Confirm-Menu", "Cancel-Menu", "Pixel-Text"};
    return names;
}

std::vector<std::string> SyncCharts(const std::string& songDir, const std::string& assetDir, bool write, int* written) {
    std::vector<std::string> problems;
    std::set<std::string> expected;
    if (written) *written = 0;
    for (const fs::path& file : SongFiles(songDir)) {
        std::vector<std::string> errors;
        auto desc = LoadSong(file.string(), errors);
        std::optional<Score> score;
        if (desc) score = Compose(*desc, errors);
        if (!score) {
            problems.insert(problems.end(), errors.begin(), errors.end());
            continue;
        }
        if (!HasSinging(*desc)) continue;
        if (desc->name != file.stem().string()) {
            problems.push_back(file.string() + ": the song is named \"" + desc->name + "\", the file \"" +
                               file.stem().string() + "\"");
        }
        for (Difficulty d : kDifficulties) {
            const std::string rel = ChartPath(desc->name, d);
            expected.insert(rel);
            const fs::path path = fs::path(assetDir) / rel;
            const std::string text = ChartJson(*score, d);
            bool ok = false;
            const std::string old = ReadAll(path, ok);
            if (ok && old == text) continue;
            if (write) {
                std::error_code ec;
                fs::create_directories(path.parent_path(), ec);
                std::ofstream out(path, std::ios::binary | std::ios::trunc);
                out << text;
                if (!out) problems.push_back(path.string() + ": cannot be written");
                else if (written) ++*written;
            } else {
                problems.push_back(path.string() + (ok ? ": differs from what " + file.filename().string() + " makes"
                                                       : ": missing (made from " + file.filename().string() + ")"));
            }
        }
    }
    // Chart files that no description makes any more.
    std::error_code ec;
    const fs::path charts = fs::path(assetDir) / "charts";
    if (fs::is_directory(charts, ec)) {
        std::vector<std::string> stray;
        for (const auto& e : fs::recursive_directory_iterator(charts, ec)) {
            if (!e.is_regular_file()) continue;
            const std::string rel = "charts/" + fs::relative(e.path(), charts).generic_string();
            if (!expected.count(rel)) stray.push_back(e.path().string() + ": no song description makes this chart");
        }
        std::sort(stray.begin(), stray.end());
        problems.insert(problems.end(), stray.begin(), stray.end());
    }
    return problems;
}

std::vector<std::string> CheckContent(const std::string& assetDir, const std::string& audioDir) {
    std::vector<std::string> problems;
    simdjson::dom::parser parser, chartParser;
    std::set<std::string> allSongs;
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
        const double seconds = static_cast<double>(wav->frames) / 44100.0;
        if (seconds < minSeconds || seconds > maxSeconds) {
            problems.push_back(path.string() + ": " + std::to_string(seconds) + " s long, not " +
                               std::to_string(static_cast<int>(minSeconds)) + "-" + std::to_string(static_cast<int>(maxSeconds)) + " s");
        }
        return seconds;
    };

    for (int w = 0; w < kWeeks; ++w) {
        const std::string where = "Weeks/week" + std::to_string(w) + ".json";
        const fs::path file = fs::path(assetDir) / where;
        simdjson::dom::element record;
        if (parser.load(file.string()).get(record) != simdjson::SUCCESS) {
            problems.push_back(where + ": missing or not valid JSON");
            continue;
        }
        int64_t weekID = -1;
        if (record["weekID"].get(weekID) != simdjson::SUCCESS || weekID != w) {
            problems.push_back(where + ": \"weekID\" is not " + std::to_string(w));
        }
        auto songs = Texts(record, "songs", where, problems);
        auto all = Texts(record, "jsonFiles", where, problems);
        auto easy = Texts(record, "jsonFileEasy", where, problems);
        auto normal = Texts(record, "jsonFilesNormal", where, problems);
        auto hard = Texts(record, "jsonFilesHard", where, problems);
        auto p1 = Text(record, "player1", where, problems);
        auto p1Icon = Text(record, "player1Icon", where, problems);
        auto gf = Text(record, "girlfriend", where, problems);
        auto opponents = Texts(record, "players2", where, problems);
        auto icons = Texts(record, "players2Icons", where, problems);
        auto stages = Texts(record, "backgrounds", where, problems);
        std::vector<int64_t> switches;
        simdjson::dom::array switchArr;
        if (record["switchIDs"].get(switchArr) != simdjson::SUCCESS) {
            problems.push_back(where + ": \"switchIDs\" is not a list");
        } else {
            for (auto v : switchArr) {
                int64_t id = 0;
                if (v.get(id) != simdjson::SUCCESS) problems.push_back(where + ": \"switchIDs\" holds a non-integer");
                switches.push_back(id);
            }
        }
        if (!songs) continue;
        if (static_cast<int>(songs->size()) != kSongsPerWeek[w]) {
            problems.push_back(where + ": " + std::to_string(songs->size()) + " songs, not " + std::to_string(kSongsPerWeek[w]));
        }
        if (w < 3 && (songs->empty() || (*songs)[0] != kFreePlay[w])) {
            problems.push_back(where + ": the first song must be \"" + std::string(kFreePlay[w]) + "\"");
        }
        if (p1 && *p1 != "player") problems.push_back(where + ": \"player1\" is not \"player\"");
        if (p1Icon && *p1Icon != "player-icon") problems.push_back(where + ": \"player1Icon\" is not \"player-icon\"");
        if (gf && *gf != "girlfriend") problems.push_back(where + ": \"girlfriend\" is not \"girlfriend\"");
        // Switches: ascending song positions after the first; one opponent, icon and stage more
        // than there are switches.
        for (size_t i = 0; i < switches.size(); ++i) {
            if (switches[i] < 1 || switches[i] >= static_cast<int64_t>(songs->size()) || (i && switches[i] <= switches[i - 1])) {
                problems.push_back(where + ": switch position " + std::to_string(switches[i]) + " is not a later song of the week");
            }
        }
        std::vector<std::string> opponentIds;
        if (opponents && icons && stages) {
            const size_t want = switches.size() + 1;
            if (opponents->size() != want || icons->size() != want || stages->size() != want) {
                problems.push_back(where + ": players2, players2Icons and backgrounds need " + std::to_string(want) + " entries each");
            }
            for (size_t i = 0; i < opponents->size(); ++i) {
                const std::string id = IdOf((*opponents)[i], "opponent-");
                if (id.empty()) problems.push_back(where + ": \"" + (*opponents)[i] + "\" is not an opponent-<id> template");
                if (i < icons->size() && (*icons)[i] != "icon-" + id) {
                    problems.push_back(where + ": icon \"" + (*icons)[i] + "\" does not match \"" + (*opponents)[i] + "\"");
                }
                opponentIds.push_back(id);
            }
            for (const auto& s : *stages) {
                if (IdOf(s, "stage-").empty()) problems.push_back(where + ": \"" + s + "\" is not a stage-<id> template");
            }
        }
        const std::vector<std::string>* lists[3] = {easy ? &*easy : nullptr, normal ? &*normal : nullptr, hard ? &*hard : nullptr};
        if (all && normal && *all != *normal) problems.push_back(where + ": \"jsonFiles\" differs from \"jsonFilesNormal\"");
        for (size_t i = 0; i < songs->size(); ++i) {
            const std::string& song = (*songs)[i];
            if (!allSongs.insert(song).second) problems.push_back(where + ": song \"" + song + "\" is in two weeks");
            // The song's description sings with this position's opponent.
            std::vector<std::string> errors;
            auto desc = LoadSong((fs::path(assetDir) / "songs" / (song + ".song")).string(), errors);
            if (!desc) {
                problems.push_back(where + ": song \"" + song + "\" has no readable description");
                problems.insert(problems.end(), errors.begin(), errors.end());
            } else if (!opponentIds.empty()) {
                const size_t at = static_cast<size_t>(std::count_if(switches.begin(), switches.end(),
                                                                    [&](int64_t s) { return s <= static_cast<int64_t>(i); }));
                if (at < opponentIds.size() && desc->opponent != opponentIds[at]) {
                    problems.push_back(where + ": song \"" + song + "\" is sung by \"" + desc->opponent + "\", the week shows \"" +
                                       opponentIds[at] + "\"");
                }
            }
            const double inst = checkTrack(song + "-Inst", 60, 150);
            const double voices = checkTrack(song + "-Voices", 60, 150);
            if (inst > 0 && voices > 0 && inst != voices) problems.push_back(song + ": the voice track is not as long as the instrumental");
            for (int d = 0; d < 3; ++d) {
                const Difficulty diff = kDifficulties[d];
                const std::string want = ChartPath(song, diff);
                if (!lists[d]) continue;
                if (i >= lists[d]->size() || (*lists[d])[i] != want) {
                    problems.push_back(where + ": the " + DifficultyName(diff) + " chart of \"" + song + "\" should be \"" + want + "\"");
                    continue;
                }
                auto span = SpanOf(chartParser, fs::path(assetDir) / want, want, problems);
                if (!span) continue;
                if (span->notes == 0) problems.push_back(want + ": no notes");
                if (span->notes && span->first < kEdgeMs) problems.push_back(want + ": a note before 1 s");
                if (span->notes && inst > 0 && span->last > inst * 1000.0 - kEdgeMs) {
                    problems.push_back(want + ": the last note ends at " + std::to_string(span->last) +
                                       " ms, less than 1 s before the instrumental's end");
                }
            }
        }
    }
    for (const std::string& name : EffectNames()) checkTrack(name, 0.005, 1.0);
    checkTrack(kMenuMusic, 30, 60);
    return problems;
}

}  // namespace bd::songgen
