/*
 * Turns beat=value text into sorted pairs and maps beats to times in the audio. ParseBeatValues
 * sorts by beat, and the lookups here count on that order. Prepare checks the lists, then builds
 * tempo pieces and running pause totals; Seconds finds the beat's piece, adds the pauses passed
 * and takes off the offset. Prepare must succeed before Seconds is called, and run again after a
 * list changes.
 */
#include "importer/step_timing.h"

#include <algorithm>
#include <cmath>

#include "importer/chart_text.h"
#include "importer/imported_chart.h"

namespace bd::importer {

namespace {

bool Number(std::string_view s, double& out) { return ParseNumber(s, out); }

// Beats before the first listed one keep the value in force at its beat.
double ValueAt(const std::vector<BeatValue>& list, double beat) {
    // Needs a non-empty list sorted by beat. With 0=120 and 4=150, beat 3.9 gives 120 and beat 4
    // gives 150.
    double v = list.front().value;
    for (const BeatValue& b : list) {
        if (b.beat > beat) break;
        v = b.value;
    }
    return v;
}

}  // namespace

Result<std::vector<BeatValue>> ParseBeatValues(const std::string& text, const std::string& where) {
    std::vector<BeatValue> out;
    std::string_view rest = text;
    while (!Trim(rest).empty()) {
        const size_t comma = rest.find(',');
        const std::string_view entry = Trim(rest.substr(0, comma));
        // Without the npos case, npos + 1 would wrap to 0 and the loop would read the last entry
        // forever.
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
        if (entry.empty()) continue;
        const size_t eq = entry.find('=');
        BeatValue bv;
        // Some files add more values after a second '=' (a stop's kind): only the first two count.
        const std::string_view value = eq == std::string_view::npos ? std::string_view() : entry.substr(eq + 1);
        if (eq == std::string_view::npos || !Number(entry.substr(0, eq), bv.beat) ||
            !Number(value.substr(0, value.find('=')), bv.value))
            return Error(where + ": \"" + std::string(entry) + "\" is not beat=value");
        out.push_back(bv);
    }
    // Stable, so entries on one beat stay in file order and the later tempo is the one ValueAt
    // returns.
    std::stable_sort(out.begin(), out.end(), [](const BeatValue& a, const BeatValue& b) { return a.beat < b.beat; });
    return out;
}

Status StepTiming::Prepare(const Places& where) {
    std::vector<std::string> errors;
    if (bpms.empty()) errors.push_back(where.bpms + ": no tempo (#BPMS)");
    for (const BeatValue& b : bpms) {
        if (b.value <= 0)
            errors.push_back(where.bpms + ": a tempo of " + Short(b.value) + " BPM at beat " + Short(b.beat) +
                             " (tempos must be above 0)");
        else if (b.value > kMaxBpm)
            errors.push_back(where.bpms + ": a tempo of " + Short(b.value) + " BPM at beat " + Short(b.beat) +
                             " (tempos of up to " + Short(kMaxBpm) + " BPM are imported)");
    }
    auto pauses = [&](const std::vector<BeatValue>& list, const char* what, const std::string& place) {
        for (const BeatValue& b : list) {
            if (b.value < 0 || b.value > kMaxPauseSeconds)
                errors.push_back(place + ": a " + what + " of " + Short(b.value) + " s at beat " + Short(b.beat) +
                                 " (" + what + "s of 0 to " + Short(kMaxPauseSeconds) + " s are imported)");
        }
    };
    pauses(stops, "stop", where.stops);
    pauses(delays, "delay", where.delays);
    for (const BeatValue& w : warps)
        if (w.value < 0) errors.push_back(where.warps + ": a warp of " + Short(w.value) + " beats at beat " + Short(w.beat));
    // Problems are gathered so that one run reports them together. Below here bpms has an entry
    // and no tempo is 0 or less, which the division by ValueAt needs.
    if (!errors.empty()) return Error(std::move(errors));

    // The seconds are a line in pieces: a new piece at each tempo change and at each warp's
    // two ends (no time passes inside a warp).
    std::vector<double> cuts{0};
    // The cuts start with 0 and earlier beats are raised to 0, so the first piece begins at beat 0
    // and Seconds finds a piece for any beat from 0 up.
    for (const BeatValue& b : bpms) cuts.push_back(std::max(0.0, b.beat));
    for (const BeatValue& w : warps) {
        cuts.push_back(std::max(0.0, w.beat));
        cuts.push_back(std::max(0.0, w.beat + w.value));
    }
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    pieces_.clear();
    double seconds = 0;
    for (size_t i = 0; i < cuts.size(); ++i) {
        const double at = cuts[i];
        bool warped = false;
        for (const BeatValue& w : warps) warped |= w.value > 0 && at >= w.beat && at < w.beat + w.value;
        const double perBeat = warped ? 0 : 60.0 / ValueAt(bpms, at);
        pieces_.push_back({at, seconds, perBeat});
        if (i + 1 < cuts.size()) seconds += (cuts[i + 1] - at) * perBeat;
    }
    // Entry i of the totals includes pause i itself, so Seconds needs one search instead of adding
    // up the list.
    auto sums = [](const std::vector<BeatValue>& list, std::vector<double>& beats, std::vector<double>& total) {
        beats.clear();
        total.clear();
        double sum = 0;
        for (const BeatValue& b : list) {
            sum += b.value;
            beats.push_back(b.beat);
            total.push_back(sum);
        }
    };
    sums(stops, stopBeats_, stopSums_);
    sums(delays, delayBeats_, delaySums_);
    return {};
}

double StepTiming::Seconds(double beat) const {
    double s;
    if (beat < 0) {
        s = beat * 60.0 / ValueAt(bpms, 0);
    } else {
        // The piece before the first one that starts later holds the beat. With 0=120 and 4=150
        // the second piece starts at 2 s with 0.4 s per beat, so beat 6 is at 2 + 2 * 0.4 = 2.8 s.
        auto it = std::upper_bound(pieces_.begin(), pieces_.end(), beat,
                                   [](double b, const Piece& p) { return b < p.beat; });
        const Piece& p = *std::prev(it);
        s = p.seconds + (beat - p.beat) * p.perBeat;
    }
    // Stops before this beat (a stop on the note's own beat comes after it), delays up to it.
    constexpr double kSame = 1e-6;
    // The tolerance absorbs rounding in the beats. At 120 BPM with a 1 s pause on beat 4, a note
    // on beat 4 is at 2 s if the pause is a stop and 3 s if it is a delay, before the offset.
    const auto stopsBefore = std::lower_bound(stopBeats_.begin(), stopBeats_.end(), beat - kSame) - stopBeats_.begin();
    if (stopsBefore > 0) s += stopSums_[static_cast<size_t>(stopsBefore - 1)];
    const auto delaysUpTo = std::upper_bound(delayBeats_.begin(), delayBeats_.end(), beat + kSame) - delayBeats_.begin();
    if (delaysUpTo > 0) s += delaySums_[static_cast<size_t>(delaysUpTo - 1)];
    return s - offset;
}

bool StepTiming::InWarp(double beat) const {
    constexpr double kSame = 1e-6;
    // Both ends are left out: for a warp of 8=4, beat 10 is inside but 8 and 12 are not.
    for (const BeatValue& w : warps)
        if (beat > w.beat + kSame && beat < w.beat + w.value - kSame) return true;
    return false;
}

bool StepTiming::InFake(double beat) const {
    constexpr double kSame = 1e-6;
    // Unlike in a warp, the start counts: for 8=4, beat 8 is inside and beat 12 is not.
    for (const BeatValue& f : fakes)
        if (beat > f.beat - kSame && beat < f.beat + f.value - kSame) return true;
    return false;
}

double StepTiming::MinBpm() const {
    double m = bpms.empty() ? 0 : bpms.front().value;
    for (const BeatValue& b : bpms) m = std::min(m, b.value);
    return m;
}

double StepTiming::MaxBpm() const {
    double m = 0;
    for (const BeatValue& b : bpms) m = std::max(m, b.value);
    return m;
}

}  // namespace bd::importer
