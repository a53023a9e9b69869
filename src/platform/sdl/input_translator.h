#pragma once
// Turns SDL events into the engine's input events. Pointers (the left mouse button and every
// finger) arrive in reference pixels, origin bottom-left, y up. Keys act as the on-screen buttons
// a desktop player expects: arrows and D F J K the four lanes, Escape and P pause, Enter and
// Space submit. A key's repeat never presses again, and an action held by two keys at once
// (Left and D) is released only when both are up.
#include <SDL.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/input.h"
#include "platform/sdl/letterbox.h"

namespace bd {

class InputTranslator {
public:
    // The window's size in window units (mouse coordinates) and the letterbox of its drawable.
    void SetView(int windowW, int windowH, const Letterbox& box);

    // Appends what `e` means to `out`. Returns true when `e` asks to toggle fullscreen (F11).
    bool Translate(const SDL_Event& e, std::vector<InputEvent>& out);

    // Releases every held pointer and key (the window lost focus): ups with no click.
    void ReleaseAll(std::vector<InputEvent>& out);

    // The action a key stands for, or nullptr.
    static const char* ActionFor(const SDL_Keysym& key);

private:
    Vec2 MouseToReference(int x, int y) const;
    Vec2 FingerToReference(float nx, float ny) const;
    int PointerForFinger(SDL_FingerID finger, bool create);

    int windowW_ = 1280, windowH_ = 720;
    Letterbox box_;
    bool mouseDown_ = false;
    std::map<SDL_FingerID, int> fingers_;       // finger -> pointer number (1, 2, ...)
    std::map<std::string, std::set<int>> keys_;  // action -> scancodes holding it
};

}  // namespace bd
