#pragma once
// The battle scene's parts for the end of a battle, laid out as the scene's author would: the
// result panel's contents (title, the five counts, score, coins, the won and lost parts, the
// next-song, try-again and home buttons and the four-times claim), the out-of-health panel's
// count-down text and give-up button, the loading panel with its slider and text, and the pause
// panel's restart and menu buttons bound. Also the battle scene's three ad managers.
namespace bd {
class GameObject;
class UiManager;
}

namespace bd::scenes {

// The scene's object names that scripts and tests reach by name.
inline constexpr const char* kGiveUpButton = "GiveUpButton";
inline constexpr const char* kNextSongButton = "ToNextSongButton";
inline constexpr const char* kTryAgainButton = "TryAgainButton";
inline constexpr const char* kHomeButton = "ToHomeButton";
inline constexpr const char* kClaimButton = "ClaimButton";
inline constexpr const char* kRestartButton = "RestartButton";
inline constexpr const char* kMenuButton = "MenuButton";
inline constexpr const char* kWatchAgainButton = "WatchAgainButton";
inline constexpr const char* kReplayBadge = "ReplayBadge";

// Fills `ui.gameOverPanel` and `ui.outOfHealthPanel` (which the scene has made, hidden) and adds
// the loading panel to the HUD canvas, on top of everything made before it. Binds the pause
// panel's "RestartButton" and "MenuButton" when `ui.pausePanel` has them.
void AddBattleEndParts(GameObject& canvas, UiManager& ui);

// The banner, interstitial and rewarded-video managers, each on its own object of the scene; and,
// when no start-up scene has made one, the SDK starter (its object survives scene changes).
void AddBattleAds();

}  // namespace bd::scenes
