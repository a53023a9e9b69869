#pragma once
// The game's short sounds: the count-down before a song, the menu clicks and the typing tick.
#include <string>
#include <utility>
#include <vector>

namespace bd::songgen {

// Every short sound by its registry name ("Intro1", ..., "Pixel-Text"), rendered.
std::vector<std::pair<std::string, std::vector<float>>> RenderEffects();

}  // namespace bd::songgen
