#pragma once
// Small helpers the menu's operations share: the roster's weeks and the menu's music. Sounds by
// name and the interstitial are their folders' own (PlaySound, ShowInterstitial), included here.
#include <string_view>

#include "ads/interstitial_ad_manager.h"
#include "audio/audio_manager.h"

namespace bd {
struct Week;
}

namespace bd::menus {

// The roster's week of this record name ("week3"); nullptr when the roster has no such record or
// cannot read it (the roster has logged why).
const Week* WeekRecord(std::string_view recordName);

// The menu's music (the title's): plays whenever the menu shows, carried on from the title
// without a restart, and leaves only when a battle is on its way in (Loader::LoadPrototype).
void PlayMenuMusic();
void StopMenuMusic();

}  // namespace bd::menus
