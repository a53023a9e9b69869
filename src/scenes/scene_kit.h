#pragma once
// The pieces every scene is laid out with: the main camera, a widget placed by one anchor (or at
// its parent's centre), a full-screen widget, a picture in its own colours, a text and a button
// label. One set for all scenes, so that each places a widget the same way.
#include <string>
#include <vector>

#include "loading/scene_loading.h"
#include "platform/camera.h"
#include "platform/object.h"
#include "platform/widgets.h"

namespace bd::scenes {

// The loading panel every loader of a scene shows (the menu's load of the battle, the battle's
// load of the next scene).
inline constexpr const char* kLoadingPanel = "LoadingPanel";

}  // namespace bd::scenes

namespace bd::scenes::layout {

// The scene's main camera: orthographic, 5 units high, the stage's dark background.
Camera& MainCamera();

GameObject& Widget(const std::string& name, GameObject* parent, Vec2 anchor, Vec2 position, Vec2 size,
                   bool active = true);
// Anchored at the centre of its parent.
GameObject& Centred(const std::string& name, GameObject& parent, Vec2 position, Vec2 size, bool active = true);
// Stretched over the whole of its parent.
GameObject& FullScreen(const std::string& name, GameObject* parent, bool active = true);
// A list that scrolls inside `viewport` (a drag or the wheel): its content, `contentName`, is
// held at the viewport's top and grows downwards with what is put in it.
ScrollRect& ScrollList(GameObject& viewport, const std::string& contentName);
// A button that only answers keys (`actions`): it has no area, so no tap or pointer ever hits it.
Button& KeyButton(const std::string& name, GameObject& parent, std::vector<std::string> actions);
// A picture in its own colours; `placeholder` is the flat box drawn while it is missing. With no
// picture (an empty name), a flat box of that colour.
Image& Picture(GameObject& g, const std::string& sprite, unsigned placeholder, float alpha = 1);
// A text that takes no input.
Text& Words(GameObject& g, std::string text, int size, unsigned colour, Text::Align align = Text::Align::Center);
// A button's caption: a text in the lettering over `parent`, clear of its rounded ends, that
// takes no input.
Text& Label(GameObject& parent, const std::string& text, int size, unsigned colour);

// The loading panel's contents, put on `panel` (a full-screen object, hidden until a load
// starts): the screen dimmed behind it with every click taken, and "LoadingBox" holding
// "LoadingText" ("Loading 0%") and "LoadingSlider" (0 to 1) under the picture's four arrows.
// Over them, hidden until a load fails, "LoadingFailed": what went wrong, "Try again" and "Back".
struct LoadingWidgets {
    Slider& slider;
    Text& text;
    loading::LoadingFailure failure;
};
// `plainPanel` is a plain panel picture the scene shows anyway, laid under the failure's words
// (the loading picture's arrows would cross them).
LoadingWidgets LoadingPanel(GameObject& panel, const std::string& plainPanel);

}  // namespace bd::scenes::layout
