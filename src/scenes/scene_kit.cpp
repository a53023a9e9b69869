/*
 * Creates GameObjects, sets their rects and adds widget components, handing each result back by
 * reference so that the caller can adjust it further. Centred goes through Widget and Label
 * through FullScreen, while Picture and Words only add a component to an object that is already
 * placed. LoadingPanel puts these together into a progress box and then lays the hidden part from
 * LoadingFailurePart over it. The helpers keep no state between calls, and what they return is
 * usable only while the created objects exist.
 */
#include "scenes/scene_kit.h"

namespace bd::scenes::layout {

Camera& MainCamera() {
    GameObject& camObject = GameObject::Create("Main Camera");
    camObject.tag = "MainCamera";
    camObject.SetLocalPosition({0, 0, -10});
    auto& cam = camObject.AddComponent<Camera>();
    cam.orthographicSize = 5;
    cam.background = Color::Hex(0x1a1a2e);
    return cam;
}

GameObject& Widget(const std::string& name, GameObject* parent, Vec2 anchor, Vec2 position, Vec2 size,
                   bool active) {
    GameObject& g = GameObject::Create(name, parent, active);
    // With both anchors on one point, sizeDelta is the widget's own size; with spread anchors, as
    // in FullScreen, it is added to the parent's size.
    g.rect.anchorMin = g.rect.anchorMax = anchor;
    g.rect.anchoredPosition = position;
    g.rect.sizeDelta = size;
    return g;
}

GameObject& Centred(const std::string& name, GameObject& parent, Vec2 position, Vec2 size, bool active) {
    return Widget(name, &parent, {0.5f, 0.5f}, position, size, active);
}

ScrollRect& ScrollList(GameObject& viewport, const std::string& contentName) {
    auto& scroll = viewport.AddComponent<ScrollRect>();
    GameObject& content = GameObject::Create(contentName, &viewport);
    // The anchors span the viewport's top edge and the pivot lies on it, so the width follows the
    // viewport and added height extends downwards. No height is set here.
    content.rect.anchorMin = {0, 1};
    content.rect.anchorMax = {1, 1};
    content.rect.pivot = {0.5f, 1};
    scroll.content = &content;
    return scroll;
}

GameObject& FullScreen(const std::string& name, GameObject* parent, bool active) {
    GameObject& g = GameObject::Create(name, parent, active);
    g.rect.anchorMin = {0, 0};
    g.rect.anchorMax = {1, 1};
    g.rect.sizeDelta = {0, 0};
    return g;
}

Button& KeyButton(const std::string& name, GameObject& parent, std::vector<std::string> actions) {
    GameObject& g = GameObject::Create(name, &parent);
    g.rect.sizeDelta = {0, 0};
    auto& b = g.AddComponent<Button>();
    b.actions = std::move(actions);
    return b;
}

Image& Picture(GameObject& g, const std::string& sprite, unsigned placeholder, float alpha) {
    auto& image = g.AddComponent<Image>();
    image.sprite = sprite;
    // A named sprite is tinted white to keep its own colours, and only alpha changes it. Without a
    // name the placeholder is the colour itself: LoadingPanel's "" with 0x0e0b1c and 0.85 gives a
    // dark box that lets a little of the scene through.
    image.color = sprite.empty() ? Color::Hex(placeholder, alpha) : Color{1, 1, 1, alpha};
    image.placeholder = Color::Hex(placeholder);
    return image;
}

Text& Words(GameObject& g, std::string text, int size, unsigned colour, Text::Align align) {
    auto& t = g.AddComponent<Text>();
    t.text = std::move(text);
    t.fontSize = size;
    t.color = Color::Hex(colour);
    t.align = align;
    t.raycastTarget = false;
    return t;
}

Text& Label(GameObject& parent, const std::string& text, int size, unsigned colour) {
    // Fills the parent first and is then shrunk by 32 across and 10 down: on a button of 228 by 80
    // the caption gets 196 by 70.
    GameObject& l = FullScreen("Label", &parent);
    auto& t = l.AddComponent<Text>();
    t.text = text;
    t.fontSize = size;
    t.color = Color::Hex(colour);
    t.lettering = true;
    t.raycastTarget = false;
    // clear of a button's rounded ends and rim
    l.rect.sizeDelta = {-32, -10};
    return t;
}

namespace {

// A loading panel's answer to a failed load, laid over its progress box (hidden): a little taller
// than the box, so that its finger-sized buttons sit clear of the frame.
loading::LoadingFailure LoadingFailurePart(GameObject& panel, const std::string& plainPanel) {
    constexpr unsigned kInk = 0x101018, kPaper = 0xf4f1ff;
    loading::LoadingFailure failure;
    GameObject& part = Centred(loading::kLoadingFailed, panel, {0, 0}, {720, 304}, false);
    // A plain panel over the loading picture (its arrows would cross the words).
    Picture(part, plainPanel, 0x2a2050).raycastTarget = false;
    failure.part = &part;
    Words(Centred("LoadingFailedTitle", part, {0, 100}, {640, 48}), "Loading failed", 34, kPaper).lettering = true;
    // Left empty here; the pointer in `failure` lets the reason be written when a load fails.
    failure.reason = &Words(Centred("LoadingFailedReason", part, {0, 34}, {660, 64}), "", 20, kPaper);
    const std::pair<const char*, const char*> buttons[] = {{loading::kLoadingRetryButton, "Try again"},
                                                           {loading::kLoadingBackButton, "Back"}};
    // Retry is on the left, Back on the right. At 220 wide and 130 off the centre, their inner
    // edges lie at -20 and 20, a gap of 40. No click handler is attached here.
    for (int i = 0; i < 2; ++i) {
        GameObject& b = Centred(buttons[i].first, part, {i == 0 ? -130.0f : 130.0f, -82}, {220, 96});
        Picture(b, i == 0 ? "button-primary" : "button-secondary", i == 0 ? 0x3ee08f : 0x8a74e8);
        Button& button = b.AddComponent<Button>();
        (i == 0 ? failure.retry : failure.back) = &button;
        Label(b, buttons[i].second, 30, kInk);
    }
    return failure;
}

}  // namespace

LoadingWidgets LoadingPanel(GameObject& panel, const std::string& plainPanel) {
    // Keeps its raycastTarget, unlike the pictures laid over it, so that the panel's button has an
    // area to be hit.
    Picture(panel, "", 0x0e0b1c, 0.85f);
    // Takes the clicks meant for what it covers: nothing under it is used while a scene loads.
    panel.AddComponent<Button>();
    GameObject& box = Centred("LoadingBox", panel, {0, 0}, {720, 240});
    Picture(box, "panel-loading", 0x2a2050).raycastTarget = false;
    GameObject& bar = Centred("LoadingSlider", box, {0, -70}, {600, 30});
    auto& slider = bar.AddComponent<Slider>();
    slider.minValue = 0;
    slider.maxValue = 1;
    slider.backgroundSprite = "slider-track";
    slider.fillSprite = "slider-fill";
    // Below the picture's arrows.
    Text& text = Words(Centred("LoadingText", box, {0, -12}, {640, 56}), "Loading 0%", 38, 0xf4f1ff);
    // Built after the box, as it has to lie over it. Call this once for each panel, since every
    // call adds a new set of components and children.
    return {slider, text, LoadingFailurePart(panel, plainPanel)};
}

}  // namespace bd::scenes::layout
