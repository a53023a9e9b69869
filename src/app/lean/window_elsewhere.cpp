// The window face of the `beatduel` program, which is linked without it: a run that needs a
// window (or the window's picture list) becomes `beatduel-window`, the same program with the
// window face, found beside this one and given the same command line. So a headless run loads
// none of the window, sound-device and picture libraries.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/commands.h"
#include "platform/sdl/picture_loader.h"
#include "platform/sdl/window_backend.h"

namespace bd {

namespace {

// Replaces this process by the window program; returns why only when that cannot be done.
std::string BecomeWindowProgram() {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return "cannot find the folder of this program (" + ec.message() + ")";
    const std::filesystem::path window = self.parent_path() / "beatduel-window";
    const app::ProgramLine& line = app::TheProgramLine();
    std::vector<char*> args(line.argv, line.argv + line.argc);
    args.push_back(nullptr);
    std::fflush(nullptr);  // what this process wrote so far is not lost with it
    ::execv(window.c_str(), args.data());
    return "cannot start " + window.string() + " (" + std::strerror(errno) + ")";
}

}  // namespace

// The first scene's pictures are rasterized by the window program itself.
std::shared_ptr<PicturesAhead> RasterizeAhead(std::vector<std::string>, const WindowOptions&) { return nullptr; }

std::unique_ptr<Backend> CreateWindowBackend(const WindowOptions&, std::string& whyNot) {
    whyNot = "no window: " + BecomeWindowProgram();
    return nullptr;
}

// Only a window's renderer draws frames, and this program makes none.
Result<FramePixels> ReadFrame(SDL_Renderer*) { return Error("this program draws no frames"); }

namespace sdl {

std::optional<PictureManifest> LoadPictureManifest(std::vector<std::string>* problems) {
    const std::string why = "the pictures are the window's: " + BecomeWindowProgram();
    if (problems) problems->push_back(why);
    return std::nullopt;
}

}  // namespace sdl

}  // namespace bd
