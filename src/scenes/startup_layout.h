#pragma once
// Layout helpers of the start-up scenes and the battle's dialogue: a widget placed by one anchor,
// a full-screen widget, a picture in its own colours, and a button label.
#include <string>

#include "platform/object.h"
#include "platform/widgets.h"

namespace bd::scenes::layout {

GameObject& Widget(const std::string& name, GameObject* parent, Vec2 anchor, Vec2 position, Vec2 size,
                   bool active = true);
// Stretched over the whole of its parent.
GameObject& FullScreen(const std::string& name, GameObject* parent, bool active = true);
// A picture in its own colours; `placeholder` is the flat box drawn while it is missing.
Image& Picture(GameObject& g, const std::string& sprite, unsigned placeholder);
// A text over the whole of `parent` that takes no input.
Text& Label(GameObject& parent, const std::string& text, int size, unsigned colour);

}  // namespace bd::scenes::layout
