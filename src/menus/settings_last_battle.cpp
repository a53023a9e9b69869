// The settings page's "last battle" row: the offset the last battle's hits ask for, offered when
// they were more than 10 ms early or late on average.
#include "menus/last_battle_offset.h"
#include "menus/settings_page.h"
#include "platform/audio.h"
#include "platform/log.h"

#include <cmath>

namespace bd {

void SettingsPage::ShowLastBattleOffer() {
    const int current = static_cast<int>(std::lround(Audio::PlayerOffset() * 1000));
    const LastBattleOffer offer = OfferFromLastBattle(NewestReplay(ReplayFolder()), current);
    if (lastBattleCaption) lastBattleCaption->text = offer.caption;
    if (lastBattleButton) lastBattleButton->interactable = offer.offered;
}

void SettingsPage::UseLastBattleOffset() {
    const int current = static_cast<int>(std::lround(Audio::PlayerOffset() * 1000));
    const LastBattleOffer offer = OfferFromLastBattle(NewestReplay(ReplayFolder()), current);
    if (!offer.offered) return;
    Log::Info("settings: audio offset " + std::to_string(current) + " ms -> " + std::to_string(offer.offsetMs) +
              " ms from the last battle's mean");
    SetOffset(offer.offsetMs);
    ShowLastBattleOffer();
}

}  // namespace bd
