#include "scenes/battle_end_parts.h"

#include <functional>
#include <string>

#include "ads/banner_ad_manager.h"
#include "ads/interstitial_ad_manager.h"
#include "ads/rewarded_video_ad_manager.h"
#include "ads/sdk_initializer.h"
#include "hud/ui_manager.h"
#include "platform/engine.h"
#include "platform/object.h"
#include "platform/widgets.h"
#include "scenes/scene_kit.h"

namespace bd::scenes {

namespace {

constexpr unsigned kInk = 0x101018;
constexpr unsigned kPaper = 0xf4f1ff;

// Every widget here is placed from its parent's centre.
GameObject& Widget(const std::string& name, GameObject& parent, Vec2 position, Vec2 size, bool active = true) {
    return layout::Centred(name, parent, position, size, active);
}

Text& AddText(GameObject& g, std::string text, int size, unsigned colour = kPaper, Text::Align align = Text::Align::Center) {
    return layout::Words(g, std::move(text), size, colour, align);
}

Image& AddPicture(GameObject& g, const char* sprite, unsigned colour, float alpha = 1) {
    return layout::Picture(g, sprite, colour, alpha);
}

// A button with a picture and a caption; `onClick` reaches the live HUD controller.
GameObject& AddButton(const std::string& name, GameObject& parent, Vec2 position, Vec2 size, const char* picture,
                      unsigned colour, const char* caption, std::function<void(UiManager&)> onClick,
                      bool active = true) {
    GameObject& g = Widget(name, parent, position, size, active);
    AddPicture(g, picture, colour);
    g.AddComponent<Button>().onClick.push_back([onClick = std::move(onClick)] {
        if (UiManager* ui = UiManager::instance.Get()) onClick(*ui);
    });
    if (!caption) return g;  // the picture says what it does
    GameObject& label = GameObject::Create("Label", &g);
    label.rect.anchorMin = {0, 0};
    label.rect.anchorMax = {1, 1};
    label.rect.sizeDelta = {-32, -10};
    AddText(label, caption, 30, kPaper).lettering = true;
    return g;
}

// The right half of the result panel: accuracy and the longest streak over the timing plot, and
// the mean offset under it. Numbers large enough to read on a phone held at arm's length.
void TimingPart(GameObject& panel, UiManager& ui) {
    constexpr float kRight = 200, kPlotWidth = 560, kPlotHeight = 170;
    struct Stat {
        const char* name;
        const char* label;
        float x;
        Ref<Text> UiManager::*widget;
    };
    for (const Stat& st : {Stat{"Accuracy", "Accuracy", kRight - 140, &UiManager::accuracyText},
                           Stat{"BestStreak", "Longest streak", kRight + 140, &UiManager::streakText}}) {
        AddText(Widget(std::string(st.name) + "Label", panel, {st.x, 128}, {270, 28}), st.label, 22, 0xc9c3ff).bold = true;
        Text& value = AddText(Widget(st.name, panel, {st.x, 94}, {270, 44}), "-", 40);
        value.bold = true;
        ui.*(st.widget) = &value;
    }
    GameObject& frame = Widget("TimingPlotFrame", panel, {kRight, -28}, {kPlotWidth + 8, kPlotHeight + 8});
    AddPicture(frame, "", 0x2a2250, 1).raycastTarget = false;
    frame.GetComponent<Image>()->color = Color::Hex(0x2a2250);
    GameObject& plot = Widget("TimingPlot", frame, {0, 0}, {kPlotWidth, kPlotHeight});
    AddPicture(plot, "", 0x120e24, 1).raycastTarget = false;
    plot.GetComponent<Image>()->color = Color::Hex(0x120e24);
    // The dots are the plot's own children; the frame's second child holds them.
    GameObject& dots = Widget("TimingPlotDots", plot, {0, 0}, {kPlotWidth, kPlotHeight});
    ui.timingPlot = &dots;
    ui.timingText = &AddText(Widget("TimingText", panel, {kRight, -140}, {kPlotWidth, 32}), "", 24, kPaper);
}

void ResultPanel(GameObject& panelObject, UiManager& ui) {
    // The contents go on the panel's box (the panel object itself dims the screen behind it).
    GameObject* boxObject = panelObject.FindChild("GameOverPanelBox");
    GameObject& panel = boxObject ? *boxObject : panelObject;

    // The won and lost banners, one over the other: the routine shows one of them. The pictures
    // carry their own lettering, so the title text is a sub-title under them rather than a second
    // heading over them.
    GameObject& won = Widget("YouWin", panel, {0, 240}, {396, 100}, false);
    AddPicture(won, "result-won", 0x3ee08f).raycastTarget = false;
    ui.youWin = &won;
    GameObject& lost = Widget("YouLose", panel, {0, 240}, {446, 100}, false);
    AddPicture(lost, "result-lost", 0xff4f6a).raycastTarget = false;
    ui.youLose = &lost;
    // The turning decoration goes with the won part.
    if (ui.radial) ui.radial->SetActive(false);
    Text& title = AddText(Widget("GameOverText", panel, {0, 168}, {700, 40}), "Results", 28, 0xc9c3ff);
    title.bold = true;
    ui.gameOverText = &title;

    struct Row {
        const char* name;
        const char* label;
        Ref<Text> UiManager::*widget;
    };
    const Row rows[] = {{"Sick", "Sick", &UiManager::sick}, {"Good", "Good", &UiManager::good},
                        {"Combo", "Combo", &UiManager::combo}, {"Bad", "Bad", &UiManager::bad},
                        {"Miss", "Miss", &UiManager::miss}};
    // The counts, score and coins in the left column; the timing on the right.
    constexpr float kLeft = -300;
    float y = 118;
    for (const Row& r : rows) {
        AddText(Widget(std::string(r.name) + "Label", panel, {kLeft - 90, y}, {240, 40}), r.label, 30, kPaper,
                Text::Align::Left);
        ui.*(r.widget) = &AddText(Widget(r.name, panel, {kLeft + 110, y}, {160, 40}), "0", 30, kPaper, Text::Align::Right);
        y -= 42;
    }
    ui.score = &AddText(Widget("Score", panel, {kLeft + 10, -104}, {420, 50}), "Score: 0", 38);
    ui.score->bold = true;
    GameObject& coinIcon = Widget("CoinIcon", panel, {kLeft - 70, -156}, {44, 44});
    AddPicture(coinIcon, "coin", 0xffd23f).raycastTarget = false;
    ui.coins = &AddText(Widget("Coins", panel, {kLeft + 30, -156}, {160, 44}), "0", 36, 0xffd23f, Text::Align::Left);
    TimingPart(panel, ui);

    // Buttons along the bottom; the routine shows the ones that lead on.
    ui.toHome = &AddButton(kHomeButton, panel, {-200, -250}, {104, 104}, "button-home", 0xffb21f, nullptr,
                           [](UiManager& u) { u.MainMenu(); }, false);
    ui.tryAgain = &AddButton(kTryAgainButton, panel, {-80, -250}, {104, 104}, "button-restart", 0xffb21f, nullptr,
                             [](UiManager& u) { u.ReplaySong(); }, false);
    ui.toNextSong = &AddButton(kNextSongButton, panel, {-80, -250}, {104, 104}, "button-next", 0x3ee08f, nullptr,
                               [](UiManager& u) { u.NextSong(); }, false);
    // Enter leads on from the keyboard: to the next song, or again (a layout shows one of them).
    ui.tryAgain->GetComponent<Button>()->actions = {"submit"};
    ui.toNextSong->GetComponent<Button>()->actions = {"submit"};
    // Shown with the panel: four times the coins for a video.
    ui.claimBtn = &AddButton(kClaimButton, panel, {160, -250}, {280, 100}, "button-gold", 0xffd23f, "Claim x4",
                             [](UiManager& u) { u.Claim(); });
    // Plays the battle again from its replay; the result shows it once there is one.
    ui.watchAgain = &AddButton(kWatchAgainButton, panel, {-320, -250}, {280, 100}, "button-secondary", 0x33b6ff,
                               "Watch again", [](UiManager& u) { u.WatchAgain(); }, false);
}

void OutOfHealthPanel(GameObject& panel, UiManager& ui) {
    // The panel's picture carries its title.
    if (!ui.outOfHealthText) ui.outOfHealthText = &AddText(Widget("OutOfHealthText", panel, {0, 0}, {600, 80}), "", 40);
    // What the count-down leads to, which its own words do not say.
    AddText(Widget("OutOfHealthOffer", panel, {0, 76}, {600, 64}), "A video gives you your health back\nand the song goes on where it stopped.",
            24);
    // Empty until the count-down finds that no video can be shown.
    ui.noVideoText = &AddText(Widget("OutOfHealthNoVideoText", panel, {0, -66}, {600, 40}), "", 26);
    // A player whose video never comes can always leave.
    GameObject& giveUp = AddButton(kGiveUpButton, panel, {0, -150}, {280, 100}, "button-danger", 0xff4f6a, "Give up",
                                   [](UiManager& u) { u.GameOver(); });
    ui.giveUpButton = giveUp.GetComponent<Button>();
}

void LoadingPanel(GameObject& canvas, UiManager& ui) {
    GameObject& panel = layout::FullScreen(kLoadingPanel, &canvas, false);
    ui.loadingPanel = &panel;
    const layout::LoadingWidgets widgets = layout::LoadingPanel(panel, "panel-result");
    ui.slider = &widgets.slider;
    ui.loadingTxt = &widgets.text;
    ui.loadingFailure = widgets.failure;
}

void BindPauseButtons(UiManager& ui) {
    if (!ui.pausePanel) return;
    const std::pair<const char*, void (UiManager::*)()> bindings[] = {
        {kRestartButton, &UiManager::RestartBtnClicked}, {kMenuButton, &UiManager::MenuBtnClicked}};
    for (const auto& [name, op] : bindings) {
        GameObject* g = ui.pausePanel->FindChild(name);
        Button* b = g ? g->GetComponent<Button>() : nullptr;
        if (!b) continue;
        b->interactable = true;
        b->onClick.push_back([op = op] {
            if (UiManager* u = UiManager::instance.Get()) (u->*op)();
        });
    }
}

}  // namespace

void AddBattleEndParts(GameObject& canvas, UiManager& ui) {
    if (ui.gameOverPanel) ResultPanel(*ui.gameOverPanel, ui);
    if (ui.outOfHealthPanel) OutOfHealthPanel(*ui.outOfHealthPanel, ui);
    LoadingPanel(canvas, ui);
    BindPauseButtons(ui);
}

void AddBattleAds() {
    bool starter = false;
    for (const auto& root : Engine::Get().Roots()) starter |= root->GetComponent<SdkInitializer>() != nullptr;
    if (!starter) GameObject::Create("SdkInitializer").AddComponent<SdkInitializer>().adMediationAppKey = "beatduel";
    GameObject::Create("BannerAdManager").AddComponent<BannerAdManager>();
    GameObject::Create("InterstitialAdManager").AddComponent<InterstitialAdManager>();
    GameObject::Create("RewardedVideoAdManager").AddComponent<RewardedVideoAdManager>();
}

}  // namespace bd::scenes
