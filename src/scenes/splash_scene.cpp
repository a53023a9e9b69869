#include "scenes/splash_scene.h"

#include <memory>
#include <string>
#include <vector>

#include "data/player_settings.h"
#include "menus/splash.h"
#include "platform/animator.h"
#include "platform/camera.h"
#include "platform/input.h"
#include "platform/scene.h"
#include "platform/widgets.h"
#include "scenes/scene_kit.h"

namespace bd::scenes {

using namespace layout;

namespace {

// "title-tap-to-start-" on a touch screen, else "title-press-to-start-".
std::string PromptPictures() { return TouchScreen() ? "title-tap-to-start-" : "title-press-to-start-"; }

// Pulses between the first two frames until "EnterPressed", then flashes the other two (with
// reduced motion it holds the third instead of flashing).
std::shared_ptr<const AnimatorController> PressToStartLooks() {
    auto c = std::make_shared<AnimatorController>();
    const std::string p = PromptPictures();
    c->name = "press-to-start";
    c->parameters = {"EnterPressed"};
    c->defaultState = "idle";
    c->states.push_back({"idle", 1.2, true, {p + "0", p + "1"}, {}});
    if (settings::ReducedMotion())
        c->states.push_back({"pressed", 0.24, true, {p + "2", p + "2"}, {}});
    else
        c->states.push_back({"pressed", 0.24, true, {p + "2", p + "3"}, {}});
    c->transitions.push_back({"idle", "pressed", {{"EnterPressed", true}}, false});
    return c;
}

void Build() {
    layout::MainCamera();

    GameObject& canvas = GameObject::Create("TitleCanvas");
    canvas.AddComponent<Canvas>();
    Picture(FullScreen("Backdrop", &canvas), "title-background", 0x2a2050).raycastTarget = false;
    Picture(Widget("Logo", &canvas, {0.5f, 0.5f}, {0, 110}, {738, 396}), "logo", 0xffd23f).raycastTarget = false;
    GameObject& press = Widget(kPressToStart, &canvas, {0.5f, 0.5f}, {0, -175}, {832, 110});
    Picture(press, PromptPictures() + "0", 0xfff3a8).raycastTarget = false;
    auto& pressAnim = press.AddComponent<Animator>();
    pressAnim.controller = PressToStartLooks();

    // A tap anywhere on the title starts; so do Enter and Space.
    GameObject& start = FullScreen(kTitleStartButton, &canvas);
    start.AddComponent<Image>().color = Color::Clear();
    auto& startButton = start.AddComponent<Button>();
    startButton.actions = {"submit"};
    startButton.pressedColor = Color::White();

    GameObject& loadingObject = Widget(kTitleLoadingText, &canvas, {0.5f, 0}, {0, 110}, {600, 44}, false);
    auto& loadingText = loadingObject.AddComponent<Text>();
    loadingText.text = "";  // written once the load has begun
    loadingText.fontSize = 30;
    loadingText.bold = true;
    loadingText.color = Color::Hex(0xf6eedc);
    loadingText.raycastTarget = false;
    GameObject& sliderObject = Widget("TitleLoadingSlider", &loadingObject, {0.5f, 0.5f}, {0, -46}, {600, 28});
    auto& slider = sliderObject.AddComponent<Slider>();
    slider.backgroundSprite = "slider-track";
    slider.fillSprite = "slider-fill";

    GameObject& splashObject = GameObject::Create("Splash");
    auto& splash = splashObject.AddComponent<Splash>();
    splash.pressEnter = &pressAnim;
    splash.loadingTxt = &loadingText;
    splash.slider = &slider;
    startButton.onClick.push_back([s = Ref<Splash>(&splash)] {
        if (s) s->MainMenu();
    });
}

// The pictures the title shows; the window face rasterizes them as the scene loads.
std::vector<std::string> TitlePictures() {
    return {"title-background", "logo", "title-press-to-start-*", "title-tap-to-start-*", "slider-*"};
}

}  // namespace

void RegisterSplashScene() { SceneManager::Register({kSplashScene, Build, {}, TitlePictures}); }

}  // namespace bd::scenes
