#pragma once
// The settings page's rows: two columns of rows in a list that scrolls inside the page's panel,
// each a label on the left and a control on the right, in the game's button art with captions in
// the lettering. Every control answers a fingertip (a touch box of kControlTouch reference
// pixels at least, the boxes of neighbouring rows meeting without overlapping). A page adds a
// row with Row() and puts one control in it:
//
//     GameObject& row = settings::Row(rows, "MuteRow", "Sound");
//     settings::Choice(row, "MuteButton", {"On", "Muted"}, get, set);
//
// Each control keeps the object names it is given (scripts click them by name).
#include <functional>
#include <string>
#include <vector>

#include "platform/object.h"
#include "platform/widgets.h"

namespace bd::scenes::settings {

inline constexpr int kRowsPerColumn = 5;
inline constexpr float kRowStep = 96;  // from one row's top to the next one's
inline constexpr Vec2 kRowSize{452, 90};
// The least a control's touch box measures across and down: one row step, so the boxes of two
// rows one above the other meet and never overlap.
inline constexpr float kControlTouch = kRowStep;

struct Rows {
    GameObject* list = nullptr;  // the scrolling list's content, which holds the rows
    int count = 0;               // rows so far (filling the left column first)
};

// The list's content height for `rows` rows.
float ListHeight(int rows);

// The next row: a backing, the label (text face) on its left, and an empty control area on its
// right (236 x 80 reference pixels) that Row returns.
GameObject& Row(Rows& rows, const std::string& name, const std::string& label);

// A button that steps through `options`, showing the one `get` gives; a click sets the next.
GameObject& Choice(GameObject& row, const std::string& name, std::vector<std::string> options,
                   std::function<int()> get, std::function<void(int)> set);
// - and + buttons round a value that `text` writes; they call `down` and `up`.
struct StepperParts {
    GameObject& minus;
    GameObject& plus;
    Text& value;
};
StepperParts Stepper(GameObject& row, const std::string& minusName, const std::string& plusName,
                     const std::string& valueName, std::function<std::string()> text, std::function<void()> down,
                     std::function<void()> up);
// One button with a caption.
GameObject& Action(GameObject& row, const std::string& name, const std::string& caption, std::function<void()> onClick);

// A caption in the lettering over the whole of a button.
Text& Caption(GameObject& button, const std::string& text, int size);

}  // namespace bd::scenes::settings
