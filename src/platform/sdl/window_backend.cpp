#include "platform/sdl/window_backend.h"

namespace bd {

// UNFINISHED: the window face (drawing, sound, input through SDL2) is not written yet; until it
// is, every run goes headless and says so.
std::unique_ptr<Backend> CreateWindowBackend(const WindowOptions&, std::string& whyNot) {
    whyNot = "the window face is not built yet";
    return nullptr;
}

}  // namespace bd
