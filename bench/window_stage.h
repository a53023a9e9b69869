#pragma once
// The window face's drawing without a display: SDL's dummy video driver, a 1280 x 720 window and
// SDL's software renderer (or SDL's offscreen video and an accelerated renderer), with the
// painter, the text renderer and the game's pictures.
#include <SDL.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "platform/sdl/letterbox.h"
#include "platform/sdl/painter.h"
#include "platform/sdl/text_renderer.h"
#include "platform/sdl/window_pictures.h"

namespace bd::bench {

struct WindowStage {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<TextRenderer> text;
    std::unique_ptr<Painter> painter;
    std::unique_ptr<WindowPictures> pictures;
    Letterbox box = Letterbox::Fit(1280, 720);
    std::string error;

    // Loads the pictures `wanted` keeps (all of them without a filter). `oldPaths` draws as
    // earlier versions did (alpha applied at each copy, opaque pictures with an alpha channel,
    // two fills a frame), for a comparison in one run.
    // With `glDriver` ("opengles2", the page's; or "opengl") the window is SDL's offscreen one,
    // drawn by that accelerated renderer through the system's GL driver, at w x h.
    explicit WindowStage(std::function<bool(const std::string&)> wanted = nullptr, bool oldPaths = false,
                         const char* glDriver = nullptr, int w = 1280, int h = 720)
        : box(Letterbox::Fit(w, h)) {
        if (glDriver) {
            SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
            SDL_SetHint(SDL_HINT_RENDER_DRIVER, glDriver);
            // A driver asked for by name draws each call at once unless told to batch; the page
            // (no driver named) batches: its drawing is queued and issued at the present.
            SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
        } else {
            setenv("SDL_VIDEODRIVER", "dummy", 0);
        }
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            error = SDL_GetError();
            return;
        }
        window = SDL_CreateWindow("bench", 0, 0, w, h, glDriver ? SDL_WINDOW_HIDDEN : 0);
        renderer = window ? SDL_CreateRenderer(window, -1, glDriver ? SDL_RENDERER_ACCELERATED : SDL_RENDERER_SOFTWARE) : nullptr;
        if (!renderer) {
            error = SDL_GetError();
            return;
        }
        text = std::make_unique<TextRenderer>(renderer);
        painter = std::make_unique<Painter>(renderer, *text);
        painter->UseOldPaths(oldPaths);
        pictures = std::make_unique<WindowPictures>(renderer, !oldPaths);
        pictures->Start(box.ScaleY(), std::move(wanted));
        pictures->Finish(true);
        painter->SetPictures([this](const std::string& name) { return pictures->Find(name); });
        ApplyScreenSize(box);
    }
    ~WindowStage() {
        painter.reset();
        pictures.reset();
        text.reset();
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
        SDL_ResetHint(SDL_HINT_RENDER_DRIVER);
        SDL_ResetHint(SDL_HINT_RENDER_BATCHING);
    }

    // What the window face does after a frame's updates.
    void Draw() {
        painter->DrawFrame(box);
        text->EndFrame();
        SDL_RenderPresent(renderer);
    }
};

}  // namespace bd::bench
