/*
 * Keeps a health-bar icon's picture in step with the score bar, which Start takes from the
 * UiManager; without a bar or an Image, Update leaves the picture alone.
 */
#include "battle/icon_sprites_manager.h"

#include <cstdio>

#include "hud/ui_manager.h"
#include "platform/log.h"

namespace bd {

void IconSpritesManager::Start() {
    if (UiManager::instance) slider = UiManager::instance->scoreBar;
    icon = gameObject().GetComponent<Image>();
    if (icon) icon->sprite = winingIcon;
    char line[64];
    std::snprintf(line, sizeof line, "%g", slider ? static_cast<double>(slider->Value()) : 0.0);
    Log::Debug(line);
}

void IconSpritesManager::Update() {
    if (!slider || !icon) return;
    const float v = slider->Value();
    // The icons read the bar from opposite ends: at 150 the player's is losing and the opponent's
    // winning, at 100 both are winning.
    const bool losing = isBoyfriend ? v >= 140 : v <= 60;
    const std::string& want = losing ? losingIcon : winingIcon;
    if (icon->sprite != want) icon->sprite = want;
}

}  // namespace bd
