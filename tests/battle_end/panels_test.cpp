// Where the battle's panels sit and what they cover, painted as a player sees them: pause, revive
// and result panels dim the play field (arrows included) behind their box; the result's box
// stays under the banner strip in both layouts and its buttons stay centred; the health bar's
// icons stay on the bar; the arrows left after a give-up go.
#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "battle/arrow_controller.h"
#include "battle_end_fixture.h"
#include "platform/sdl/letterbox.h"
#include "platform/sdl/painter.h"
#include "platform/sdl/text_renderer.h"
#include "platform/widgets.h"

namespace bd::test {
namespace {

struct Rgb {
    int r = 0, g = 0, b = 0;
};

bool Near(Rgb a, Rgb b, int tol = 3) {
    return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}

Rgb Hex(unsigned c) { return {static_cast<int>(c >> 16 & 0xff), static_cast<int>(c >> 8 & 0xff), static_cast<int>(c & 0xff)}; }

// `top` at `alpha` over `below`.
Rgb Over(Rgb below, Rgb top, float alpha) {
    auto mix = [&](int b, int t) { return static_cast<int>(b + (t - b) * alpha + 0.5f); };
    return {mix(below.r, top.r), mix(below.g, top.g), mix(below.b, top.b)};
}

// The window face's painter drawing the scene into a 1280 x 720 software surface (no display).
class Snapshot {
public:
    Snapshot() {
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer_ = SDL_CreateSoftwareRenderer(surface_);
        text_ = std::make_unique<TextRenderer>(renderer_);
        painter_ = std::make_unique<Painter>(renderer_, *text_);
        box_ = Letterbox::Fit(1280, 720);
    }
    ~Snapshot() {
        painter_.reset();
        text_.reset();
        SDL_DestroyRenderer(renderer_);
        SDL_FreeSurface(surface_);
    }
    void Paint() {
        painter_->DrawFrame(box_);
        text_->EndFrame();
        pixels_.assign(1280u * 720u, 0);
        SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels_.data(), 1280 * 4);
    }
    // The pixel at a reference point (origin bottom-left, y up).
    Rgb At(float x, float y) const {
        const std::uint32_t p = pixels_.at(static_cast<size_t>(719 - static_cast<int>(y)) * 1280 + static_cast<size_t>(x));
        return Hex(p & 0xffffff);
    }

private:
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<TextRenderer> text_;
    std::unique_ptr<Painter> painter_;
    Letterbox box_;
    std::vector<std::uint32_t> pixels_;
};

using Panels = BattleEndTest;

constexpr unsigned kProbe = 0x40e0ff;    // a flat world sprite standing in for an arrow
constexpr unsigned kBackdrop = 0x0e0b1c; // the panels' dimming, at 0.6
constexpr unsigned kBox = 0x2a2050;      // a panel box's colour while its picture is missing
constexpr float kBannerBottom = 720 - 64;

TEST_F(Panels, PauseReviveAndResultPanelsDimThePlayFieldAndDrawTheirBoxOverIt) {
    enum class Open { Pause, OutOfHealth, GiveUp };
    struct Case {
        const char* panel;
        Open open;
    };
    const Case cases[] = {{"PausePanel", Open::Pause}, {"OutOfHealthPanel", Open::OutOfHealth},
                          {"GameOverPanel", Open::GiveUp}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.panel);
        FreshRun(AdMode::NoFill);  // no banner strip over the top of the screen
        StartStory(1, 0);
        // An arrow-like sprite beside every panel's box, at the left edge of the screen.
        GameObject& probe = GameObject::Create("Probe");
        probe.SetLocalPosition({(20 - 640) / 72.0f, (400 - 360) / 72.0f, 0});
        auto& sprite = probe.AddComponent<SpriteRenderer>();
        sprite.color = Color::Hex(kProbe);
        sprite.size = {0.5f, 0.5f};
        sprite.sortingLayer = 100;
        Snapshot shot;
        shot.Paint();
        ASSERT_TRUE(Near(shot.At(20, 400), Hex(kProbe))) << "the probe shows while nothing covers it";

        if (c.open == Open::Pause) {
            Ui().PauseBtnClicked();
            Frame();
        } else {
            RunOutOfHealth();
            Frames(2);
            if (c.open == Open::GiveUp) {
                Ui().GameOver();
                RunToResult();
            }
        }
        GameObject* panel = Engine::Get().Find(c.panel);
        ASSERT_TRUE(panel && panel->ActiveInHierarchy());
        GameObject* box = panel->FindChild(std::string(c.panel) + "Box");
        ASSERT_TRUE(box);
        const Rect r = WidgetRect(*box);
        ASSERT_FALSE(r.Contains({20, 400})) << "the probe stands beside the box";
        shot.Paint();
        const Rgb dimmed = Over(Hex(kProbe), Hex(kBackdrop), 0.6f);
        const Rgb seen = shot.At(20, 400);
        EXPECT_TRUE(Near(seen, dimmed)) << "the play field is dimmed behind the panel: rgb(" << seen.r << "," << seen.g
                                        << "," << seen.b << ")";
        EXPECT_TRUE(Near(shot.At(r.x + 15, r.y + 15), Hex(kBox))) << "the box itself is not dimmed";
    }
}

