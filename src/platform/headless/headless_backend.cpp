#include "platform/headless/headless_backend.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

#include "platform/log.h"
#include "platform/time.h"

namespace bd {

ScriptParse ParseScript(const std::string& text) {
    ScriptParse out;
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    while (std::getline(in, raw)) {
        ++number;
        if (auto hash = raw.find('#'); hash != std::string::npos) raw.resize(hash);
        std::istringstream line(raw);
        std::string timeText, action;
        if (!(line >> timeText)) continue;  // blank or comment
        ScriptLine l;
        try {
            size_t used = 0;
            l.time = std::stod(timeText, &used);
            if (used != timeText.size()) throw std::invalid_argument(timeText);
        } catch (...) {
            out.error = "script line " + std::to_string(number) + ": '" + timeText + "' is not a time in seconds";
            return out;
        }
        if (!(line >> action)) {
            out.error = "script line " + std::to_string(number) + ": an action must follow the time";
            return out;
        }
        std::string rest;
        std::getline(line >> std::ws, rest);
        while (!rest.empty() && std::isspace(static_cast<unsigned char>(rest.back()))) rest.pop_back();
        if (action == "click") l.event.kind = InputEvent::Kind::ClickNamed;
        else if (action == "press") l.event.kind = InputEvent::Kind::ActionDown;
        else if (action == "release") l.event.kind = InputEvent::Kind::ActionUp;
        else if (action == "quit") l.event.kind = InputEvent::Kind::Quit;
        else if (action == "wait") {
            l.wait = true;
            l.event.kind = InputEvent::Kind::ClickNamed;
            // "<name> [<timeout>]": a last word that reads as a number is the timeout.
            if (const size_t space = rest.find_last_of(" \t"); space != std::string::npos) {
                const std::string last = rest.substr(space + 1);
                char* end = nullptr;
                const double t = std::strtod(last.c_str(), &end);
                if (end != last.c_str() && *end == '\0') {
                    if (!(t > 0)) {
                        out.error = "script line " + std::to_string(number) + ": a wait's timeout must be positive seconds";
                        return out;
                    }
                    l.waitTimeout = t;
                    rest.resize(space);
                    while (!rest.empty() && std::isspace(static_cast<unsigned char>(rest.back()))) rest.pop_back();
                }
            }
        } else {
            out.error = "script line " + std::to_string(number) + ": unknown action '" + action +
                        "' (click, press, release, wait, quit)";
            return out;
        }
        if (l.event.kind != InputEvent::Kind::Quit && rest.empty()) {
            out.error = "script line " + std::to_string(number) + ": " + action + " needs a name";
            return out;
        }
        l.event.name = rest;
        out.lines.push_back(std::move(l));
    }
    std::stable_sort(out.lines.begin(), out.lines.end(),
                     [](const ScriptLine& a, const ScriptLine& b) { return a.time < b.time; });
    return out;
}

HeadlessBackend::HeadlessBackend(int fps) : step(fps > 0 ? 1.0 / fps : 1.0 / 60.0) {}

double HeadlessBackend::FrameDelta() {
    if (!jitter_) return step;
    // splitmix64: its own sequence, so jitter never disturbs the game's random numbers.
    std::uint64_t z = (jState_ += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    z ^= z >> 31;
    const double u = static_cast<double>(z >> 11) / 9007199254740992.0;
    return (jMin_ + (jMax_ - jMin_) * u) / 1000.0;
}

void HeadlessBackend::PollEvents(std::vector<InputEvent>& out) {
    const double now = Time::unscaledTime;
    while (next_ < script_.size() && script_[next_].time + scriptOffset_ <= now + 1e-9) {
        const ScriptLine& line = script_[next_];
        if (!line.wait) {
            out.push_back(line.event);
            ++next_;
            continue;
        }
        // A wait holds every later line until its button can be tapped.
        if (waitSince_ < 0) waitSince_ = now;
        if (Engine::Get().Clickable(line.event.name)) {
            waitSince_ = -1;
            ++next_;
            continue;
        }
        if (now - waitSince_ >= line.waitTimeout - 1e-9) {
            std::ostringstream why;
            why << "script: waited " << line.waitTimeout << " s for " << line.event.name
                << ", which never became clickable";
            failure_ = why.str();
            next_ = script_.size();
            InputEvent quit;
            quit.kind = InputEvent::Kind::Quit;
            out.push_back(quit);
        }
        break;
    }
}

void HeadlessBackend::OpenURL(std::string_view url) { Log::Info("headless: not opening " + std::string(url)); }

void HeadlessBackend::SetScript(std::vector<ScriptLine> lines) {
    script_ = std::move(lines);
    next_ = 0;
    waitSince_ = -1;
    failure_.clear();
}

void HeadlessBackend::SetJitter(double minMs, double maxMs, std::uint64_t seed) {
    jitter_ = true;
    jMin_ = std::min(minMs, maxMs);
    jMax_ = std::max(minMs, maxMs);
    jState_ = seed;
}

}  // namespace bd
