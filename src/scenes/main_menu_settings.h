#pragma once
// The menu's settings page as its author lays it out: the "SettingsButton" on the main page, the
// page's rows (music and effects volume, mute, the audio offset and its calibration, reduced
// motion, the lanes' look, the hints), and the calibration panel with its tap pad, bound to one
// `SettingsPage`.
#include "platform/object.h"

namespace bd::scenes {

inline constexpr const char* kSettingsButton = "SettingsButton";
inline constexpr const char* kSettingsPanel = "SettingsPanel";
inline constexpr const char* kSettingsBackButton = "SettingsBackButton";
// The page's rows scroll inside it (a ScrollRect): more rows than the panel holds at a finger's size.
inline constexpr const char* kSettingsList = "SettingsList";
inline constexpr const char* kOffsetMinusButton = "OffsetMinusButton";
inline constexpr const char* kOffsetPlusButton = "OffsetPlusButton";
inline constexpr const char* kCalibrateButton = "CalibrateButton";
inline constexpr const char* kCalibrationPanel = "CalibrationPanel";
inline constexpr const char* kTapButton = "TapButton";
inline constexpr const char* kCalibrationCancelButton = "CalibrationCancelButton";
inline constexpr const char* kAudioOffsetText = "AudioOffsetText";
inline constexpr const char* kMusicDownButton = "MusicDownButton";
inline constexpr const char* kMusicUpButton = "MusicUpButton";
inline constexpr const char* kMusicVolumeText = "MusicVolumeText";
inline constexpr const char* kEffectsDownButton = "EffectsDownButton";
inline constexpr const char* kEffectsUpButton = "EffectsUpButton";
inline constexpr const char* kEffectsVolumeText = "EffectsVolumeText";
inline constexpr const char* kMuteButton = "MuteButton";
inline constexpr const char* kReducedMotionButton = "ReducedMotionButton";
inline constexpr const char* kLaneLookButton = "LaneLookButton";
inline constexpr const char* kLaneButtonsButton = "LaneButtonsButton";
inline constexpr const char* kShowHintsButton = "ShowHintsButton";
inline constexpr const char* kUseLastOffsetButton = "UseLastOffsetButton";

// Adds the settings button to `mainPage` and the settings page and calibration panel to `canvas`.
void SettingsPages(GameObject& canvas, GameObject& mainPage);

}  // namespace bd::scenes
