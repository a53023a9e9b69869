#pragma once
// Small helpers the menu's operations share: sounds by name and the interstitial, each a no-op
// when its manager is not there (a scene without ads, a test).
#include <string_view>

namespace bd {
struct Week;
}

namespace bd::menus {

// The roster's week of this record name ("week3"); nullptr when the roster has no such record or
// cannot read it (the roster has logged why).
const Week* WeekRecord(std::string_view recordName);

void PlaySound(std::string_view name);
void StopSound(std::string_view name);
void ShowInterstitial();

// The menu's music (the title's): plays whenever the menu shows, carried on from the title
// without a restart, and leaves only when a battle is on its way in (Loader::LoadPrototype).
void PlayMenuMusic();
void StopMenuMusic();

}  // namespace bd::menus
