/*
 * Parses a text script of timed actions and plays it back as input on a backend that steps its own
 * frame time. ParseScript splits each line into time, action and rest, finds the action in
 * ScriptActions and lets that entry's parser fill the line's event; an empty string from the
 * parser means success, any other text ends the whole parse. SetScript hands the lines to the
 * script player, which PollEvents queries with Time::unscaledTime. FrameDelta returns the fixed
 * step, or a seeded random one after SetJitter.
 */
#include "platform/headless/headless_backend.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <cstdlib>
#include <sstream>

#include "platform/log.h"
#include "platform/time.h"

namespace bd {

namespace {

// The words after the action, split on white space.
std::vector<std::string> Words(const std::string& rest) {
    std::vector<std::string> words;
    std::istringstream in(rest);
    // Reusing w after the move is fine because >> clears it before reading the next word.
    for (std::string w; in >> w;) words.push_back(std::move(w));
    return words;
}

// Also drops the carriage return that std::getline leaves on CRLF lines, so " Start \r" becomes
// "Start". The casts matter because std::isspace is undefined for negative values, which a plain
// char can hold for non-ASCII bytes.
std::string Trimmed(std::string s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.pop_back();
    std::size_t first = 0;
    while (first < s.size() && std::isspace(static_cast<unsigned char>(s[first]))) ++first;
    return s.substr(first);
}

// click <object name>: the rest of the line is the name (object names may hold spaces).
std::string ParseClick(const std::string& rest, ScriptLine& l) {
    l.event.kind = InputEvent::Kind::ClickNamed;
    l.event.name = Trimmed(rest);
    if (l.event.name.empty()) return "click needs the name of an object";
    return {};
}

// Shared by press and release, which set the event kind first. On an error the line may be half
// filled; ParseScript then throws away all lines.
std::string ParseAction(const std::string& action, const std::string& rest, ScriptLine& l) {
    const std::vector<std::string> words = Words(rest);
    std::string known;
    for (const char* a : kScriptActionNames) known += (known.empty() ? "" : ", ") + std::string(a);
    if (words.empty()) return action + " needs one of " + known;
    if (words.size() > 1) return action + " takes one name, got '" + Trimmed(rest) + "'";
    const bool ok = std::any_of(std::begin(kScriptActionNames), std::end(kScriptActionNames),
                                [&](const char* a) { return words[0] == a; });
    if (!ok) return "'" + words[0] + "' is not one of " + known;
    l.event.name = words[0];
    return {};
}

std::string ParsePress(const std::string& rest, ScriptLine& l) {
    l.event.kind = InputEvent::Kind::ActionDown;
    return ParseAction("press", rest, l);
}

std::string ParseRelease(const std::string& rest, ScriptLine& l) {
    l.event.kind = InputEvent::Kind::ActionUp;
    return ParseAction("release", rest, l);
}

// wait <object name> [<timeout seconds>]: a last word that reads as a number is the timeout.
std::string ParseWait(const std::string& rest, ScriptLine& l) {
    l.wait = true;
    l.event.kind = InputEvent::Kind::ClickNamed;
    std::string name = Trimmed(rest);
    // "Start Button 5" splits at its last space into the name "Start Button" and a 5 second
    // timeout. A name that itself ends in a number needs a timeout after it: "Level 2" waits 2
    // seconds for "Level", "Level 2 60" waits 60 for "Level 2". A lone "5" has no space and stays
    // a name.
    if (const size_t space = name.find_last_of(" \t"); space != std::string::npos) {
        const std::string last = name.substr(space + 1);
        char* end = nullptr;
        const double t = std::strtod(last.c_str(), &end);
        if (end != last.c_str() && *end == '\0') {
            // strtod also accepts "nan" and "inf"; the negated comparison catches the first,
            // isfinite the second.
            if (!(t > 0) || !std::isfinite(t)) return "a wait's timeout must be positive seconds";
            l.waitTimeout = t;
            name = Trimmed(name.substr(0, space));
        }
    }
    if (name.empty()) return "wait needs a name";
    l.event.name = name;
    return {};
}

// away / back: the game goes behind something else (another app, a locked screen) and returns.
std::string ParseFocus(const std::string& action, const std::string& rest, ScriptLine& l) {
    l.event.kind = action == "away" ? InputEvent::Kind::FocusLost : InputEvent::Kind::FocusGained;
    if (!Words(rest).empty()) return action + " takes nothing after it, got '" + Trimmed(rest) + "'";
    return {};
}
std::string ParseAway(const std::string& rest, ScriptLine& l) { return ParseFocus("away", rest, l); }
std::string ParseBack(const std::string& rest, ScriptLine& l) { return ParseFocus("back", rest, l); }

std::string ParseQuit(const std::string& rest, ScriptLine& l) {
    l.event.kind = InputEvent::Kind::Quit;
    if (!Words(rest).empty()) return "quit takes nothing after it, got '" + Trimmed(rest) + "'";
    return {};
}

}  // namespace

const std::vector<ScriptAction>& ScriptActions() {
    static const std::vector<ScriptAction> actions = {
        {"click", "<object name>", ParseClick},
        {"press", "<left|down|up|right|pause|submit>", ParsePress},
        {"release", "<left|down|up|right|pause|submit>", ParseRelease},
        {"wait", "<object name> [<timeout seconds>]", ParseWait},
        {"away", "", ParseAway},
        {"back", "", ParseBack},
        {"quit", "", ParseQuit},
    };
    return actions;
}

ScriptParse ParseScript(const std::string& text) {
    ScriptParse out;
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    // Blank and comment lines are counted too, so the number matches what an editor shows.
    auto fail = [&](const std::string& why) {
        out.error = "script line " + std::to_string(number) + ": " + why;
        out.lines.clear();
        return out;
    };
    while (std::getline(in, raw)) {
        ++number;
        // The cut comes before any splitting, so an object name cannot contain '#'.
        if (auto hash = raw.find('#'); hash != std::string::npos) raw.resize(hash);
        std::istringstream line(raw);
        std::string timeText, action;
        if (!(line >> timeText)) continue;  // blank or comment
        ScriptLine l;
        l.lineNumber = number;
        try {
            size_t used = 0;
            l.time = std::stod(timeText, &used);
            // stod stops at the first character it cannot use: "1.5s" gives 1.5 with used at 3 of
            // 4, so the leftover is turned into the same error as text that is no number at all.
            if (used != timeText.size()) throw std::invalid_argument(timeText);
        } catch (...) {
            return fail("'" + timeText + "' is not a time in seconds");
        }
        if (!std::isfinite(l.time) || l.time < 0)
            return fail("'" + timeText + "' is not a time in seconds (0 or more)");
        if (!(line >> action)) return fail("an action must follow the time");
        // For "0.5 click Play Button" the rest is " Play Button", leading space included; the
        // action parsers trim or split it. It stays empty when nothing follows the action.
        std::string rest;
        std::getline(line, rest);
        const auto& actions = ScriptActions();
        auto it = std::find_if(actions.begin(), actions.end(), [&](const ScriptAction& a) { return action == a.name; });
        if (it == actions.end()) {
            std::string names;
            for (const ScriptAction& a : actions) names += (names.empty() ? "" : ", ") + std::string(a.name);
            return fail("unknown action '" + action + "' (" + names + ")");
        }
        l.action = it->name;
        if (std::string why = it->parse(rest, l); !why.empty()) return fail(why);
        out.lines.push_back(std::move(l));
    }
    // A plain sort could put a release ahead of the press that shares its time.
    std::stable_sort(out.lines.begin(), out.lines.end(),
                     [](const ScriptLine& a, const ScriptLine& b) { return a.time < b.time; });
    return out;
}

Result<std::string> ReadScriptFile(const std::filesystem::path& file) {
    std::error_code ec;
    // Tested first because on some systems a folder opens as a stream and fails only on reading.
    // With ec the test does not throw; a missing path gives false and is reported by the open
    // below.
    if (std::filesystem::is_directory(file, ec))
        return Error("cannot read script " + file.string() + ": it is a folder, not a file");
    std::ifstream in(file, std::ios::binary);
    if (!in) return Error("cannot read script " + file.string() + ": " + std::strerror(errno));
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) return Error("cannot read script " + file.string());
    return text.str();
}

