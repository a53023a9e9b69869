#pragma once
// The game's short sounds: the count-down before a song, the menu clicks and the typing tick.
#include <string>
#include <utility>
#include <vector>

namespace bd::songgen {

// Every short sound by its registry name ("Intro1", ..., "Pixel-Text"), rendered.
// Each is mastered to EffectLufs(name) over its length, under the songs' true-peak ceiling.
std::vector<std::pair<std::string, std::vector<float>>> RenderEffects();
// The settings page's calibration clicks: `clicks` of them, one every periodMs from firstMs
// (every fourth accented), each starting exactly on its sample.
std::vector<float> RenderMetronome(int firstMs, int periodMs, int clicks);

// The loudness a short sound is mastered to (SoundLufs), so that it sits with the songs.
double EffectLufs(const std::string& name);

}  // namespace bd::songgen
