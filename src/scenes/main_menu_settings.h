#pragma once
// The menu's settings page as its author lays it out: the "SettingsButton" card on the main page,
// the page with the audio offset and its - and + buttons, the calibration button, and the
// calibration panel with its tap pad, all bound to one `SettingsPage`.
#include "platform/object.h"

namespace bd::scenes {

inline constexpr const char* kSettingsButton = "SettingsButton";
inline constexpr const char* kSettingsPanel = "SettingsPanel";
inline constexpr const char* kSettingsBackButton = "SettingsBackButton";
inline constexpr const char* kOffsetMinusButton = "OffsetMinusButton";
inline constexpr const char* kOffsetPlusButton = "OffsetPlusButton";
inline constexpr const char* kCalibrateButton = "CalibrateButton";
inline constexpr const char* kCalibrationPanel = "CalibrationPanel";
inline constexpr const char* kTapButton = "TapButton";
inline constexpr const char* kCalibrationCancelButton = "CalibrationCancelButton";
inline constexpr const char* kAudioOffsetText = "AudioOffsetText";

// Adds the settings button to `mainPage` and the settings page and calibration panel to `canvas`.
void SettingsPages(GameObject& canvas, GameObject& mainPage);

}  // namespace bd::scenes
