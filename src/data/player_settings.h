#pragma once
// The player's settings kept in the save beside the progress (the settings page changes them):
//
//   "MusicVolume"    text     0 to 100, the music's volume in percent (100 when absent)
//   "EffectsVolume"  text     0 to 100, every other sound's volume (100 when absent)
//   "Muted"          integer  1: no sound at all
//   "ReducedMotion"  integer  1: the backgrounds' rays stand still and nothing flashes the screen
//   "LaneShapes"     integer  1: each lane's arrows carry a shape of their own besides the colour
//   "HintsSeen"      integer  the first-play hints already dismissed, one bit each (Hint)
//
// The volumes are text so that an absent key is told from a volume of 0.
#include <cstdint>
#include <string_view>

namespace bd::settings {

inline constexpr std::string_view kMusicVolume = "MusicVolume";
inline constexpr std::string_view kEffectsVolume = "EffectsVolume";
inline constexpr std::string_view kMuted = "Muted";
inline constexpr std::string_view kReducedMotion = "ReducedMotion";
inline constexpr std::string_view kLaneShapes = "LaneShapes";
inline constexpr std::string_view kHintsSeen = "HintsSeen";

inline constexpr int kVolumeStep = 10;  // percent, one press of - or +

int MusicVolume();    // percent
int EffectsVolume();  // percent
void SetMusicVolume(int percent);    // clamped to 0..100, stored and heard at once
void SetEffectsVolume(int percent);
bool Muted();
void SetMuted(bool muted);
bool ReducedMotion();
void SetReducedMotion(bool on);
bool LaneShapes();
void SetLaneShapes(bool on);

// The first-play hints, shown once each until the player dismisses them.
enum class Hint : std::int32_t { Tap = 1, Hold = 2, Health = 4 };
bool HintSeen(Hint hint);
void SetHintSeen(Hint hint);
void ShowHintsAgain();

// Gives the sound device the stored volumes and mute (at start, and after a reset of the save).
void ApplySound();

}  // namespace bd::settings
