/*
 * Places the settings rows and ties their controls to functions the caller passes in. Row lays out
 * a backing and a label and returns an empty area, which Choice, Stepper or Action then fills. No
 * setting is stored here: controls read and write through the callbacks. A click runs its callback
 * first and refreshes the page's bound texts afterwards, so a change made by one control also
 * shows in the others. Positions follow from Rows::count, so the order of the Row calls is the
 * order on the page.
 */
#include "scenes/settings_rows.h"

#include <algorithm>
#include <memory>

#include "menus/settings_controls.h"
#include "scenes/scene_kit.h"

namespace bd::scenes::settings {
namespace {

constexpr unsigned kPaper = 0xfff6e8;
constexpr unsigned kViolet = 0x8a74e8;
// Rows are 452 wide, so each column spans 8 to 460 from the centre, leaving 16 between the two.
constexpr float kColumnX = 234;   // either side of the list's centre

// Refreshes every bound text of the page once a control changed something.
void RefreshPage(GameObject& control) {
    // Climbs to the object just below the root, not the root itself: from a control under canvas,
    // panel, list and row it stops at the panel. A control without a parent refreshes from itself.
    GameObject* top = &control;
    while (top->Parent() && top->Parent()->Parent()) top = top->Parent();
    BoundText::RefreshAll(*top);
}

// `source` is kept and called again on later refreshes, so it must read the current value, and
// whatever it refers to must live as long as the object.
BoundText& Bound(GameObject& g, Text& text, std::function<std::string()> source) {
    auto& b = g.AddComponent<BoundText>();
    b.text = &text;
    b.source = std::move(source);
    return b;
}

}  // namespace

Text& Caption(GameObject& button, const std::string& text, int size) {
    Text& t = layout::Label(button, text, size, kPaper);
    return t;
}

// The left column fills first and so sets the height: 3 rows give 288, while 5 rows and 8 rows
// both give 480.
float ListHeight(int rows) {
    const int lines = std::min(rows, kRowsPerColumn);
    return kRowStep * static_cast<float>(lines);
}

GameObject& Row(Rows& rows, const std::string& name, const std::string& label) {
    const int column = rows.count / kRowsPerColumn;
    const int line = rows.count % kRowsPerColumn;
    ++rows.count;
    // Down from the list's top, a row step each.
    const Vec2 at{column == 0 ? -kColumnX : kColumnX, -kRowStep * (static_cast<float>(line) + 0.5f)};
    GameObject& row = layout::Widget(name, rows.list, {0.5f, 1}, at, kRowSize);
    layout::Picture(row, "panel-setting-row", 0x1c1440).raycastTarget = false;
    layout::Words(layout::Widget("Label", &row, {0, 0.5f}, {112, 0}, {204, 64}), label, 22, kPaper, Text::Align::Left)
        .bold = true;
    return layout::Widget("Control", &row, {1, 0.5f}, {-126, 0}, {236, 80});
}

GameObject& Choice(GameObject& row, const std::string& name, std::vector<std::string> options,
                   std::function<int()> get, std::function<void(int)> set) {
    GameObject& b = layout::Centred(name, row, {0, 0}, {228, 80});
    layout::Picture(b, "button-violet", kViolet);
    Text& caption = Caption(b, "", 30);
    // One list shared by both lambdas, which outlive this call.
    auto shared = std::make_shared<std::vector<std::string>>(std::move(options));
    Bound(b, caption, [shared, get] {
        const int i = get();
        // An index outside the options shows "?" instead of reading past the list.
        return i >= 0 && i < static_cast<int>(shared->size()) ? (*shared)[static_cast<size_t>(i)] : std::string("?");
    });
    auto& button = b.AddComponent<Button>();
    // At 228 wide the button already exceeds the touch minimum across; only its height of 80 needs
    // the larger box.
    button.touchSize = {0, kControlTouch};
    Ref<GameObject> self(&b);
    button.onClick.push_back([shared, get, set, self] {
        const int n = static_cast<int>(shared->size());
        // Wraps round: with three options, 2 is followed by 0. An empty list never reaches the
        // modulo or `set`.
        if (n > 0) set((get() + 1) % n);
        if (GameObject* g = self.Get()) RefreshPage(*g);
    });
    return b;
}

StepperParts Stepper(GameObject& row, const std::string& minusName, const std::string& plusName,
                     const std::string& valueName, std::function<std::string()> text, std::function<void()> down,
                     std::function<void()> up) {
    // Round buttons a little smaller than their touch boxes, which reach over the value's margins.
    GameObject& minus = layout::Centred(minusName, row, {-84, 0}, {72, 72});
    layout::Picture(minus, "button-minus", kViolet);
    GameObject& plus = layout::Centred(plusName, row, {84, 0}, {72, 72});
    layout::Picture(plus, "button-plus", kViolet);
    GameObject& valueBox = layout::Centred(valueName, row, {0, 0}, {80, 60});
    Text& value = layout::Words(valueBox, "", 26, kPaper);
    value.bold = true;
    // The value changes only through `text`; any limits on it belong in `down` and `up`, as none
    // are applied here.
    Bound(valueBox, value, std::move(text));
    for (const auto& [target, action] : {std::pair{&minus, down}, std::pair{&plus, up}}) {
        // Copies, not the bindings themselves: the page's compiler cannot capture a structured binding.
        GameObject* g = target;
        std::function<void()> op = action;
        auto& button = g->AddComponent<Button>();
        // The boxes reach 48 from centres at 84, so their inner edges lie at 36, just inside the
        // value box's 40.
        button.touchSize = {kControlTouch, kControlTouch};
        Ref<GameObject> self(g);
        button.onClick.push_back([op = op, self] {  // a copy: a structured binding cannot be captured by clang 14
            if (op) op();
            if (GameObject* s = self.Get()) RefreshPage(*s);
        });
    }
    return {minus, plus, value};
}

GameObject& Action(GameObject& row, const std::string& name, const std::string& caption, std::function<void()> onClick) {
    GameObject& b = layout::Centred(name, row, {0, 0}, {228, 80});
    layout::Picture(b, "button-violet", kViolet);
    Caption(b, caption, 30);
    auto& button = b.AddComponent<Button>();
    button.touchSize = {0, kControlTouch};
    // A Ref rather than a reference, because `onClick` may remove the button; the refresh is then
    // skipped.
    Ref<GameObject> self(&b);
    button.onClick.push_back([onClick, self] {
        if (onClick) onClick();
        if (GameObject* g = self.Get()) RefreshPage(*g);
    });
    return b;
}

}  // namespace bd::scenes::settings
