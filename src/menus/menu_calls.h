#pragma once
// Small helpers the menu's operations share: sounds by name and the interstitial, each a no-op
// when its manager is not there (a scene without ads, a test).
#include <string_view>

namespace bd::menus {

void PlaySound(std::string_view name);
void StopSound(std::string_view name);
void ShowInterstitial();

// The menu music, started by the title and stopped when a battle is started.
inline constexpr std::string_view kMenuMusic = "Splash-Intro";

}  // namespace bd::menus
