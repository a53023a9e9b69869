#pragma once
// The battle scene "Prototype", laid out as its author would: camera, parents, the note spawner
// with its four fixed arrows and their rating zones, the battle controller with the week list,
// and the HUD (health bar and icons, lane buttons, start panel, pause button and panel, the
// count-down images). It plays the run state's week and song (GameData).
namespace bd::scenes {

inline constexpr const char* kBattleScene = "Prototype";

// The scene's object names that scripts and tests reach by name.
inline constexpr const char* kStartButton = "StartButton";
inline constexpr const char* kPauseButton = "PauseButton";
inline constexpr const char* kResumeButton = "ResumeButton";

void RegisterBattleScene();

}  // namespace bd::scenes
