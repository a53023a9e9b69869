#pragma once
// The frame's input events on their way to widgets: a pointer presses the topmost interactable
// button under it and clicks it when let go over it again, or drags the scrolling list under it
// once it moves far enough; a key's action presses the button bound to it; a script's click taps
// a named button. What the queries below find is what a tap would reach: modal panels and
// canvases cover what is drawn before them. The engine core's own header.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/input.h"
#include "platform/widgets.h"

namespace bd {

class UiInput {
public:
    // Every kind but Quit and the focus events, which the frame loop keeps for itself.
    void Dispatch(const InputEvent& e);
    // Forgets every held button and drag (a reset).
    void Clear();
    // Lets go of every held button without a click, and of every drag (the game went away).
    void LetGo();

private:
    std::vector<std::pair<int, Ref<Button>>> pointerButtons_;          // finger -> held button
    std::vector<std::pair<std::string, Ref<Button>>> actionButtons_;  // action -> held button
    // A pointer held down over a scrolling list: once it moves far enough it drags the list
    // instead of pressing what it went down on.
    struct Drag {
        int pointer = 0;
        Ref<ScrollRect> view;
        float startY = 0;
        float startOffset = 0;
        bool dragging = false;
    };
    std::vector<Drag> drags_;
};

// The first active object called `name`, searched depth-first from the roots.
GameObject* FindActive(std::string_view name);
// The topmost interactable button under a point in reference pixels.
Button* ButtonAt(Vec2 referencePoint);
// Whether the active object called `name` is a button a tap would reach now.
bool Clickable(std::string_view name);
// The topmost scrolling list under a point in reference pixels.
ScrollRect* ScrollRectAt(Vec2 referencePoint);

}  // namespace bd
