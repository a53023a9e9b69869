#pragma once
// The web face's ties to its page (built only with Emscripten): the frame loop waits for the
// browser's animation frame, and saved progress lives in a folder that is kept in the browser's
// IndexedDB. Everything else of the web face is the window face's SDL2 code.
#ifdef __EMSCRIPTEN__
#include <filesystem>
#include <string>
#include <vector>

namespace bd::web {

// The folder that survives a reload; the store opens there.
inline constexpr const char* kSaveDir = "/save";

// Mounts the saved folder and reads it back from IndexedDB (waiting for it), makes it the
// store's folder and has every committed write synced to IndexedDB before the write returns.
// Where IndexedDB cannot be used (private browsing), says so once; the game goes on, keeping its
// progress for as long as the page is open. Also starts fetching the files beyond the first
// download as scenes need them (web_fetch.h).
void StartPage();

// Writes `folders` (inside the saved folder, written there other than through the store: an
// imported song each) to the browser's storage now, waiting until they are kept. Only they are
// written, under the save's lock: what other tabs saved meanwhile (progress, their own songs)
// stays as they left it.
void KeepSaved(const std::vector<std::filesystem::path>& folders);

// Waits for the browser's next animation frame; returns when the page may draw again.
void WaitForAnimationFrame();

// Tells the page a named event with a text (the page's tests and figures read these).
void Tell(const char* what, const std::string& text);

// The page's safe area (its CSS env(safe-area-inset-*): a phone's notch, rounded corners and
// home-indicator strip) as insets in the canvas's drawable pixels.
struct Insets {
    int left = 0, top = 0, right = 0, bottom = 0;
};
Insets SafeArea(int drawableW, int drawableH);

// True while the page asks the player to turn a phone held upright sideways (it covers the game).
bool AskedToTurn();

// The page stops the sound at once when it is hidden (frames stop then, so the game cannot);
// the game lets it play again once it has paused what should stay paused.
void ResumeSound();

// The most drawable pixels per CSS pixel the canvas gets (the player's drawing scale), unless
// the page's address gave one for this visit.
void SetDrawingScale(int scale);

// Tells the page where the game area sits in the canvas (drawable pixels), for its tests.
void TellGameArea(int x, int y, int w, int h, int drawableW, int drawableH);

}  // namespace bd::web
#endif
