#pragma once
// The player's settings kept in the save beside the progress (the settings page changes them):
//
//   "MusicVolume"    text     0 to 100, the music's volume in percent (100 when absent)
//   "EffectsVolume"  text     0 to 100, every other sound's volume (100 when absent)
//   "Muted"          integer  1: no sound at all
//   "ReducedMotion"  integer  1: the backgrounds' rays stand still and nothing flashes the screen
//   "LaneShapes"     integer  1: each lane's arrows carry a shape of their own besides the colour
//   "HintsSeen"      integer  the first-play hints already dismissed, one bit each (Hint)
//   "LaneButtons"    text     "split": the left two lane buttons under the left thumb, the right
//                             two under the right; "together": all four at the bottom centre.
//                             Absent: split where the screen is wide (wider than 1.9:1, every
//                             phone held sideways), together elsewhere
//   "DrawingScale"   integer  1 to 4: in the page, the most drawable pixels per CSS pixel (2 when
//                             absent); sharper drawing above that costs a phone frames for nothing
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
inline constexpr std::string_view kLaneButtons = "LaneButtons";
inline constexpr std::string_view kDrawingScale = "DrawingScale";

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
// Whether the lane buttons are split between the thumbs: the stored choice, else by the screen's
// shape (`screenAspect`, the whole screen's width over its height).
bool LaneButtonsSplit(float screenAspect);
void SetLaneButtonsSplit(bool split);
inline constexpr float kSplitFromAspect = 1.9f;
inline constexpr int kDefaultDrawingScale = 2;
int DrawingScale();  // 1 to 4

// The first-play hints, shown once each until the player dismisses them.
enum class Hint : std::int32_t { Tap = 1, Hold = 2, Health = 4 };
bool HintSeen(Hint hint);
void SetHintSeen(Hint hint);
void ShowHintsAgain();

// Gives the sound device the stored volumes and mute (at start, and after a reset of the save).
void ApplySound();

}  // namespace bd::settings
