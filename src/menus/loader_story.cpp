// The story-mode page: browsing weeks and difficulties, buying a locked week with coins, and
// starting the shown week.
#include <string>

#include "data/game_data.h"
#include "data/progress_keys.h"
#include "data/roster.h"
#include "data/week.h"
#include "menus/loader.h"
#include "menus/menu_calls.h"
#include "platform/log.h"
#include "platform/store.h"

namespace bd {

namespace {

int ChildCount(const Ref<GameObject>& holder) { return holder ? static_cast<int>(holder->ChildCount()) : 0; }

void SetChildActive(const Ref<GameObject>& holder, int index, bool active) {
    if (!holder || index < 0 || index >= static_cast<int>(holder->ChildCount())) return;
    holder->Child(static_cast<size_t>(index))->SetActive(active);
}

void SetActive(const Ref<GameObject>& g, bool active) {
    if (g) g->SetActive(active);
}

}  // namespace

void Loader::ShowWeek(int week, bool show) {
    SetChildActive(titlesHolder, week, show);
    SetChildActive(tracksHolder, week, show);
}

void Loader::Next() {
    PlaySound("Cancel-Menu");
    ShowWeek(GameData::weekID, false);
    const int weeks = ChildCount(tracksHolder);
    if (++GameData::weekID >= weeks) GameData::weekID = 0;
    Log::Info(std::to_string(GameData::weekID));
    CheckUnlockedWeek();
    ShowWeek(GameData::weekID, true);
    WriteBestScore(GameData::weekID);
}

void Loader::Previous() {
    PlaySound("Cancel-Menu");
    ShowWeek(GameData::weekID, false);
    const int weeks = ChildCount(tracksHolder);
    if (--GameData::weekID < 0) GameData::weekID = weeks - 1;
    Log::Info(std::to_string(GameData::weekID));
    CheckUnlockedWeek();
    ShowWeek(GameData::weekID, true);
    // The entry keeps the best-score text it last had.
}

void Loader::CheckUnlockedWeek() {
    if (progress::IsWeekUnlocked(Store::Instance(), GameData::weekID)) {
        SetActive(startBtn, true);
        SetActive(unlockBtn, false);
        SetActive(watchAdBtn, false);
        SetActive(lockBadge, false);
        return;
    }
    SetActive(startBtn, false);
    SetActive(unlockBtn, true);
    SetActive(watchAdBtn, true);
    SetActive(lockBadge, true);
    if (lockPrice) {
        const int w = GameData::weekID;
        lockPrice->text = w >= 0 && static_cast<size_t>(w) < weekCoinsWorth.size() ? std::to_string(weekCoinsWorth[static_cast<size_t>(w)]) : "?";
    }
    GameObject* caption = unlockBtn && unlockBtn->ChildCount() > 0 ? unlockBtn->Child(0) : nullptr;
    Text* text = caption ? caption->GetComponent<Text>() : nullptr;
    const int week = GameData::weekID;
    if (week < 0 || static_cast<size_t>(week) >= weekCoinsWorth.size()) {
        // A week without a price cannot be bought: say so instead of showing a made-up one.
        Log::Error("week " + std::to_string(week) + " has no price in weekCoinsWorth");
        if (text) text->text = "Locked";
        return;
    }
    if (text) text->text = "Unlock " + std::to_string(weekCoinsWorth[static_cast<size_t>(week)]);
}

void Loader::UnlockWeek() {
    Store& store = Store::Instance();
    const int week = GameData::weekID;
    if (week < 0 || static_cast<size_t>(week) >= weekCoinsWorth.size()) {
        Log::Error("week " + std::to_string(week) + " has no price in weekCoinsWorth: it cannot be bought");
        return;
    }
    const std::int32_t price = weekCoinsWorth[static_cast<size_t>(week)];
    // A balance equal to the price is enough. The check, the subtraction and the week's flag are
    // one step of the store: another game on the same save cannot spend the same coins in
    // between, and a kill leaves the coins and the week as they were or both changed.
    const progress::Purchase bought = progress::BuyWeek(store, week, price);
    if (bought == progress::Purchase::TooFewCoins) {
        OutOfCoins();
        return;
    }
    if (bought == progress::Purchase::NotSaved) return;  // logged; the page stays as it was
    CountCoins(AnimateText(price));
    SetActive(startBtn, true);
    SetActive(unlockBtn, false);
    SetActive(watchAdBtn, false);
}

Routine Loader::AnimateText(int weekWorth) {
    // From the balance before the purchase down to the new one, one coin a frame.
    int shown = Store::Instance().GetInt(progress::kCoins) + weekWorth;
    for (int i = 0; i < weekWorth; ++i) {
        --shown;
        if (coins) coins->text = std::to_string(shown);
        co_await NextFrame{};
    }
    ShowStoredCoins();
}

void Loader::CountCoins(Routine count) {
    StopRoutine(coinCount_);
    coinCount_ = StartRoutine(std::move(count));
}

void Loader::ShowStoredCoins() {
    if (coins) coins->text = std::to_string(Store::Instance().GetInt(progress::kCoins));
}

void Loader::Right() {
    PlaySound("Cancel-Menu");
    SetChildActive(difficultiesHolder, difficultyID, false);
    Log::Info(std::to_string(difficultyID));
    if (++difficultyID >= ChildCount(difficultiesHolder)) difficultyID = 0;
    SetChildActive(difficultiesHolder, difficultyID, true);
}

void Loader::Left() {
    PlaySound("Cancel-Menu");
    SetChildActive(difficultiesHolder, difficultyID, false);
    Log::Info(std::to_string(difficultyID));
    if (--difficultyID < 0) difficultyID = ChildCount(difficultiesHolder) - 1;
    SetChildActive(difficultiesHolder, difficultyID, true);
}

// A week started at a song number it does not have (the pause panel's menu button keeps the
// number of the week left) starts at its first song instead.
void Loader::StartAtASongTheWeekHas() {
    const int week = GameData::weekID;
    if (GameData::songID == 0) return;
    if (week < 0 || static_cast<size_t>(week) >= weeksNames.size()) return;
    const bd::Week* record = menus::WeekRecord(weeksNames[static_cast<size_t>(week)]);
    if (!record) return;  // the battle reports a week it cannot play
    const int songs = static_cast<int>(record->songs.size());
    if (GameData::songID >= 0 && GameData::songID < songs) return;
    Log::Info("week " + std::to_string(week) + " has no song " + std::to_string(GameData::songID) +
              ": starting at its first song");
    GameData::songID = 0;
}

void Loader::StartStroyMode(bool adsWatched) {
    PlaySound("Cancel-Menu");
    PlaySound("Confirm-Menu");
    GameData::gameMode = std::string(kStoryMode);
    Log::Info(std::to_string(difficultyID));
    switch (difficultyID) {
        case 0: GameData::gameDiffucltie = std::string(kEasy); break;
        case 1: GameData::gameDiffucltie = std::string(kNormal); break;
        case 2: GameData::gameDiffucltie = std::string(kHard); break;
        default: break;
    }
    Log::Info(std::string(adsWatched ? "True" : "False") + "Loader script");
    GameData::AdsWatched = adsWatched;
    if (!adsWatched) ShowInterstitial();
    StartAtASongTheWeekHas();
    StartRoutine(LoadPrototype());
}

void Loader::Week(int weekID) {
    ShowInterstitial();
    PlaySound("Confirm-Menu");
    GameData::gameMode = std::string(kStoryMode);
    GameData::weekID = weekID;
    StartAtASongTheWeekHas();
    StartRoutine(LoadPrototype());
}

void Loader::OutOfCoins() { SetActive(outOfCoinsPanel, true); }

}  // namespace bd
