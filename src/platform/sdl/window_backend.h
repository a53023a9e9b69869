#pragma once
// The window face: an SDL2 window with a renderer, SDL2_mixer sound and mouse, touch and
// keyboard input. Creating it can fail (no display): then `whyNot` says why.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/script_player.h"
#include "platform/engine.h"

struct SDL_Renderer;

namespace bd {

struct WindowOptions {
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    // Called with the finished frame just before it is shown (tests read its pixels here).
    std::function<void(SDL_Renderer*)> beforePresent;
    // Frame noise for measurements: each frame lasts at least a time drawn uniformly from
    // [jitterMinMs, jitterMaxMs] (0: off), from a generator of its own seeded with jitterSeed.
    double jitterMinMs = 0;
    double jitterMaxMs = 0;
    std::uint64_t jitterSeed = 1;
    // Input lines played after the player's own, on the run's real clock (as headless).
    std::vector<ScriptLine> script;
};

std::unique_ptr<Backend> CreateWindowBackend(const WindowOptions& options, std::string& whyNot);

}  // namespace bd
