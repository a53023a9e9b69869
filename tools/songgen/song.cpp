/*
 * Reads the text description of a song into a SongDesc, one keyword line at a time. Parsing has
 * two stages: the line loop checks what a line can show by itself and stores patterns, grooves and
 * parts with their line numbers, then a second pass checks lengths and references between them.
 * The second pass has to wait for the last line, because the metre and the named patterns may come
 * after the lines that depend on them. Problems are collected rather than stopping at the first,
 * and a description is returned only if this text added none.
 */
#include "song.h"

#include <fstream>
#include <sstream>

namespace bd::songgen {
namespace {

// Splits at any run of whitespace. A carriage return counts as whitespace too, so lines with
// Windows endings give the same words.
std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    std::string w;
    while (in >> w) words.push_back(w);
    return words;
}

// Keeps empty pieces: "a,,b" gives three parts and an empty text gives one empty part. The result
// therefore always has at least one element, which the chord check in ParseSong relies on when it
// divides by a bar's size.
std::vector<std::string> SplitOn(const std::string& text, char sep) {
    std::vector<std::string> parts;
    std::string cur;
    for (char c : text) {
        if (c == sep) {
            parts.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    parts.push_back(cur);
    return parts;
}

// Accepts digits only, so signs, spaces and decimals fail. The limit of nine digits keeps the
// largest value, 999999999, inside an int without any overflow check.
std::optional<int> ParseInt(const std::string& text) {
    if (text.empty() || text.size() > 9) return std::nullopt;
    int v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
    }
    return v;
}

// Reads a note letter with an optional sharp or flat and moves pos past what it used; on failure
// pos stays where it was. The caller decides whether text may follow.
std::optional<int> PitchClass(const std::string& text, size_t& pos) {
    static const int kLetters[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (pos >= text.size() || text[pos] < 'A' || text[pos] > 'G') return std::nullopt;
    int pc = kLetters[text[pos] - 'A'];
    ++pos;
    if (pos < text.size() && text[pos] == '#') {
        pc += 1;
        ++pos;
    } else if (pos < text.size() && text[pos] == 'b') {
        // Adding 11 is one semitone down modulo 12 and avoids a negative value: Cb is 0 + 11 = 11.
        // In the same way B# is 12, which wraps to 0.
        pc += 11;
        ++pos;
    }
    return pc % 12;
}

bool ValidSteps(const std::string& steps, const std::string& alphabet) {
    for (char c : steps) {
        if (alphabet.find(c) == std::string::npos) return false;
    }
    return true;
}

}  // namespace

// Splits the text into root, quality and an optional bass after a slash. "F#m7/C#" gives root 6,
// the tones of "m7" and bass 1. Returns nothing if any of the three is not recognised.
std::optional<Chord> ParseChord(const std::string& text) {
    size_t pos = 0;
    auto root = PitchClass(text, pos);
    if (!root) return std::nullopt;
    std::string quality;
    std::string bassText;
    size_t slash = text.find('/', pos);
    if (slash == std::string::npos) {
        quality = text.substr(pos);
    } else {
        quality = text.substr(pos, slash - pos);
        bassText = text.substr(slash + 1);
    }
    // Tones are semitones above the root. The empty key is the plain major chord, and 14 is a
    // ninth, kept above the octave. The quality must match a key exactly, so "M7" or "min" is
    // refused.
    static const std::map<std::string, std::vector<int>> kQualities = {
        {"", {0, 4, 7}},         {"m", {0, 3, 7}},         {"7", {0, 4, 7, 10}},
        {"m7", {0, 3, 7, 10}},   {"maj7", {0, 4, 7, 11}},  {"dim", {0, 3, 6}},
        {"aug", {0, 4, 8}},      {"sus4", {0, 5, 7}},      {"sus2", {0, 2, 7}},
        {"5", {0, 7}},           {"6", {0, 4, 7, 9}},      {"m6", {0, 3, 7, 9}},
        {"add9", {0, 4, 7, 14}}, {"madd9", {0, 3, 7, 14}},
    };
    auto q = kQualities.find(quality);
    if (q == kQualities.end()) return std::nullopt;
    Chord chord;
    chord.root = *root;
    chord.tones = q->second;
    // Without a slash the bass is the root; the branch below replaces it.
    chord.bass = *root;
    chord.name = text;
    if (!bassText.empty()) {
        size_t bpos = 0;
        auto bass = PitchClass(bassText, bpos);
        // The bass must be a bare note name. Checking that all of it was used rejects something
        // like "C/Gm".
        if (!bass || bpos != bassText.size()) return std::nullopt;
        chord.bass = *bass;
    }
    return chord;
}

// A bad line is reported and skipped so that later lines are still checked. One mistake can
// therefore lead to follow-up errors, such as a rejected pattern that a part then fails to find.
std::optional<SongDesc> ParseSong(const std::string& text, const std::string& file,
                                  std::vector<std::string>& errors) {
    SongDesc song;
    song.file = file;
    // The caller's list may already hold errors from elsewhere, so success is judged by whether it
    // grew.
    const size_t errorsBefore = errors.size();
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    auto fail = [&](const std::string& message) {
        errors.push_back(file + ":" + std::to_string(lineNo) + ": " + message);
    };
    while (std::getline(in, raw)) {
        ++lineNo;
        // A comment starts with a '#' that opens the line or follows a space ("F#m" is a chord).
        std::string line = raw;
        for (size_t i = 0; i < raw.size(); ++i) {
            if (raw[i] == '#' && (i == 0 || raw[i - 1] == ' ' || raw[i - 1] == '\t')) {
                line = raw.substr(0, i);
                break;
            }
        }
        auto words = Words(line);
        if (words.empty()) continue;
        const std::string& key = words[0];
        // The count includes the keyword, so need(3) asks for two values.
        auto need = [&](size_t n) {
            if (words.size() != n) {
                fail("\"" + key + "\" takes " + std::to_string(n - 1) + " value(s)");
                return false;
            }
            return true;
        };
        if (key == "song" || key == "style" || key == "opponent") {
            if (!need(2)) continue;
            (key == "song" ? song.name : key == "style" ? song.style : song.opponent) = words[1];
        } else if (key == "bpm") {
            if (!need(2)) continue;
            // ParseInt gives nothing for malformed text, so the first test must come before the
            // value is read.
            auto v = ParseInt(words[1]);
            if (!v || *v < 60 || *v > 240) {
                fail("bpm must be a whole number from 60 to 240");
                continue;
            }
            song.bpm = *v;
        } else if (key == "metre") {
            if (!need(3)) continue;
            // A metre is stored only if both numbers are valid, so a half-bad line never changes
            // just one of them.
            auto beats = ParseInt(words[1]);
            auto subdiv = ParseInt(words[2]);
            if (!beats || !subdiv || *beats < 2 || *beats > 7 || *subdiv < 2 || *subdiv > 4) {
                fail("metre is BEATS (2-7) STEPS-PER-BEAT (2-4)");
                continue;
            }
            song.beats = *beats;
            song.subdiv = *subdiv;
        } else if (key == "seed") {
            if (!need(2)) continue;
            auto v = ParseInt(words[1]);
            if (!v) {
                fail("seed must be a whole number");
                continue;
            }
            song.seed = static_cast<uint64_t>(*v);
        } else if (key == "loop") {
            if (!need(1)) continue;
            song.loop = true;
        } else if (key == "rhythm" || key == "bass" || key == "comp" || key == "arp") {
            if (!need(3)) continue;
            static const std::map<std::string, std::string> kAlphabets = {
                {"rhythm", "x-."}, {"bass", "rtfos-."}, {"comp", "x-."}, {"arp", "01234567-."}};
            if (!ValidSteps(words[2], kAlphabets.at(key))) {
                fail(key + " pattern may only hold the steps \"" + kAlphabets.at(key) + "\"");
                continue;
            }
            // Chooses the table by reference, so the four pattern kinds share the duplicate check
            // and the insertion.
            auto& table = key == "rhythm" ? song.rhythms
                          : key == "bass" ? song.bass
                          : key == "comp" ? song.comp
                                          : song.arp;
            if (table.count(words[1])) {
                fail(key + " \"" + words[1] + "\" is defined twice");
                continue;
            }
            // The line number is kept because the length can be checked only once the metre is
            // final.
            table[words[1]] = Pattern{words[1], words[2], lineNo};
        } else if (key == "drums") {
            if (!need(4)) continue;
            // The size test comes first, so the lookup sees exactly one character.
            if (words[2].size() != 1 || std::string("kshocptu").find(words[2][0]) == std::string::npos) {
                fail("drum voice must be one of k s h o c p t u");
                continue;
            }
            if (!ValidSteps(words[3], "xXg.")) {
                fail("drum pattern may only hold the steps \"xXg.\"");
                continue;
            }
            // Creates the groove on its first line and finds it again on later ones, so repeating
            // a name adds a voice instead of being an error. The groove keeps the number of its
            // first line, and length errors for any of its voices point there.
            Groove& g = song.grooves[words[1]];
            if (g.name.empty()) {
                g.name = words[1];
                g.line = lineNo;
            }
            g.lines.emplace_back(words[2][0], words[3]);
        } else if (key == "part") {
            // Options stand before the first colon and chords after it.
            size_t colon = line.find(':');
            if (colon == std::string::npos) {
                fail("part needs \": CHORDS\" after its options");
                continue;
            }
            auto head = Words(line.substr(0, colon));
            auto chordWords = Words(line.substr(colon + 1));
            // The keyword itself is head[0], so a name and a kind make three words, and options
            // begin at index 3.
            if (head.size() < 3) {
                fail("part needs a name and a kind");
                continue;
            }
            Part part;
            part.name = head[1];
            part.line = lineNo;
            static const std::map<std::string, PartKind> kKinds = {
                {"intro", PartKind::Intro}, {"duel", PartKind::Duel},
                {"break", PartKind::Break}, {"outro", PartKind::Outro}};
            auto kind = kKinds.find(head[2]);
            if (kind == kKinds.end()) {
                fail("part kind must be intro, duel, break or outro");
                continue;
            }
            part.kind = kind->second;
            bool ok = true;
            for (size_t i = 3; i < head.size(); ++i) {
                const std::string& opt = head[i];
                size_t eq = opt.find('=');
                std::string name = opt.substr(0, eq);
                std::string value = eq == std::string::npos ? "" : opt.substr(eq + 1);
                // A bare flag: "crash" with any "=" falls through to the unknown option error.
                if (name == "crash" && eq == std::string::npos) {
                    part.crash = true;
                } else if (name == "drums") {
                    part.drums = value;
                } else if (name == "bass") {
                    part.bass = value;
                } else if (name == "comp") {
                    part.comp = value;
                } else if (name == "arp") {
                    part.arp = value;
                } else if (name == "fill") {
                    part.fill = value;
                } else if (name == "sing") {
                    part.sing = SplitOn(value, ',');
                } else if (name == "hook") {
                    part.hook = SplitOn(value, ',');
                } else if (name == "answer" && (value == "echo" || value == "mirror")) {
                    // Only the two known values reach this line; any other is reported as an
                    // unknown option.
                    part.answer = value == "echo" ? Answer::Echo : Answer::Mirror;
                } else if (name == "phrase" && ParseInt(value) && *ParseInt(value) >= 1 &&
                           *ParseInt(value) <= 4) {
                    part.phrase = *ParseInt(value);
                } else if (name == "bars" && ParseInt(value) && *ParseInt(value) >= 1) {
                    part.bars = *ParseInt(value);
                } else {
                    fail("unknown part option \"" + opt + "\"");
                    // The loop goes on after a bad option, so one pass reports all the bad options
                    // of the part; the part is dropped after it.
                    ok = false;
                }
            }
            if (!ok) continue;
            // Each word is one bar and commas divide it: "C,G Am" is two bars, the first shared by
            // two chords.
            for (const auto& w : chordWords) {
                std::vector<Chord> bar;
                for (const auto& c : SplitOn(w, ',')) {
                    auto chord = ParseChord(c);
                    if (!chord) {
                        fail("unknown chord \"" + c + "\"");
                        ok = false;
                        break;
                    }
                    bar.push_back(*chord);
                }
                if (!ok) break;
                part.chords.push_back(bar);
            }
            if (!ok) continue;
            if (part.chords.empty()) {
                fail("part has no chords");
                continue;
            }
            // Zero means that no bars option was given, as parsed values start at 1. The part then
            // lasts one bar for each chord word.
            if (part.bars == 0) part.bars = static_cast<int>(part.chords.size());
            song.parts.push_back(std::move(part));
        } else {
            fail("unknown line \"" + key + "\"");
        }
    }

    // Whole-song checks, reported against the line that introduced the problem.
    auto failAt = [&](int line, const std::string& message) {
        errors.push_back(file + ":" + std::to_string(line) + ": " + message);
    };
    // After the loop lineNo is the number of the last line, so something that is absent is
    // reported at the end of the file.
    if (song.name.empty()) failAt(lineNo, "no \"song\" line");
    if (song.style.empty()) failAt(lineNo, "no \"style\" line");
    // Accepted tempos start at 60, so 0 can only mean that no valid bpm line was read.
    if (song.bpm == 0) failAt(lineNo, "no \"bpm\" line");
    if (song.parts.empty()) failAt(lineNo, "no parts");
    const int spb = song.StepsPerBar();
    // Bass, comp and arp patterns may span several bars, but only whole ones: with 16-step bars,
    // 32 steps pass and 24 do not.
    auto checkLength = [&](const Pattern& p, const char* what) {
        if (p.steps.size() % spb != 0) {
            failAt(p.line, std::string(what) + " \"" + p.name + "\" is " +
                               std::to_string(p.steps.size()) + " steps, not a whole number of " +
                               std::to_string(spb) + "-step bars");
        }
    };
    for (auto& [n, p] : song.rhythms) {
        // A rhythm is stricter than the other patterns and must fill exactly one bar.
        if (p.steps.size() != static_cast<size_t>(spb)) {
            failAt(p.line, "rhythm \"" + n + "\" must be one bar (" + std::to_string(spb) + " steps)");
        } else if (p.steps[0] == '-') {
            // A held step continues the one before it, and at the start of a rhythm there is none.
            failAt(p.line, "rhythm \"" + n + "\" may not open with a held step");
        }
    }
    for (auto& [n, p] : song.bass) checkLength(p, "bass");
    for (auto& [n, p] : song.comp) checkLength(p, "comp");
    for (auto& [n, p] : song.arp) checkLength(p, "arp");
    for (auto& [n, g] : song.grooves) {
        for (auto& [voice, steps] : g.lines) {
            if (steps.size() % spb != 0) {
                failAt(g.line, "drums \"" + n + "\" voice " + voice + " is not a whole number of bars");
            }
        }
    }
    bool anyDuel = false;
    for (const Part& part : song.parts) {
        // An empty name or "-" counts as nothing chosen and needs no definition.
        auto known = [&](const std::string& name, bool present, const char* what) {
            if (!name.empty() && name != "-" && !present) {
                failAt(part.line, std::string("no ") + what + " \"" + name + "\"");
            }
        };
        known(part.drums, song.grooves.count(part.drums) > 0, "drums");
        known(part.fill, song.grooves.count(part.fill) > 0, "drums");
        known(part.bass, song.bass.count(part.bass) > 0, "bass");
        known(part.comp, song.comp.count(part.comp) > 0, "comp");
        known(part.arp, song.arp.count(part.arp) > 0, "arp");
        for (const auto& r : part.sing) known(r, song.rhythms.count(r) > 0, "rhythm");
        for (const auto& r : part.hook) known(r, song.rhythms.count(r) > 0, "rhythm");
        for (const auto& bar : part.chords) {
            // Chords in a bar get equal whole numbers of steps: 16 steps can hold 1, 2 or 4
            // chords, while 3 fail here and would fit a 12-step bar.
            if (spb % static_cast<int>(bar.size()) != 0) {
                failAt(part.line, "a bar of " + std::to_string(spb) + " steps cannot share " +
                                      std::to_string(bar.size()) + " chords evenly");
            }
        }
        if (part.kind == PartKind::Duel) {
            anyDuel = true;
            if (part.sing.empty()) failAt(part.line, "a duel part needs sing=RHYTHMS");
            // With a phrase of 2 bars the length must be a multiple of 4, so 8 bars pass and 6 do
            // not.
            if (part.bars % (2 * part.phrase) != 0) {
                failAt(part.line, "a duel part's bars must be a multiple of twice its phrase");
            }
        } else if (!part.sing.empty()) {
            failAt(part.line, "only duel parts sing");
        }
        // Compares addresses, which works because part is a reference into song.parts; a copy
        // would never equal the last element.
        if (part.kind == PartKind::Outro && &part != &song.parts.back()) {
            failAt(part.line, "the outro must be the last part");
        }
    }
    if (anyDuel && song.opponent.empty()) failAt(lineNo, "a song with duel parts needs \"opponent\"");
    if (song.loop && anyDuel) failAt(lineNo, "a looping track has no duel parts");
    if (errors.size() != errorsBefore) return std::nullopt;
    return song;
}

// Reads the whole file before parsing. The path is passed on as the file name, so it stands in
// front of each message and is stored in the description.
std::optional<SongDesc> LoadSong(const std::string& path, std::vector<std::string>& errors) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        errors.push_back(path + ": cannot be read");
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return ParseSong(text.str(), path, errors);
}

}  // namespace bd::songgen
