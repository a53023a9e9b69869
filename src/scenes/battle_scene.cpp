#include "scenes/battle_scene.h"

#include <algorithm>

#include "battle/arrow_controller.h"
#include "battle/compliment_trigger.h"
#include "battle/fixed_arrow.h"
#include "battle/game_manager.h"
#include "battle/radial.h"
#include "battle/screen_size.h"
#include "data/player_settings.h"
#include "data/roster.h"
#include "hud/ui_manager.h"
#include "platform/animator.h"
#include "platform/camera.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/scene.h"
#include "platform/widgets.h"
#include "scenes/battle_dialogue.h"
#include "scenes/battle_end_parts.h"
#include "scenes/battle_preparation.h"
#include "scenes/battle_templates.h"
#include "scenes/lane_geometry.h"
#include "scenes/scene_kit.h"

namespace bd::scenes {

namespace {

using layout::Picture;
using layout::Widget;

// Shows the hit effect's sprite while its state plays (called by the effect's animation events);
// with reduced motion the burst never shows.
class ImpactFlash : public Behaviour {
public:
    void Awake() override {
        still_ = settings::ReducedMotion();
        BindOperation("ShowImpact", [this] { Show(true); });
        BindOperation("HideImpact", [this] { Show(false); });
    }

private:
    void Show(bool on) {
        if (auto* sprite = gameObject().GetComponent<SpriteRenderer>()) sprite->enabled = on && !still_;
    }
    bool still_ = false;
};

// Keeps the health bar's icons where the two colours of the bar meet, but never past its ends:
// near full or no health the pair stops where its outer icon reaches the bar's end, so that
// neither icon slides off the bar over a character.
class IconsFollowBar : public Behaviour {
public:
    Ref<Slider> bar;
    float width = 0;
    void Update() override {
        if (!bar) return;
        float left = 0, right = 0;  // how far the icons reach either side of the meeting point
        Reach(gameObject(), 0, left, right);
        const float x = (bar->NormalizedValue() - 0.5f) * width;
        const float lo = -width / 2 + left, hi = width / 2 - right;
        gameObject().rect.anchoredPosition.x = lo <= hi ? std::clamp(x, lo, hi) : (lo + hi) / 2;
    }

private:
    static void Reach(const GameObject& g, float at, float& left, float& right) {
        for (size_t i = 0; i < g.ChildCount(); ++i) {
            const GameObject* c = g.Child(i);
            if (!c) continue;
            const float x = at + c->rect.anchoredPosition.x, half = c->rect.sizeDelta.x / 2;
            left = std::max(left, half - x);
            right = std::max(right, x + half);
            Reach(*c, x, left, right);
        }
    }
};

constexpr unsigned kBackdrop = 0x0e0b1c;  // the dimming behind panels, as the loading panel's

// A panel over the play field: the object itself spans the screen and dims it (it takes no clicks
// of its own), its first child is the panel's box with its picture, drawn over the dimming; what
// goes on the panel is laid out from the screen's centre, where the box sits.
GameObject& DimmedPanel(const char* name, GameObject& canvas, const char* picture, Vec2 boxSize, Vec2 boxAt = {0, 0}) {
    GameObject& panel = GameObject::Create(name, &canvas, false);
    panel.rect.anchorMin = {0, 0};
    panel.rect.anchorMax = {1, 1};
    panel.rect.sizeDelta = {0, 0};
    auto& dim = panel.AddComponent<Image>();
    dim.color = Color::Hex(kBackdrop, 0.6f);
    dim.raycastTarget = false;
    GameObject& box = GameObject::Create(std::string(name) + "Box", &panel);
    box.rect.anchorMin = box.rect.anchorMax = {0.5f, 0.5f};
    box.rect.anchoredPosition = boxAt;
    box.rect.sizeDelta = boxSize;
    auto& image = box.AddComponent<Image>();
    image.sprite = picture;
    image.placeholder = Color::Hex(0x2a2050);
    image.raycastTarget = false;
    return panel;
}


void Label(GameObject& parent, const char* text, int size) { layout::Label(parent, text, size, 0xfff6e8); }

Template CountDownImage(const char* picture, Vec2 pixels) {
    Template t;
    t.name = picture;
    t.build = [=](GameObject& root) {
        // Below the middle of the stage, where the girlfriend stands in the weeks she is in, and
        // a little smaller than the pictures: between her feet and the lane pads.
        root.rect.anchorMin = root.rect.anchorMax = {0.5f, 0.5f};
        root.rect.anchoredPosition = {0, -150};
        root.rect.sizeDelta = {pixels.x * 0.62f, pixels.y * 0.62f};
        auto& image = root.AddComponent<Image>();
        image.sprite = picture;
        image.placeholder = Color::Hex(0xffd23f);  // the picture shows in its own colours
        image.raycastTarget = false;
    };
    return t;
}

std::shared_ptr<const AnimatorController> FixedArrowLooks(int lane, bool shapes) {
    const std::string name = kLaneNames[lane];
    std::string title = name;
    title[0] = static_cast<char>(title[0] - 'a' + 'A');
    auto c = std::make_shared<AnimatorController>();
    c->name = "fixed-arrow-" + name;
    c->parameters = {"isConfirmed", "isSelected"};
    c->defaultState = "idle";
    c->states.push_back({"idle", 1.0, true, {LanePicture("fixed-arrow-" + name + "-idle", shapes)}, {}});
    c->states.push_back({"confirmed", 0.15, false, {LanePicture("fixed-arrow-" + name + "-confirmed", shapes)},
                         {{0.15, title + "ConfirmedToFalse"}}});
    c->states.push_back({"pressed", 0.15, false, {LanePicture("fixed-arrow-" + name + "-pressed", shapes)},
                         {{0.15, title + "SelectedToFalse"}}});
    c->transitions.push_back({"", "confirmed", {{"isConfirmed", true}}, false});
    c->transitions.push_back({"", "pressed", {{"isSelected", true}}, false});
    c->transitions.push_back({"confirmed", "idle", {}, true});
    c->transitions.push_back({"pressed", "idle", {}, true});
    return c;
}

std::shared_ptr<const AnimatorController> ImpactLooks(int lane) {
    auto c = std::make_shared<AnimatorController>();
    c->name = std::string("note-impact-") + kLaneNames[lane];
    c->defaultState = "none";
    c->states.push_back({"none", 1.0, true, {}, {}});
    c->states.push_back({"note impact", 0.2, false, {std::string("note-impact-") + kLaneNames[lane]},
                         {{0.0, "ShowImpact"}, {0.2, "HideImpact"}}});
    c->transitions.push_back({"note impact", "none", {}, true});
    return c;
}

constexpr unsigned kLaneColours[4] = {0xff4fa3, 0x33b6ff, 0xffd23f, 0x3ee08f};

// One fixed arrow with its rating zones, hidden until the count-down ends.
GameObject& FixedArrowObject(int lane, const LaneGeometry& g) {
    const float s = g.laneScale;
    GameObject& fixed = GameObject::Create(std::string("FixedArrow-") + kLaneNames[lane], nullptr, false);
    auto& sprite = fixed.AddComponent<SpriteRenderer>();
    sprite.sprite = LanePicture(std::string("fixed-arrow-") + kLaneNames[lane] + "-idle", settings::LaneShapes());
    sprite.placeholder = Color::Hex(0x8a8aa0);  // the picture shows in its own colours
    sprite.sortingLayer = 5;
    fixed.AddComponent<BoxCollider2D>().size = {0.5f, g.FixedArrowHeight() / s};
    fixed.AddComponent<Animator>().controller = FixedArrowLooks(lane, settings::LaneShapes());
    auto& fa = fixed.AddComponent<FixedArrow>();

    GameObject& impact = GameObject::Create("NoteImpact", &fixed);
    auto& flash = impact.AddComponent<SpriteRenderer>();
    flash.sprite = std::string("note-impact-") + kLaneNames[lane];
    flash.size = {1.5f, 1.5f};
    flash.color = Color{1, 1, 1, 0.8f};  // the lane's own hit picture, a little see-through
    flash.placeholder = Color::Hex(kLaneColours[lane]);
    flash.sortingLayer = 7;
    flash.enabled = false;
    impact.AddComponent<ImpactFlash>();
    fa.fxAnim = &impact.AddComponent<Animator>();
    fa.fxAnim->controller = ImpactLooks(lane);

    // Zones in the order an arrow meets them, so that two entered in one frame tell in that order.
    for (const RatingZone& z : g.Zones()) {
        GameObject& zone = GameObject::Create(std::string("Zone-") + z.degree, &fixed);
        zone.SetLocalPosition({0, (z.bottom + z.top) / 2 / s, 0});
        zone.AddComponent<BoxCollider2D>().size = {0.5f, (z.top - z.bottom) / s};
        auto& trigger = zone.AddComponent<ComplimentTrigger>();
        trigger.degree = z.degree;
        trigger.fa = &fa;
    }
    return fixed;
}

// The roster's weeks, position i holding week i; a week that cannot be played here (a broken
// record, or a template this scene does not have) keeps its place, empty.
std::vector<Week> WeekList() {
    std::vector<Week> weeks;
    for (const RosterWeek& r : Roster::Current().Weeks()) {
        std::vector<std::string> unknown;
        if (r.week) unknown = ResolveTemplates(*r.week, "Weeks/" + r.recordName, [](std::string_view t) { return Templates::Has(t); });
        for (const std::string& e : unknown) Log::Error("week list: " + e);
        if (r.week && unknown.empty()) {
            weeks.push_back(*r.week);
        } else {
            Week empty;
            empty.weekID = r.number;
            weeks.push_back(std::move(empty));
        }
    }
    return weeks;
}

void Build() {
    Camera& cam = layout::MainCamera();

    LaneGeometry g;
    g.screenTop = cam.ViewportToWorldPoint({1, 1, 0}).y;
    g.yIndex = 2.0f;  // the fixed arrows clear a banner across the top of the screen
    g.laneScale = ScreenSize::GetScreenToWorldWidth() * 0.125f;
    RegisterBattleTemplates(g);

    GameObject& backgroundParent = GameObject::Create("Background");
    // A darker band behind the four lanes, over the stage and the girlfriend but under the
    // characters and the arrows: busy stage parts behind the lanes (crowds, banners, the
    // girlfriend in the arrows' path) do not fight the arrows for the eye.
    GameObject& laneBackdrop = GameObject::Create("LaneBackdrop");
    laneBackdrop.SetLocalPosition({0, 0, 0});
    auto& band = laneBackdrop.AddComponent<SpriteRenderer>();
    band.sprite = "lane-backdrop";
    band.size = {9.7f, 10.0f};  // from left of the left lane to right of the right one, full height
    band.color = Color{1, 1, 1, 0.8f};
    band.placeholder = Color::Hex(0x0e0b1c, 0.3f);
    band.sortingLayer = -4;
    GameObject& gfParent = GameObject::Create("Girlfriend");
    GameObject& player2Parent = GameObject::Create("Player2");
    GameObject& player1Parent = GameObject::Create("Player1");

    // The HUD.
    GameObject& canvas = GameObject::Create("HUD");
    canvas.AddComponent<Canvas>();
    constexpr float kLaneX[4] = {400, 560, 720, 880};
    GameObject* markers[4];
    for (int lane = 0; lane < 4; ++lane)
        markers[lane] = &Widget((std::string("LaneMarker-") + kLaneNames[lane]).c_str(), &canvas, {0, 0},
                                {kLaneX[lane], 576}, {10, 10});

    constexpr float kBarWidth = 600;
    // The health bar, its faces and the score line lie under the play field: the arrows rising
    // through the lanes pass over them, never behind them.
    GameObject& underField = GameObject::Create("HUDUnderPlayField");
    underField.AddComponent<Canvas>().underPlayField = true;
    GameObject& barHolder = Widget("ScoreBarHolder", &underField, {0.5f, 0}, {0, 200}, {kBarWidth, 44}, false);
    Picture(barHolder, "health-bar", 0x17102e).raycastTarget = false;
    GameObject& barObject = Widget("ScoreBar", &barHolder, {0.5f, 0.5f}, {0, 0}, {kBarWidth - 8, 36});
    auto& bar = barObject.AddComponent<Slider>();
    bar.minValue = 0;
    bar.maxValue = 200;
    bar.SetValue(100);
    bar.backgroundSprite = "health-bar-fill";   // the player's share
    bar.fillSprite = "health-bar-opponent";     // the damage, from the left
    bar.backgroundColor = Color::Hex(0x3ee08f);
    bar.fillColor = Color::Hex(0xff4f6a);
    GameObject& icons = Widget("Icons", &barHolder, {0.5f, 0.5f}, {0, 0}, {0, 0});
    auto& follow = icons.AddComponent<IconsFollowBar>();
    follow.bar = &bar;
    follow.width = kBarWidth - 8;
    GameObject& player1IconParent = Widget("Player1IconParent", &icons, {0.5f, 0.5f}, {0, 0}, {0, 0});
    GameObject& player2IconParent = Widget("Player2IconParent", &icons, {0.5f, 0.5f}, {0, 0}, {0, 0});
    // The points so far and the streak of hits since the last miss, just above the bar (below the
    // girlfriend where she stands) and hidden with it.
    // It has a backing of its own, so that it reads over any stage (the practice room's mirror
    // frame runs behind it), at a size that reads on a phone.
    Picture(Widget("ScoreLineBacking", &barHolder, {0.5f, 0.5f}, {0, 64}, {440, 48}), "panel-score", 0x17102e)
        .raycastTarget = false;
    GameObject& scoreLineObject = Widget("ScoreLine", &barHolder, {0.5f, 0.5f}, {0, 64}, {420, 40});
    auto& scoreLine = scoreLineObject.AddComponent<Text>();
    scoreLine.fontSize = 28;
    scoreLine.bold = true;
    scoreLine.color = Color::Hex(0xf4f1ff);
    scoreLine.outline = Color::Hex(0x101018);
    scoreLine.raycastTarget = false;

    GameObject& controls = Widget("ControlsHolder", &canvas, {0, 0}, {0, 0}, {0, 0}, false);
    controls.rect.anchorMax = {1, 1};
    GameObject* laneButtons[4];
    const bool shapes = settings::LaneShapes();
    // Split between the thumbs or together in the middle: the player's choice, else by the
    // screen's shape (settings page, "LaneButtons").
    const bool split = settings::LaneButtonsSplit(Screen::aspect);
    for (int lane = 0; lane < 4; ++lane) {
        GameObject& b = Widget((std::string(kLaneNames[lane]) + "Button").c_str(), &controls, {0, 0},
                               {LaneButtonX(lane, split), 85}, {150, 150});
        Picture(b, LanePicture(std::string("button-lane-") + kLaneNames[lane], shapes), kLaneColours[lane], 0.8f);
        b.AddComponent<Button>().actions = {kLaneNames[lane]};
        laneButtons[lane] = &b;
    }

    GameObject& startPanel = Widget("StartPanel", &canvas, {0.5f, 0.5f}, {0, 0}, {640, 300});
    Picture(startPanel, "panel-start", 0x2a2050);
    GameObject& startButton = Widget(kStartButton, &startPanel, {0.5f, 0.5f}, {0, -60}, {320, 104});
    Picture(startButton, "button-primary", 0x3ee08f);
    auto& start = startButton.AddComponent<Button>();
    start.actions = {"submit"};
    Label(startButton, "Start", 40);

    // The result's box sits low enough for its top edge to stay clear of the banner across the top
    // (64 px), whichever layout shows and whether or not the banner is up.
    GameObject& gameOverPanel = DimmedPanel("GameOverPanel", canvas, "panel-result", {1200, 620}, {0, -24});
    GameObject& gameOverBox = *gameOverPanel.FindChild("GameOverPanelBox");
    // Inside the panel's frame whichever way it has turned: the rays and sparkles stay within a circle.
    GameObject& radialObject = Widget("Radial", &gameOverBox, {0.5f, 0.5f}, {0, 0}, {600, 600});
    Picture(radialObject, "result-decoration", 0xffd23f, 0.35f).raycastTarget = false;
    radialObject.AddComponent<radial>();

    GameObject& outOfHealthPanel = DimmedPanel("OutOfHealthPanel", canvas, "panel-out-of-health", {680, 460});
    GameObject& outOfHealthTextObject = Widget("OutOfHealthText", &outOfHealthPanel, {0.5f, 0.5f}, {0, 0}, {600, 80});
    auto& outOfHealthText = outOfHealthTextObject.AddComponent<Text>();
    outOfHealthText.fontSize = 40;

    GameObject& pausePanel = DimmedPanel("PausePanel", canvas, "panel-pause", {620, 480});
    // While it shows, the panel takes every tap and key: the lane buttons and keys under it do nothing.
    pausePanel.AddComponent<ModalPanel>();
    GameObject& resume = Widget(kResumeButton, &pausePanel, {0.5f, 0.5f}, {-150, -40}, {112, 112});
    Picture(resume, "button-resume", 0x3ee08f);
    auto& resumeButton = resume.AddComponent<Button>();
    // The pause key resumes (the panel is over the pause button), and so does Enter: it is the
    // panel's default button.
    resumeButton.actions = {"pause", "submit"};
    // Restart and menu: bound with the battle's end parts (AddBattleEndParts).
    for (auto [name, picture, x] : {std::tuple{"RestartButton", "button-restart", 0.0f},
                                    std::tuple{"MenuButton", "button-home", 150.0f}}) {
        GameObject& b = Widget(name, &pausePanel, {0.5f, 0.5f}, {x, -40}, {112, 112});
        Picture(b, picture, 0xffb21f);
        b.AddComponent<Button>().interactable = false;
    }

    // The pause button belongs to the playing HUD: shown with the lane buttons at the end of the
    // count-down and hidden with them when the player runs out of health or the song ends, so a
    // pause can never unfreeze a battle that the revive count-down or the result panel holds.
    GameObject& pauseObject = Widget(kPauseButton, &controls, {0, 1}, {70, -130}, {100, 100});
    Picture(pauseObject, "button-pause", 0x33b6ff);
    auto& pauseButton = pauseObject.AddComponent<Button>();
    pauseButton.actions = {"pause"};

    // The note spawner and its fixed arrows.
    GameObject& spawnerObject = GameObject::Create("ArrowController");
    auto& spawner = spawnerObject.AddComponent<ArrowController>();
    spawner.YIndex = g.yIndex;
    spawner.leftArrow = markers[0];
    spawner.downArrow = markers[1];
    spawner.upArrow = markers[2];
    spawner.rightArrow = markers[3];
    for (int lane = 0; lane < 4; ++lane) {
        spawner.arrows.push_back(*Templates::Find(std::string("arrow-") + kLaneNames[lane]));
        spawner.controls.emplace_back(&FixedArrowObject(lane, g));
    }

    // The HUD controller.
    GameObject& uiObject = GameObject::Create("UiManager");
    auto& ui = uiObject.AddComponent<UiManager>();
    ui.controlsHolder = &controls;
    ui.gameOverPanel = &gameOverPanel;
    ui.scoreBarHolder = &barHolder;
    ui.scoreBar = &bar;
    ui.outOfHealthPanel = &outOfHealthPanel;
    ui.outOfHealthText = &outOfHealthText;
    ui.readyImg = CountDownImage("countdown-ready", {864, 194});
    ui.setImg = CountDownImage("countdown-set", {554, 215});
    ui.goImg = CountDownImage("countdown-go", {499, 226});
    ui.radial = &radialObject;
    ui.pausePanel = &pausePanel;
    // The first-play hints: over everything of the battle but the loading panel; a tap anywhere
    // (or Enter, or the pause key) dismisses the one shown.
    GameObject& hintPanel = DimmedPanel("HintPanel", canvas, "panel-hint", {760, 330}, {0, 40});
    hintPanel.AddComponent<ModalPanel>();
    auto& hintButton = hintPanel.AddComponent<Button>();
    hintButton.actions = {"submit", "pause"};
    hintButton.onClick.push_back([] {
        if (UiManager* u = UiManager::instance.Get()) u->DismissHint();
    });
    GameObject& hintBox = *hintPanel.FindChild("HintPanelBox");
    Text& hintTitle = layout::Words(Widget("HintTitle", &hintBox, {0.5f, 1}, {0, -52}, {560, 56}), "", 44, 0xfff6e8);
    hintTitle.lettering = true;
    ui.hintTitle = &hintTitle;
    ui.hintText = &layout::Words(Widget("HintText", &hintBox, {0.5f, 0.5f}, {0, -36}, {680, 190}), "", 24, 0xfff6e8);
    ui.hintPanel = &hintPanel;
    ui.countDownParent = &canvas;
    ui.fixedArrows = spawner.controls;
    ui.missImg = *Templates::Find("rating-miss");
    ui.scoreLine = &scoreLine;
    // The dialogue before the songs of the dialogue weeks; it shows the start panel when it is over.
    AddBattleDialogue(canvas, ui, startPanel);
    // The result, out-of-health and loading panels' contents; binds the pause panel's restart and menu.
    AddBattleEndParts(canvas, ui);
    // Over a battle played back from its replay: nothing here is the player's to play or to win.
    // Top right, over everything (the result panel too): clear of the fixed arrows across the top,
    // the pause button on the left and the result's box below.
    GameObject& badge = Widget(kReplayBadge, &canvas, {1, 1}, {-140, -42}, {210, 58}, false);
    Picture(badge, "button-pink", 0xff6fb5).raycastTarget = false;
    {
        GameObject& word = Widget("ReplayBadgeText", &badge, {0.5f, 0.5f}, {0, 0}, {210, 58});
        auto& t = word.AddComponent<Text>();
        t.text = "Replay";
        t.fontSize = 34;
        t.bold = true;
        t.color = Color::Hex(0x101018);
        t.raycastTarget = false;
    }
    ui.replayBadge = &badge;
    AddBattleAds();

    // The battle controller.
    GameObject& gmObject = GameObject::Create("GameManager");
    auto& gm = gmObject.AddComponent<GameManager>();
    gm.player1IconParent = &player1IconParent;
    gm.backgroundParent = &backgroundParent;
    gm.gfParent = &gfParent;
    gm.player1Parent = &player1Parent;
    gm.player2Parent = &player2Parent;
    gm.player2IconParent = &player2IconParent;
    gm.icons2Parent = &player2IconParent;
    gm.weeks = WeekList();
    for (const char* degree : {"sick", "good", "combo", "bad"})
        gm.compliments.push_back(*Templates::Find(std::string("rating-") + degree));

    // Bindings: what the scene's controls call.
    using Lane = void (GameManager::*)();
    const Lane presses[4] = {&GameManager::BtnLeftPressed, &GameManager::BtnDownPressed, &GameManager::BtnUpPressed,
                             &GameManager::BtnRightPressed};
    const Lane releases[4] = {&GameManager::BtnLeftUp, &GameManager::BtnDownUp, &GameManager::BtnUpUp,
                              &GameManager::BtnRightUp};
    for (int lane = 0; lane < 4; ++lane) {
        auto& b = *laneButtons[lane]->GetComponent<Button>();
        b.onPress.push_back([p = presses[lane]] {
            if (GameManager* m = GameManager::instance.Get()) (m->*p)();
        });
        b.onRelease.push_back([r = releases[lane]] {
            if (GameManager* m = GameManager::instance.Get()) (m->*r)();
        });
    }
    start.onClick.push_back([panel = Ref<GameObject>(&startPanel)] {
        if (UiManager::instance && panel) UiManager::instance->StartGame(*panel);
    });
    pauseButton.onClick.push_back([] {
        if (UiManager::instance) UiManager::instance->PauseBtnClicked();
    });
    resumeButton.onClick.push_back([] {
        if (UiManager::instance) UiManager::instance->ResumeBtnClicked();
    });
}

}  // namespace

void RegisterBattleScene() { SceneManager::Register({kBattleScene, Build, PrepareBattle, BattlePictures, BattleFiles}); }

}  // namespace bd::scenes
