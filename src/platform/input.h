#pragma once
// Input events as the faces deliver them to the frame loop.
#include <string>

#include "platform/math.h"

namespace bd {

struct InputEvent {
    enum class Kind {
        PointerDown,  // finger or mouse down at `position` (reference pixels)
        PointerUp,
        ActionDown,   // a named action (keyboard, script): "left", "down", "up", "right", "pause", "submit"
        ActionUp,
        ClickNamed,   // a script's click on the active button whose object is called `name`
        Quit,
    };
    Kind kind = Kind::Quit;
    int pointer = 0;
    Vec2 position;
    std::string name;
};

}  // namespace bd
