#pragma once
// The window face: an SDL2 window with a renderer, SDL2_mixer sound and mouse, touch and
// keyboard input. Creating it can fail (no display): then `whyNot` says why.
#include <memory>
#include <string>

#include "platform/engine.h"

namespace bd {

struct WindowOptions {
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
};

std::unique_ptr<Backend> CreateWindowBackend(const WindowOptions& options, std::string& whyNot);

}  // namespace bd
