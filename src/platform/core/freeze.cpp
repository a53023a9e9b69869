#include "platform/freeze.h"

#include "platform/audio.h"
#include "platform/log.h"
#include "platform/time.h"

namespace bd::Freeze {

namespace {

constexpr const char* kNames[] = {"pause", "revive", "ad", "loading", "tool", "hint", "away"};
constexpr unsigned kCount = sizeof kNames / sizeof kNames[0];
static_assert(kCount == static_cast<unsigned>(FreezeHolder::Away) + 1, "a name for every holder");

unsigned held = 0;  // one bit per holder

unsigned Bit(FreezeHolder who) { return 1u << static_cast<unsigned>(who); }

// Away stops the sound only: a menu in the background keeps its time.
unsigned TimeHolders() { return held & ~Bit(FreezeHolder::Away); }

// The game's time scale and audio pause follow the set of holders, and nothing else.
void Apply() {
    Time::timeScale = TimeHolders() != 0 ? 0.0f : 1.0f;
    const bool silent = held != 0;
    if (Audio::Paused() != silent) Audio::SetPause(silent);
}

}  // namespace

void Hold(FreezeHolder who) {
    if (held & Bit(who)) return;
    held |= Bit(who);
    Log::Debug(std::string("freeze: ") + kNames[static_cast<unsigned>(who)] + " holds (" + Holders() + ")");
    Apply();
}

void Release(FreezeHolder who) {
    if (!(held & Bit(who))) return;
    held &= ~Bit(who);
    Log::Debug(std::string("freeze: ") + kNames[static_cast<unsigned>(who)] + " releases (" + Holders() + ")");
    Apply();
}

bool Holds(FreezeHolder who) { return (held & Bit(who)) != 0; }

bool Frozen() { return TimeHolders() != 0; }

std::string Holders() {
    std::string out;
    for (unsigned i = 0; i < kCount; ++i) {
        if (!(held & (1u << i))) continue;
        if (!out.empty()) out += '+';
        out += kNames[i];
    }
    return out.empty() ? "none" : out;
}

void Reset() { held = 0; }

}  // namespace bd::Freeze
