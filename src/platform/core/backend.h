#pragma once
// The face the engine runs on: everything that differs between a window, the headless run and
// the browser (frame clock, input events, drawing, the audio device). Each face lives in its own
// folder (platform/headless, platform/sdl) and the program chooses one (Engine::SetBackend).
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio.h"
#include "platform/input.h"

namespace bd {

class Backend {
public:
    virtual ~Backend() = default;
    // Real seconds since the previous frame (a window waits for vsync here).
    virtual double FrameDelta() = 0;
    virtual void PollEvents(std::vector<InputEvent>& out) = 0;
    virtual void Draw() {}
    virtual AudioDevice& Audio() = 0;
    virtual void OpenURL(std::string_view url);
    virtual bool IsHeadless() const { return true; }
    // The pictures a scene lists (names, or prefixes ending in '*'): steps that prepare them off
    // the main thread while the scene loads (the window face rasterizes them; headless: none).
    virtual std::vector<std::function<void()>> PreparePictures(const std::vector<std::string>& /*wanted*/) { return {}; }
    // On the main thread as the scene that listed `wanted` starts (`by` names it), or as a tool
    // scene turns a page: those pictures are the ones in use; the rest are released.
    virtual void UsePictures(const std::vector<std::string>& /*wanted*/, std::string_view /*by*/) {}
    // Why the face's input script could not go on (a wait that timed out); empty while it runs.
    virtual std::string ScriptFailure() const { return {}; }
};

// The face frames run on now (not owned). Until one is chosen, and after UseBackend(nullptr), a
// stand-in: a 1/60 s step, no input, silent audio.
Backend& CurrentBackend();
void UseBackend(Backend* backend);

}  // namespace bd
