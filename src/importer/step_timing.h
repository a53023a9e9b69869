#pragma once
// A step file's timing: from a beat to the seconds into the audio, through every tempo change,
// stop, delay and warp, and the offset of beat 0.
#include <string>
#include <vector>

#include "platform/result.h"

namespace bd::importer {

struct BeatValue {
    double beat = 0;
    double value = 0;  // beats per minute, seconds, or beats (a warp's or a fake span's length)
};

struct StepTiming {
    double offset = 0;              // #OFFSET: beat 0 is heard at -offset seconds
    std::vector<BeatValue> bpms;    // #BPMS
    std::vector<BeatValue> stops;   // #STOPS: the song stands still after the beat's notes
    std::vector<BeatValue> delays;  // #DELAYS: the song stands still before the beat's notes
    std::vector<BeatValue> warps;   // #WARPS: beats skipped over in no time
    std::vector<BeatValue> fakes;   // #FAKES: beats whose notes are not played

    // Where each list was read, to start its error lines ("song.sm: line 4 (#STOPS)").
    struct Places {
        std::string bpms, stops, delays, warps;
    };
    // Checks the values (a tempo above 0 and at most kMaxBpm, pauses of at most kMaxPauseSeconds
    // and not below 0, warps not below 0) and prepares the lookups.
    Status Prepare(const Places& where);
    // The seconds into the audio of a note at `beat` (after Prepare).
    double Seconds(double beat) const;
    // A note at `beat` lies strictly inside a warp (skipped), or inside a fake span.
    bool InWarp(double beat) const;
    bool InFake(double beat) const;
    double MinBpm() const;
    double MaxBpm() const;

private:
    struct Piece {
        double beat;     // where it starts
        double seconds;  // the seconds at its start (stops and delays not counted)
        double perBeat;  // seconds per beat from here: 0 inside a warp
    };
    std::vector<Piece> pieces_;
    std::vector<double> stopBeats_, stopSums_, delayBeats_, delaySums_;
};

// "0.000=120.000,4.000=150.000" into pairs; an entry that does not read as two numbers is an
// error naming `where` and the entry.
Result<std::vector<BeatValue>> ParseBeatValues(const std::string& text, const std::string& where);

}  // namespace bd::importer
