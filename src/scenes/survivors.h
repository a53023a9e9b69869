#pragma once
// The objects that live through every scene change, as the start-up scenes make them: the sound
// registry (AudioManager, with every effect and every song's two tracks) and the object that
// carries the run state (GameData). Safe to call again: what exists already is kept.
namespace bd::scenes {

void CreateSurvivors();

}  // namespace bd::scenes
