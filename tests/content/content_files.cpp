/*
 * Loads JSON with simdjson and sound files with ReadWav, and hands the tests plain structs, names
 * and samples. Songs() gives the names, which callers pass to ShippedChart() and, with "-Voices"
 * or "-Inst" added, to Track(). Load() does the parsing behind ShippedChart() and notes what is
 * wrong in layoutProblems instead of failing. Song names and charts are read once and kept for the
 * whole run, while Track() reads its file again on each call.
 */
#include "content_files.h"

#include <map>

#include <simdjson.h>

#include "wav.h"

namespace bd::content_test {

std::filesystem::path AssetDir() { return BEATDUEL_ASSET_DIR; }
std::filesystem::path AudioDir() { return std::filesystem::path(BEATDUEL_GENERATED_DIR) / "audio"; }

const std::vector<std::string>& Songs() {
    // The lambda runs on the first call only, so a week record changed later in the run is not
    // seen.
    static const std::vector<std::string> songs = [] {
        std::vector<std::string> all;
        simdjson::dom::parser parser;
        for (int w = 0; w < 9; ++w) {
            simdjson::dom::element record;
            const auto file = AssetDir() / "Weeks" / ("week" + std::to_string(w) + ".json");
            // A week record that cannot be loaded adds no names and raises no error, so callers
            // see only a shorter list.
            if (parser.load(file.string()).get(record) != simdjson::SUCCESS) continue;
            simdjson::dom::array list;
            if (record["songs"].get(list) != simdjson::SUCCESS) continue;
            for (auto s : list) {
                std::string_view name;
                // The name points into the parser's document, which the next load() replaces, so
                // it is copied into a std::string here.
                if (s.get(name) == simdjson::SUCCESS) all.emplace_back(name);
            }
        }
        return all;
    }();
    return songs;
}

namespace {

// Returns early only where nothing is left to read: no JSON, no "song" object or no list of notes.
// The chart then has bpm 0, no sections and at least one entry in layoutProblems.
Chart Load(const std::string& song, const std::string& difficulty) {
    Chart c;
    c.song = song;
    c.difficulty = difficulty;
    c.file = "charts/" + song + "/" + song + "-" + difficulty + ".json";
    auto problem = [&](const std::string& what) { c.layoutProblems.push_back(c.file + ": " + what); };
    simdjson::dom::parser parser;
    simdjson::dom::element doc;
    if (parser.load((AssetDir() / c.file).string()).get(doc) != simdjson::SUCCESS) {
        problem("missing or not JSON");
        return c;
    }
    // A failed get() leaves its target as it was, so a missing "bmp" stays 0 and is reported again
    // below as different from a song.bpm of 120.
    int64_t bmp = 0, sections = 0, songBpm = 0, songSections = 0;
    simdjson::dom::array topNotes, notes, lengths;
    if (doc["bmp"].get(bmp) != simdjson::SUCCESS) problem("top-level \"bmp\" is not an integer");
    if (doc["sections"].get(sections) != simdjson::SUCCESS) problem("top-level \"sections\" is not an integer");
    if (doc["notes"].get(topNotes) != simdjson::SUCCESS) problem("top-level \"notes\" is not a list");
    simdjson::dom::object s;
    if (doc["song"].get(s) != simdjson::SUCCESS) {
        problem("no \"song\" object");
        return c;
    }
    std::string_view text;
    bool flag = false;
    double number = 0;
    // An absent key and a value of the wrong kind both make get() fail, so one message covers
    // both.
    if (s["player2"].get(text) != simdjson::SUCCESS) problem("song.player2 is not a text");
    if (s["player1"].get(text) != simdjson::SUCCESS) problem("song.player1 is not a text");
    if (s["speed"].get(number) != simdjson::SUCCESS) problem("song.speed is not a number");
    if (s["needsVoices"].get(flag) != simdjson::SUCCESS) problem("song.needsVoices is not a boolean");
    if (s["sectionLengths"].get(lengths) != simdjson::SUCCESS) problem("song.sectionLengths is not a list");
    if (s["song"].get(text) != simdjson::SUCCESS || text != song) problem("song.song is not the song's name");
    if (s["bpm"].get(songBpm) != simdjson::SUCCESS) problem("song.bpm is not an integer");
    if (s["sections"].get(songSections) != simdjson::SUCCESS) problem("song.sections is not an integer");
    if (s["validScore"].get(flag) != simdjson::SUCCESS) problem("song.validScore is not a boolean");
    if (s["notes"].get(notes) != simdjson::SUCCESS) {
        problem("song.notes is not a list");
        return c;
    }
    if (bmp != songBpm) problem("\"bmp\" differs from song.bpm");
    c.bpm = static_cast<int>(songBpm);
    for (auto section : notes) {
        ChartSection cs;
        int64_t i = 0;
        simdjson::dom::array entries;
        if (section["mustHitSection"].get(cs.player) != simdjson::SUCCESS) problem("a section without mustHitSection");
        if (section["typeOfSection"].get(i) != simdjson::SUCCESS) problem("a section without typeOfSection");
        if (section["lengthInSteps"].get(i) != simdjson::SUCCESS) problem("a section without lengthInSteps");
        if (section["bpm"].get(i) != simdjson::SUCCESS) problem("a section without bpm");
        if (section["changeBPM"].get(flag) != simdjson::SUCCESS) problem("a section without changeBPM");
        if (section["altAnim"].get(flag) != simdjson::SUCCESS) problem("a section without altAnim");
        if (section["sectionNotes"].get(entries) != simdjson::SUCCESS) {
            problem("a section without sectionNotes");
            // The section is dropped, so a file whose "sections" counts it is also reported by the
            // check after the loop.
            continue;
        }
        for (auto e : entries) {
            ChartNote n;
            double lane = 0;
            // Reading the lane as a double accepts both 2 and 2.0. A note that fails here is
            // dropped whole, not kept half filled.
            if (e.at(0).get(n.time) != simdjson::SUCCESS || e.at(1).get(lane) != simdjson::SUCCESS ||
                e.at(2).get(n.hold) != simdjson::SUCCESS) {
                problem("a note that is not [time, lane, hold]");
                continue;
            }
            n.lane = static_cast<int>(lane);
            cs.notes.push_back(n);
        }
        c.sections.push_back(cs);
    }
    // Three counts must agree: with 12 sections kept, both "sections" values must be 12.
    if (static_cast<int64_t>(c.sections.size()) != sections || sections != songSections) {
        problem("\"sections\" is not the number of sections");
    }
    return c;
}

}  // namespace

const Chart& ShippedChart(const std::string& song, const std::string& difficulty) {
    // References into a std::map stay valid as it grows, so a returned chart can be held while
    // others are loaded. A chart with problems is kept just the same.
    static std::map<std::string, Chart> cache;
    const std::string key = song + "-" + difficulty;
    auto it = cache.find(key);
    if (it == cache.end()) it = cache.emplace(key, Load(song, difficulty)).first;
    return it->second;
}

std::vector<int16_t> Track(const std::string& name) {
    std::string error;
    auto wav = songgen::ReadWav((AudioDir() / (name + ".wav")).string(), error);
    // Callers turn milliseconds into indexes at 44100 samples a second on one channel, so another
    // format would put every position wrong.
    if (!wav || wav->channels != 1 || wav->rate != 44100) return {};
    return std::move(wav->samples);
}

}  // namespace bd::content_test
