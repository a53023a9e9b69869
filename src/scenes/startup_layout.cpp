/*
 * Creates objects placed by one anchor or stretched over their parent, and adds a picture or a
 * caption to them. Label builds on FullScreen, so its text follows the parent's size.
 */
#include "scenes/startup_layout.h"

namespace bd::scenes::layout {

GameObject& Widget(const std::string& name, GameObject* parent, Vec2 anchor, Vec2 position, Vec2 size,
                   bool active) {
    GameObject& g = GameObject::Create(name, parent, active);
    g.rect.anchorMin = g.rect.anchorMax = anchor;
    g.rect.anchoredPosition = position;
    g.rect.sizeDelta = size;
    return g;
}

GameObject& FullScreen(const std::string& name, GameObject* parent, bool active) {
    GameObject& g = GameObject::Create(name, parent, active);
    g.rect.anchorMin = {0, 0};
    g.rect.anchorMax = {1, 1};
    g.rect.sizeDelta = {0, 0};
    return g;
}

// Leaves the image's colour at its default and sets just the sprite and the fallback colour. Adds
// a new Image on each call, so call it once per object.
Image& Picture(GameObject& g, const std::string& sprite, unsigned placeholder) {
    auto& image = g.AddComponent<Image>();
    image.sprite = sprite;
    image.placeholder = Color::Hex(placeholder);
    return image;
}

Text& Label(GameObject& parent, const std::string& text, int size, unsigned colour) {
    GameObject& l = FullScreen("Label", &parent);
    auto& t = l.AddComponent<Text>();
    t.text = text;
    t.fontSize = size;
    t.color = Color::Hex(colour);
    t.bold = true;
    t.raycastTarget = false;
    return t;
}

}  // namespace bd::scenes::layout
