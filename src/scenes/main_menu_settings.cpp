#include "scenes/main_menu_settings.h"

#include <cmath>
#include <functional>
#include <string>

#include "data/player_settings.h"
#include "menus/settings_page.h"
#include "platform/audio.h"
#include "platform/camera.h"
#include "platform/widgets.h"
#include "scenes/scene_kit.h"
#include "scenes/settings_rows.h"

namespace bd::scenes {

namespace {

constexpr unsigned kPaper = 0xfff6e8;
constexpr unsigned kPanel = 0x2a2050;
constexpr unsigned kViolet = 0x8a74e8;

using layout::Centred;

std::function<void()> Call(Ref<SettingsPage> page, void (SettingsPage::*op)()) {
    return [page, op] {
        if (SettingsPage* p = page.Get()) (p->*op)();
    };
}

Button& Bind(GameObject& g, Ref<SettingsPage> page, void (SettingsPage::*op)(), std::vector<std::string> actions = {}) {
    auto& b = g.AddComponent<Button>();
    b.actions = std::move(actions);
    b.onClick.push_back(Call(page, op));
    return b;
}

std::string Percent(int p) { return std::to_string(p) + "%"; }

// The rows of the page, in the order a player looks for them: sound first, then the lanes and
// the look. (Two columns of five; see settings_rows.h to add one.)
void AddRows(settings::Rows& rows, Ref<SettingsPage> page, SettingsPage& raw) {
    using namespace settings;
    Stepper(Row(rows, "MusicVolumeRow", "Music volume"), kMusicDownButton, kMusicUpButton, kMusicVolumeText,
            [] { return Percent(bd::settings::MusicVolume()); },
            [] { bd::settings::SetMusicVolume(bd::settings::MusicVolume() - bd::settings::kVolumeStep); },
            [] { bd::settings::SetMusicVolume(bd::settings::MusicVolume() + bd::settings::kVolumeStep); });
    Stepper(Row(rows, "EffectsVolumeRow", "Effects volume"), kEffectsDownButton, kEffectsUpButton, kEffectsVolumeText,
            [] { return Percent(bd::settings::EffectsVolume()); },
            [] { bd::settings::SetEffectsVolume(bd::settings::EffectsVolume() - bd::settings::kVolumeStep); },
            [] { bd::settings::SetEffectsVolume(bd::settings::EffectsVolume() + bd::settings::kVolumeStep); });
    Choice(Row(rows, "SoundRow", "Sound"), kMuteButton, {"On", "Muted"}, [] { return bd::settings::Muted() ? 1 : 0; },
           [](int i) { bd::settings::SetMuted(i == 1); });
    StepperParts offset = Stepper(
        Row(rows, "OffsetRow", "Audio offset"), kOffsetMinusButton, kOffsetPlusButton, kAudioOffsetText,
        [] { return OffsetValueText(static_cast<int>(std::lround(Audio::PlayerOffset() * 1000))); },
        Call(page, &SettingsPage::OffsetDown), Call(page, &SettingsPage::OffsetUp));
    offset.minus.GetComponent<Button>()->actions = {"left"};
    offset.plus.GetComponent<Button>()->actions = {"right"};
    raw.offsetText = &offset.value;
    Action(Row(rows, "CalibrateRow", "Find the offset"), kCalibrateButton, "Tap along",
           Call(page, &SettingsPage::StartCalibration))
        .GetComponent<Button>()
        ->actions = {"submit"};
    // The last battle's hits, more than 10 ms early or late on average, move the offset by that.
    GameObject& last = Action(Row(rows, "LastBattleRow", "Last battle"), kUseLastOffsetButton, "No battle yet",
                              Call(page, &SettingsPage::UseLastBattleOffset));
    raw.lastBattleButton = last.GetComponent<Button>();
    raw.lastBattleCaption = last.GetComponentInChildren<Text>();

    Choice(Row(rows, "LaneButtonsRow", "Lane buttons"), kLaneButtonsButton, {"Together", "Split"},
           [] { return bd::settings::LaneButtonsSplit(Screen::aspect) ? 1 : 0; },
           [](int i) { bd::settings::SetLaneButtonsSplit(i == 1); });
    Choice(Row(rows, "ReducedMotionRow", "Reduced motion"), kReducedMotionButton, {"Off", "On"},
           [] { return bd::settings::ReducedMotion() ? 1 : 0; }, [](int i) { bd::settings::SetReducedMotion(i == 1); });
    Choice(Row(rows, "LaneLookRow", "Lane arrows"), kLaneLookButton, {"Colours", "Shapes"},
           [] { return bd::settings::LaneShapes() ? 1 : 0; }, [](int i) { bd::settings::SetLaneShapes(i == 1); });
    Action(Row(rows, "HintsRow", "First-play hints"), kShowHintsButton, "Show again",
           [] { bd::settings::ShowHintsAgain(); });
}

}  // namespace

void SettingsPages(GameObject& canvas, GameObject& mainPage) {
    GameObject& controller = GameObject::Create("Settings", &canvas);
    SettingsPage& page = controller.AddComponent<SettingsPage>();
    Ref<SettingsPage> ref(&page);
    page.contentPanel = &mainPage;

    // On the main page, bottom right, clear of the three cards.
    GameObject& open = layout::Widget(kSettingsButton, &mainPage, {1, 0}, {-160, 90}, {240, 96});
    layout::Picture(open, "button-violet", kViolet);
    settings::Caption(open, "Settings", 34);
    Bind(open, ref, &SettingsPage::Open);

    // A canvas of its own over the menu's, so that nothing of the main page (the coin box) is
    // drawn over the page.
    GameObject& panel = GameObject::Create(kSettingsPanel, nullptr, false);
    panel.AddComponent<Canvas>().sortOrder = 400;
    page.settingsPanel = &panel;
    // Below the coin box at the top right, which stays in view over the page.
    GameObject& box = Centred("SettingsBox", panel, {30, -66}, {960, 560});
    layout::Picture(box, "panel-settings", kPanel).raycastTarget = false;
    // The rows, finger-sized, are more than the panel holds under its title: they scroll in a
    // list between the title and the calibration's result line (a drag or the wheel).
    GameObject& view = Centred(kSettingsList, box, {0, -10}, {940, 400});
    ScrollRect& scroll = layout::ScrollList(view, "SettingsRows");
    page.rowList = &scroll;
    GameObject& content = *scroll.content;
    settings::Rows rows{&content};
    AddRows(rows, ref, page);
    content.rect.sizeDelta = {0, settings::ListHeight(rows.count)};
    Text& result = layout::Words(Centred("CalibrationResult", box, {0, -234}, {880, 40}),
                                 "Arrows early? Raise the offset. Late? Lower it.", 22, kPaper);
    page.resultText = &result;
    GameObject& back = layout::Widget(kSettingsBackButton, &panel, {0, 1}, {80, -130}, {104, 104});
    layout::Picture(back, "button-back", kViolet);
    Bind(back, ref, &SettingsPage::Close, {"pause"});

    // Over the settings page while calibrating: a modal canvas of its own, so only its pad and
    // its leave button take input.
    GameObject& overlay = GameObject::Create(kCalibrationPanel, nullptr, false);
    auto& overlayCanvas = overlay.AddComponent<Canvas>();
    overlayCanvas.sortOrder = 450;
    overlayCanvas.modal = true;
    layout::Picture(overlay, "", 0x0e0b1c, 0.85f);
    overlay.AddComponent<Button>();  // takes the clicks meant for the page under it
    page.calibrationPanel = &overlay;
    GameObject& card = Centred("CalibrationBox", overlay, {0, -10}, {900, 600});
    layout::Picture(card, "panel-calibration", kPanel).raycastTarget = false;
    page.calibrationText = &layout::Words(Centred("CalibrationText", card, {0, 170}, {800, 100}), "", 28, kPaper);
    GameObject& pad = Centred(kTapButton, card, {0, -30}, {420, 260});
    layout::Picture(pad, "pad-tap", 0xff4fa3);
    settings::Caption(pad, "Tap", 80);
    auto& tap = pad.AddComponent<Button>();
    tap.actions = {"left", "down", "up", "right", "submit"};
    // A tap counts when it goes down, as a lane press does.
    tap.onPress.push_back([ref] {
        if (SettingsPage* p = ref.Get()) p->Tap();
    });
    GameObject& cancel = Centred(kCalibrationCancelButton, card, {0, -222}, {260, 96});
    layout::Picture(cancel, "button-violet", kViolet);
    settings::Caption(cancel, "Leave", 32);
    Bind(cancel, ref, &SettingsPage::CancelCalibration, {"pause"});
}

}  // namespace bd::scenes