// An fps of 0 or less falls back to 60, which also avoids dividing by zero.
HeadlessBackend::HeadlessBackend(int fps) : step(fps > 0 ? 1.0 / fps : 1.0 / 60.0) {}

double HeadlessBackend::FrameDelta() {
    if (!jitter_) return step;
    // splitmix64: its own sequence, so jitter never disturbs the game's random numbers.
    std::uint64_t z = (jState_ += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    z ^= z >> 31;
    // The top 53 bits divided by 2^53 give u from 0 up to but not including 1. With bounds of 10
    // and 30 ms, u = 0.5 gives 20 ms, returned as 0.02 seconds.
    const double u = static_cast<double>(z >> 11) / 9007199254740992.0;
    return (jMin_ + (jMax_ - jMin_) * u) / 1000.0;
}

void HeadlessBackend::PollEvents(std::vector<InputEvent>& out) { script_.Poll(Time::unscaledTime, out); }

void HeadlessBackend::OpenURL(std::string_view url) { Log::Info("headless: not opening " + std::string(url)); }

void HeadlessBackend::SetScript(std::vector<ScriptLine> lines) { script_.SetScript(std::move(lines)); }

void HeadlessBackend::SetJitter(double minMs, double maxMs, std::uint64_t seed) {
    // From here on FrameDelta ignores step. The bounds may come in either order, and setting the
    // state to the seed restarts the sequence, so equal arguments repeat the same frame times.
    jitter_ = true;
    jMin_ = std::min(minMs, maxMs);
    jMax_ = std::max(minMs, maxMs);
    jState_ = seed;
}

}  // namespace bd
