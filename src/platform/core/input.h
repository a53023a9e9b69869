#pragma once
// Input events as the faces deliver them to the frame loop.
#include <string>

#include "platform/math.h"

namespace bd {

// Whether the player's screen is a touch screen: the window face says so when it opens (a touch
// device, or a browser whose main pointer is a finger) and once a finger touches it. Texts that
// tell the player to press something say "tap" there.
bool TouchScreen();
void SetTouchScreen(bool touch);

struct InputEvent {
    enum class Kind {
        PointerDown,  // finger or mouse down at `position` (reference pixels)
        PointerUp,
        PointerMove,  // a held pointer moved to `position` (drags)
        Scroll,       // the wheel turned `delta` notches at `position` (positive: away from the player)
        ActionDown,   // a named action (keyboard, script): "left", "down", "up", "right", "pause", "submit"
        ActionUp,
        ClickNamed,   // a script's click on the active button whose object is called `name`
        FocusLost,    // the game went behind something else: a window lost focus or was
                      // minimised, a page was hidden, blurred or turned to portrait
        FocusGained,  // ... and is in front again
        Quit,
    };
    Kind kind = Kind::Quit;
    int pointer = 0;
    Vec2 position;
    std::string name;
    float delta = 0;
};

}  // namespace bd