TEST_F(Panels, TheResultBoxAndItsBannerStayUnderTheBannerStripWonOrLost) {
    for (bool lose : {false, true}) {
        SCOPED_TRACE(lose ? "lost" : "won");
        FreshRun(AdMode::Fill);
        StartStory(1, 2);  // the week's last song: the won layout shows home and "You Win !"
        if (lose) {
            RunOutOfHealth();
            Frames(2);
            Ui().GameOver();
        }
        RunToResult();
        const GameObject* box = Ui().gameOverPanel->FindChild("GameOverPanelBox");
        ASSERT_TRUE(box);
        const Rect r = WidgetRect(*box);
        EXPECT_LE(r.y + r.h, kBannerBottom);
        const Ref<GameObject>& banner = lose ? Ui().youLose : Ui().youWin;
        ASSERT_TRUE(Shown(banner));
        const Rect b = WidgetRect(*banner);
        EXPECT_LE(b.y + b.h, r.y + r.h) << "the banner picture is inside the box";
        // The title text reads as a sub-title under the banner picture, not a heading over it.
        const Rect t = WidgetRect(*Ui().gameOverText->Owner());
        EXPECT_LE(t.y + t.h, b.y);
    }
}

// The shown buttons of the result's row, left to right: centred on the panel, not overlapping.
void ExpectCentredRow(UiManager& ui, size_t count) {
    std::vector<Rect> shown;
    for (const Ref<GameObject>* b : {&ui.watchAgain, &ui.toHome, &ui.tryAgain, &ui.toNextSong, &ui.claimBtn})
        if (*b && (*b)->ActiveInHierarchy()) shown.push_back(WidgetRect(**b));
    ASSERT_EQ(shown.size(), count);
    std::sort(shown.begin(), shown.end(), [](const Rect& a, const Rect& b) { return a.x < b.x; });
    const float left = shown.front().x, right = shown.back().x + shown.back().w;
    EXPECT_NEAR((left + right) / 2, 640, 0.5f);
    for (size_t i = 1; i < shown.size(); ++i) EXPECT_GT(shown[i].x, shown[i - 1].x + shown[i - 1].w);
}

TEST_F(Panels, TheResultButtonsAreCentredInEveryLayoutAndAgainOnceTheClaimHasGone) {
    struct Case {
        const char* layout;
        int week, song;
        bool lose;
        size_t buttons;  // with the claim and "Watch again"
    };
    for (const Case& c : {Case{"lost: home, try again", 1, 0, true, 4}, Case{"won: next song", 1, 0, false, 3},
                          Case{"won, last song: home", 1, 2, false, 3}}) {
        SCOPED_TRACE(c.layout);
        FreshRun(AdMode::Fill);
        StartStory(c.week, c.song);
        if (c.lose) {
            RunOutOfHealth();
            Frames(2);
            Ui().GameOver();
        }
        RunToResult();
        ExpectCentredRow(Ui(), c.buttons);
        Ui().ClaimX4WatchAds(false);
        ExpectCentredRow(Ui(), c.buttons - 1);
    }
}

TEST_F(Panels, TheHealthBarsIconsStayOnTheBarAtAnyHealth) {
    FreshRun(AdMode::Fill);
    StartStory(1, 0);
    const Rect bar = WidgetRect(*Ui().scoreBarHolder);
    // Between the ends the icons ride where the two colours meet.
    Ui().scoreBar->SetValue(100);
    Frame();
    const Rect p1 = WidgetRect(*Gm().player1Icon), p2 = WidgetRect(*Gm().player2Icon);
    EXPECT_NEAR((p2.x + p2.w + p1.x) / 2, bar.x + bar.w / 2, 6);
    for (float health : {0.0f, 20.0f, 100.0f, 180.0f, 200.0f}) {
        Ui().scoreBar->SetValue(health);
        Frame();
        for (const Ref<GameObject>& icon : {Gm().player1Icon, Gm().player2Icon}) {
            ASSERT_TRUE(icon);
            const Rect r = WidgetRect(*icon);
            EXPECT_GE(r.x, bar.x) << "health " << health << ": " << icon->name;
            EXPECT_LE(r.x + r.w, bar.x + bar.w) << "health " << health << ": " << icon->name;
        }
        if (health >= 200) break;  // out of health: the HUD hides
    }
}

TEST_F(Panels, ArrowsStillOnTheirWayWhenThePlayerGivesUpGoWithTheHudAndCountNothing) {
    FreshRun(AdMode::NoFill);
    StartStory(1, 0);
    // Arrows are on their way up 0.5 s into the song (the first note is at 1.8 s).
    ASSERT_TRUE(RunUntil([&] { return Gm().SongTime() >= 0.5; }));
    auto arrowsShown = [] {
        int n = 0;
        for (const auto& r : Engine::Get().Roots())
            if (r->tag == "Arrow" && r->GetComponent<SpriteRenderer>()->enabled) ++n;
        return n;
    };
    ASSERT_GT(arrowsShown(), 0);
    RunOutOfHealth();
    Frames(2);
    const int misses = GameData::miss;
    Ui().GameOver();
    Frame();
    EXPECT_EQ(arrowsShown(), 0) << "the arrows go when the player gives up";
    RunToResult();
    EXPECT_EQ(arrowsShown(), 0);
    EXPECT_EQ(GameData::miss, misses) << "hiding them charges no miss";
    for (const Ref<GameObject>& fixed : ArrowController::instance->controls)
        EXPECT_FALSE(fixed->ActiveInHierarchy() && fixed->GetComponent<SpriteRenderer>()->enabled);
}

TEST_F(Panels, TheFixedArrowsGoWithTheHudWhenTheSongEnds) {
    FreshRun(AdMode::NoFill);
    StartStory(1, 0);
    RunToResult();
    for (const Ref<GameObject>& fixed : ArrowController::instance->controls)
        EXPECT_FALSE(fixed->ActiveInHierarchy() && fixed->GetComponent<SpriteRenderer>()->enabled);
    EXPECT_FALSE(Shown(Ui().controlsHolder));
    EXPECT_FALSE(Shown(Ui().scoreBarHolder));
}

}  // namespace
}  // namespace bd::test
