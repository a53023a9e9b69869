#pragma once
// A song description: the compact text a song is written in (assets/songs/<name>.song), and
// its parsed form. The text gives tempo, metre, the style of the band, the singers, one-bar
// patterns for drums, bass, chords, arpeggio and the sung rhythms, and the form of the song as
// a list of parts with their chords. docs/content.md describes the language.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace bd::songgen {

// A chord: root pitch class (0 = C), the tones above the root in semitones (ascending, the
// root's 0 first) and the pitch class the bass plays (the root unless written "C/E").
struct Chord {
    int root = 0;
    std::vector<int> tones;
    int bass = 0;
    std::string name;
};

// Parses "Em", "C", "A7", "Dm7", "Fmaj7", "Bdim", "Gsus4", "E5", "C/E"; nothing when unknown.
std::optional<Chord> ParseChord(const std::string& text);

// A named pattern: one string of steps, one or more bars long.
struct Pattern {
    std::string name;
    std::string steps;
    int line = 0;
};

// A drum groove: one step string per drum voice (k kick, s snare, h hat, o open hat,
// c cymbal, p percussion, t low tom, u high tom).
struct Groove {
    std::string name;
    std::vector<std::pair<char, std::string>> lines;
    int line = 0;
};

enum class PartKind { Intro, Duel, Break, Outro };
enum class Answer { Echo, Mirror };

// One part of the form: a run of bars with one chord list and one arrangement.
struct Part {
    std::string name;
    PartKind kind = PartKind::Intro;
    int line = 0;
    int bars = 0;
    std::vector<std::vector<Chord>> chords;  // per bar: one or more chords sharing it evenly
    std::string drums, bass, comp, arp, fill;
    std::vector<std::string> sing;  // duel: the call's rhythm names, one per bar, cycling
    std::vector<std::string> hook;  // intro/break: the lead melody's rhythm names
    int phrase = 2;                 // bars per call (and per answer)
    Answer answer = Answer::Echo;
    bool crash = false;
};

struct SongDesc {
    std::string file;
    std::string name;
    std::string style;
    std::string opponent;
    int bpm = 0;
    int beats = 4;   // beats per bar
    int subdiv = 4;  // steps per beat
    uint64_t seed = 1;
    bool loop = false;
    std::map<std::string, Pattern> rhythms, bass, comp, arp;
    std::map<std::string, Groove> grooves;
    std::vector<Part> parts;

    int StepsPerBar() const { return beats * subdiv; }
};

// Parses a description; on failure returns nothing and puts "file:line: message" lines in
// `errors`.
std::optional<SongDesc> ParseSong(const std::string& text, const std::string& file,
                                  std::vector<std::string>& errors);

// Reads and parses a description file.
std::optional<SongDesc> LoadSong(const std::string& path, std::vector<std::string>& errors);

}  // namespace bd::songgen
