#pragma once
// The window face: an SDL2 window with a renderer, SDL2_mixer sound and mouse, touch and
// keyboard input. Creating it can fail (no display): then `whyNot` says why.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/script_player.h"
#include "platform/engine.h"
#include "platform/result.h"

struct SDL_Renderer;

namespace bd {

class PicturesAhead;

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
    // The first scene's pictures, already being rasterized (RasterizeAhead): its load takes them.
    std::shared_ptr<PicturesAhead> picturesAhead;
};

// Starts rasterizing the first scene's `pictures` for a window of the options' size, to be given
// to the window as `picturesAhead` before it is opened, so that they are made while the window,
// the renderer and the sound device open. Null where the size is not known before the window
// opens (fullscreen) and in a page (which rasterizes on the scene load's one thread).
std::shared_ptr<PicturesAhead> RasterizeAhead(std::vector<std::string> pictures, const WindowOptions& options);

std::unique_ptr<Backend> CreateWindowBackend(const WindowOptions& options, std::string& whyNot);

// The frame a renderer last drew, as RGBA pixels (rows top first), or why it cannot be read.
struct FramePixels {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
};
Result<FramePixels> ReadFrame(SDL_Renderer* renderer);

}  // namespace bd
