#pragma once
// The title scene "Splash", laid out as its author would: the title's backdrop and logo, the
// "press to start" picture with its animation (a slow pulse until the press, a quick flash
// after), a start button over the whole screen (a tap anywhere, Enter or Space), and the loading
// text with its slider, hidden until the menu loads.
namespace bd::scenes {

inline constexpr const char* kSplashScene = "Splash";

// The scene's object names that scripts and tests reach by name.
inline constexpr const char* kTitleStartButton = "TitleStartButton";
inline constexpr const char* kPressToStart = "PressToStart";
inline constexpr const char* kTitleLoadingText = "TitleLoadingText";

void RegisterSplashScene();

}  // namespace bd::scenes
