#pragma once
// The sound of each week: its drum kit, bass, chord instrument, lead and arpeggio, the room,
// and the singers (the player and every opponent).
#include <string>
#include <vector>

#include "instruments.h"

namespace bd::songgen {

struct Style {
    std::string id;
    DrumVoice drums[8];  // by voice letter, in the order "kshocptu"
    Instrument bass, comp, lead, arp;
    // Loudness of each part when it plays (RMS of its busy moments).
    float drumLevel = 0.17f, bassLevel = 0.12f, compLevel = 0.08f, leadLevel = 0.075f, arpLevel = 0.05f;
    float reverb = 0.15f, room = 0.82f;  // send of the band into the room
    float voiceReverb = 0.08f;
    float echoSteps = 0, echoFeedback = 0.35f, echoMix = 0.3f;  // lead and arpeggio echo
    float pump = 0;                                             // chords and bass duck under the kick
};

// The index of a drum voice letter in Style::drums, or -1.
int DrumIndex(char voice);

const Style* FindStyle(const std::string& id);
const Singer* FindSinger(const std::string& id);
std::vector<std::string> StyleIds();
std::vector<std::string> SingerIds();

}  // namespace bd::songgen
