#pragma once
// What an asynchronous load of the battle scene does off the main thread before the scene is
// built: it decodes the next battle's two tracks (the run state's song) into the clip cache, so
// that the battle's set-up finds them ready. Each step is one share of the load's progress.
#include <functional>
#include <string>
#include <vector>

namespace bd::scenes {

// Called on the main thread when the load begins; the steps it returns run on the loader's
// thread and touch no game object.
std::vector<std::function<void()>> PrepareBattle();

// The files the next battle's preparation opens that may have to be fetched first (in a page,
// the song's two tracks are not in the first download): resource paths.
std::vector<std::string> BattleFiles();

// The pictures the next battle shows (the run state's week): the play field, the HUD and its
// panels, and the week's own stage, characters and icons (with the dialogue's for the weeks
// that open with it). Names, or prefixes ending in '*'.
std::vector<std::string> BattlePictures();

}  // namespace bd::scenes
