#pragma once
// The page's file picker (built only with Emscripten): a hidden file input that the game opens;
// the files picked are copied into the page's memory file system for the game to take.
#ifdef __EMSCRIPTEN__

namespace bd::web {

// Makes the page's picker the game's FilePicker.
void InstallFilePicker();

}  // namespace bd::web
#endif
