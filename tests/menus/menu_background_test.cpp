// The backdrops' decorative arrows sit beside what each screen draws, never partly behind a
// button, a panel or a text: on every page and pop-up of the menu, and on the title, no widget
// drawn over the backdrop overlaps a decoration the art manifest lists for the backdrop.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "menu_fixture.h"
#include "menus/splash.h"
#include "platform/json_mapper.h"
#include "platform/scene.h"
#include "platform/resources.h"
#include "platform/widgets.h"
#include "scenes/main_menu_scene.h"
#include "scenes/main_menu_settings.h"
#include "scenes/scene_kit.h"
#include "scenes/splash_scene.h"
#include "scenes/survivors.h"

namespace bd::test {
namespace {

struct ManifestPicture {
    std::string name;
    std::vector<std::vector<float>> decorations;  // [x, y, width, height], y down from the top
};
struct Manifest {
    std::vector<ManifestPicture> pictures;
};

}  // namespace
}  // namespace bd::test

template <>
struct bd::json::Fields<bd::test::ManifestPicture> {
    static constexpr auto list = std::tuple{json::Key("name", &bd::test::ManifestPicture::name),
                                            json::Key("decorations", &bd::test::ManifestPicture::decorations)};
};
template <>
struct bd::json::Fields<bd::test::Manifest> {
    static constexpr auto list = std::tuple{json::Key("pictures", &bd::test::Manifest::pictures)};
};

namespace bd::test {
namespace {

// The decorations of a backdrop in reference pixels (y up): the picture is stretched over the
// whole reference resolution.
std::vector<Rect> Decorations(const std::string& backdrop) {
    const auto text = Resources::LoadText("art/pictures.json");
    if (!text) return {};
    json::Parser parser;
    json::Context cx{"art/pictures.json"};
    Manifest manifest;
    if (!json::Map(parser, *text, manifest, cx)) return {};
    std::vector<Rect> out;
    for (const ManifestPicture& p : manifest.pictures) {
        if (p.name != backdrop) continue;
        for (const auto& d : p.decorations)
            if (d.size() == 4) out.push_back({d[0], Canvas::kReferenceResolution.y - d[1] - d[3], d[2], d[3]});
    }
    return out;
}

bool Drawn(const GameObject& g) {
    if (const Image* image = g.GetComponent<Image>())
        return image->enabled && (!image->sprite.empty() || image->color.a > 0);
    if (const Text* text = g.GetComponent<Text>()) return text->enabled && !text->text.empty();
    return g.GetComponent<Slider>() != nullptr;
}

// Every shown widget drawn over the background: not the background itself, not what covers the
// whole screen (pages, dimmed pop-up canvases), and not the free-play list's entries, which show
// only inside the list (the list's own box stands for them).
void CollectDrawn(const GameObject& g, std::vector<const GameObject*>& out) {
    if (!g.ActiveSelf() || g.name == "Background" || g.name == "Backdrop") return;
    const Rect r = WidgetRect(g);
    const bool wholeScreen = r.w >= Canvas::kReferenceResolution.x && r.h >= Canvas::kReferenceResolution.y;
    if (Drawn(g) && !wholeScreen && g.GetComponent<Canvas>() == nullptr) out.push_back(&g);
    if (g.GetComponent<ScrollRect>()) return;
    for (size_t i = 0; i < g.ChildCount(); ++i) CollectDrawn(*g.Child(i), out);
}

// Every widget drawn on the screen now, against the backdrop's decorations.
void ExpectClear(const std::vector<Rect>& decorations, const std::string& screen) {
    std::vector<const GameObject*> drawn;
    for (const auto& root : Engine::Get().Roots()) CollectDrawn(*root, drawn);
    EXPECT_FALSE(drawn.empty()) << screen;
    for (const GameObject* g : drawn) {
        const Rect r = WidgetRect(*g);
        for (const Rect& d : decorations)
            EXPECT_FALSE(r.Overlaps(d)) << screen << ": \"" << g->name << "\" (" << r.x << ", " << r.y << ", " << r.w
                                        << " x " << r.h << ") covers the arrow at (" << d.x << ", " << d.y << ")";
    }
}

class MenuBackground : public MenuTest {};

TEST_F(MenuBackground, ItsArrowsShowBesideEveryPagesWidgetsNeverBehindThem) {
    const std::vector<Rect> decorations = Decorations("menu-background");
    ASSERT_GE(decorations.size(), 4u) << "the manifest lists the background's arrows";
    OpenMenu(AdMode::Fill);
    // The banner is part of what must stay clear.
    ASSERT_TRUE(RunUntil([] { return Shown("AdBanner"); }, 600)) << "the SDK starts and the banner shows";

    auto show = [](const std::string& name, bool on) {
        for (const auto& root : Engine::Get().Roots())
            if (root->name == name) root->SetActive(on);
    };
    struct Page {
        std::string name;
        std::function<void()> open;
        std::string shows;  // an object the page shows
    };
    const std::vector<Page> pages = {
        {"main page", [] {}, scenes::kPlayButton},
        {"story page", [this] { OpenStoryPage(); }, scenes::kStartWeekButton},
        {"a locked week", [this] { Click(scenes::kNextWeekButton); }, scenes::kWatchAdButton},
        {"out of coins", [this] { Click(scenes::kUnlockButton); }, scenes::kOutOfCoinsCloseButton},
        {"free play", [this, show] {
             show(scenes::kOutOfCoinsPanel, false);
             Click(scenes::kStoryBackButton);
             OpenFreePlayPage();
         },
         scenes::kFreePlayList},
        {"settings", [this] {
             Click(scenes::kFreePlayBackButton);
             Click(scenes::kSettingsButton);
         },
         scenes::kCalibrateButton},
        {"calibration", [this] { Click(scenes::kCalibrateButton); }, scenes::kTapButton},
        {"message", [this, show] {
             Key("pause");
             L().messageText->text = "That battle could not be played:\nthe reason";
             show(scenes::kMessagePanel, true);
         },
         scenes::kMessageCloseButton},
        {"loading", [show] {
             show(scenes::kMessagePanel, false);
             show(scenes::kLoadingPanel, true);
         },
         "LoadingBox"},
    };
    for (const Page& page : pages) {
        page.open();
        Frame();
        ASSERT_TRUE(Shown(page.shows)) << page.name;
        ExpectClear(decorations, page.name);
    }
}

TEST_F(MenuBackground, TheTitlesArrowsShowBesideItsLogoPromptAndProgress) {
    const std::vector<Rect> decorations = Decorations("title-background");
    ASSERT_GE(decorations.size(), 4u) << "the manifest lists the title's arrows";
    scenes::RegisterSplashScene();
    scenes::CreateSurvivors();
    SceneManager::LoadScene(scenes::kSplashScene);
    Frame();
    ExpectClear(decorations, "title");
    // As the menu loads: the progress under the prompt.
    Splash* splash = Find("Splash")->GetComponent<Splash>();
    ASSERT_TRUE(splash && splash->loadingTxt);
    splash->loadingTxt->text = "Loading 100%";
    splash->loadingTxt->Owner()->SetActive(true);
    Frame();
    ExpectClear(decorations, "title, loading");
}

}  // namespace
}  // namespace bd::test
