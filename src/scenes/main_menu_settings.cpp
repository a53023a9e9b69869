/*
 * Builds the settings button, the settings page and the calibration overlay, and ties them to one
 * SettingsPage component. That component is made first, because the button callbacks need a Ref to
 * it; as the widgets are created, the panels and texts it works with are stored in it as pointers.
 * From then on a click or tap goes from a button through its callback into a SettingsPage method.
 */
#include "scenes/main_menu_settings.h"

#include <functional>
#include <string>

#include "menus/settings_page.h"
#include "platform/widgets.h"
#include "scenes/scene_kit.h"

namespace bd::scenes {

namespace {

constexpr unsigned kPaper = 0xfff6e8;
constexpr unsigned kPanel = 0x2a2050;
constexpr unsigned kButton = 0x8a74e8;

GameObject& Centred(const std::string& name, GameObject& parent, Vec2 position, Vec2 size, bool active = true) {
    return layout::Widget(name, &parent, {0.5f, 0.5f}, position, size, active);
}

// Picture fills the image with the colour at full opacity when the sprite name is empty, so the
// colour is set again here to apply `alpha`. The image is returned so that a caller can stop it
// taking clicks.
Image& Flat(GameObject& g, unsigned colour, float alpha = 1) {
    Image& image = layout::Picture(g, "", colour);
    image.color = Color::Hex(colour, alpha);
    return image;
}

Text& Words(GameObject& g, const std::string& text, int size) {
    auto& t = g.AddComponent<Text>();
    t.text = text;
    t.fontSize = size;
    t.color = Color::Hex(kPaper);
    t.raycastTarget = false;
    return t;
}

// `op` names the SettingsPage method to run, and `actions` the input actions that work the button
// besides a click. The callback outlives this call, so it copies the Ref and asks it for the page
// on each click; if the page is gone, the click does nothing.
Button& Bind(GameObject& g, Ref<SettingsPage> page, void (SettingsPage::*op)(), std::vector<std::string> actions = {}) {
    auto& b = g.AddComponent<Button>();
    b.actions = std::move(actions);
    b.onClick.push_back([page, op] {
        if (SettingsPage* p = page.Get()) (p->*op)();
    });
    return b;
}

// Makes the box and its caption but no Button component, so the result does nothing until it is
// passed to Bind.
GameObject& LabelledButton(const char* name, GameObject& parent, Vec2 at, Vec2 size, const std::string& caption, int textSize) {
    GameObject& g = Centred(name, parent, at, size);
    Flat(g, kButton);
    layout::Label(g, caption, textSize, kPaper);
    return g;
}

}  // namespace

void SettingsPages(GameObject& canvas, GameObject& mainPage) {
    GameObject& controller = GameObject::Create("Settings", &canvas);
    SettingsPage& page = controller.AddComponent<SettingsPage>();
    Ref<SettingsPage> ref(&page);
    page.contentPanel = &mainPage;

    // On the main page, bottom right, clear of the three cards.
    GameObject& open = layout::Widget(kSettingsButton, &mainPage, {1, 0}, {-160, 90}, {240, 84});
    Flat(open, kButton);
    layout::Label(open, "Settings", 34, kPaper);
    Bind(open, ref, &SettingsPage::Open);

    GameObject& panel = layout::FullScreen(kSettingsPanel, &canvas, false);
    page.settingsPanel = &panel;
    GameObject& box = Centred("SettingsBox", panel, {0, 0}, {780, 470});
    Flat(box, kPanel, 0.95f).raycastTarget = false;
    Words(Centred("SettingsTitle", box, {0, 180}, {700, 70}), "Settings", 52).bold = true;
    Words(Centred("OffsetHint", box, {0, 112}, {720, 50}),
          "Arrows early? Raise it. Late? Lower it.", 24);
    // The offset row fits closely: the button centres lie 280 from the middle, and half a button
    // (52) plus half the text (220) is 272, which leaves a gap of 8 on both sides.
    LabelledButton(kOffsetMinusButton, box, {-280, 40}, {104, 96}, "-", 56);
    // FindChild's result is used unchecked, which holds because the line above has just created a
    // child of `box` under the same constant.
    Bind(*box.FindChild(kOffsetMinusButton), ref, &SettingsPage::OffsetDown, {"left"});
    LabelledButton(kOffsetPlusButton, box, {280, 40}, {104, 96}, "+", 56);
    Bind(*box.FindChild(kOffsetPlusButton), ref, &SettingsPage::OffsetUp, {"right"});
    Text& offset = Words(Centred(kAudioOffsetText, box, {0, 40}, {440, 80}), AudioOffsetText(0), 34);
    offset.bold = true;
    page.offsetText = &offset;
    LabelledButton(kCalibrateButton, box, {0, -80}, {460, 90}, "Calibrate: tap along", 34);
    Bind(*box.FindChild(kCalibrateButton), ref, &SettingsPage::StartCalibration, {"submit"});
    page.resultText = &Words(Centred("CalibrationResult", box, {0, -170}, {720, 60}), "", 26);
    GameObject& back = layout::Widget(kSettingsBackButton, &panel, {0, 1}, {80, -130}, {104, 104});
    layout::Picture(back, "button-back", kButton);
    Bind(back, ref, &SettingsPage::Close, {"pause"});

    // Over the settings page while calibrating: a modal canvas of its own, so only its pad and
    // its cancel button take input.
    GameObject& overlay = GameObject::Create(kCalibrationPanel, nullptr, false);
    // Left, right, submit and pause are bound on the settings page as well as here. Being modal is
    // what keeps a tap on "left" from also lowering the offset, and "pause" from also closing the
    // page.
    auto& overlayCanvas = overlay.AddComponent<Canvas>();
    overlayCanvas.sortOrder = 450;
    overlayCanvas.modal = true;
    Flat(overlay, 0x0e0b1c, 0.85f);
    overlay.AddComponent<Button>();  // takes the clicks meant for the page under it
    page.calibrationPanel = &overlay;
    page.calibrationText = &Words(Centred("CalibrationText", overlay, {0, 220}, {900, 120}), "", 32);
    GameObject& pad = Centred(kTapButton, overlay, {0, -20}, {420, 260});
    Flat(pad, 0xff4fa3);
    layout::Label(pad, "TAP", 72, kPaper);
    auto& tap = pad.AddComponent<Button>();
    tap.actions = {"left", "down", "up", "right", "submit"};
    // A tap counts when it goes down, as a lane press does.
    tap.onPress.push_back([ref] {
        if (SettingsPage* p = ref.Get()) p->Tap();
    });
    GameObject& cancel = LabelledButton(kCalibrationCancelButton, overlay, {0, -250}, {300, 80}, "Esc: leave", 30);
    Bind(cancel, ref, &SettingsPage::CancelCalibration, {"pause"});
}

}  // namespace bd::scenes
