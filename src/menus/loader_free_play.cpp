// The free-play list: the songs of the open weeks become playable, each with its best free-play
// score; choosing one starts a free-play battle of it.
#include <algorithm>
#include <string>

#include "data/game_data.h"
#include "data/progress_keys.h"
#include "data/roster.h"
#include "data/run_setup.h"
#include "data/week.h"
#include "menus/loader.h"
#include "menus/menu_calls.h"
#include "menus/my_songs_list.h"
#include "platform/log.h"
#include "platform/store.h"

namespace bd {

namespace {

// The entry's lock mark: child 1, then child 0, then child 0.
GameObject* LockMark(GameObject& entry) {
    // A missing level ends the walk with null, so an entry built without a lock mark is left alone
    // by the caller.
    GameObject* g = entry.ChildCount() > 1 ? entry.Child(1) : nullptr;
    for (int i = 0; i < 2 && g; ++i) g = g->ChildCount() > 0 ? g->Child(0) : nullptr;
    return g;
}

}  // namespace

// This pass only opens entries and never locks one: songs of locked weeks keep the state they
// already have. It runs each time the free-play page is shown, which also brings the best scores
// up to date after a battle.
void Loader::SetFreePlayPanel() {
    if (!freePlaySongs) return;
    Store& store = Store::Instance();
    for (size_t a = 0; a < weeksNames.size(); ++a) {
        // The position in weeksNames doubles as the week number, so its order must match the
        // numbers the store's unlock flags use.
        if (!progress::IsWeekUnlocked(store, static_cast<std::int32_t>(a))) continue;
        const bd::Week* record = menus::WeekRecord(weeksNames[a]);
        if (!record) {
            // One broken or missing record closes only its own week's songs.
            Log::Error("free play: week " + std::to_string(a) + " (\"" + weeksNames[a] +
                       "\") names no readable week record; its songs stay locked");
            continue;
        }
        const std::vector<std::string>& songs = record->songs;
        for (const auto& child : freePlaySongs->Children()) {
            GameObject& entry = *child;
            // The match is on the exact object name, so an entry named differently from its song
            // stays as it was. The same name also forms the score key below.
            if (std::find(songs.begin(), songs.end(), entry.name) == songs.end()) continue;
            if (Button* b = entry.GetComponent<Button>()) b->interactable = true;
            if (GameObject* lock = LockMark(entry)) lock->SetActive(false);
            if (GameObject* tap = entry.FindChild("LockedTap")) tap->SetActive(false);
            GameObject* scoreObject = entry.ChildCount() > 0 ? entry.Child(0) : nullptr;
            if (Text* text = scoreObject ? scoreObject->GetComponent<Text>() : nullptr)
                text->text = HighScoreText(store.GetInt(progress::SongScoreKey(entry.name)));
        }
    }
    if (mySongs) mySongs->Refresh();
}

void Loader::MySongBattle(const std::string& songName, const std::string& difficulty) {
    ShowInterstitial();
    // The run state is filled before the load starts, because the battle scene takes its song and
    // difficulty from there.
    FillMySongRun(songName, difficulty);
    PlaySound("Confirm-Menu");
    StartRoutine(LoadPrototype());
}

// Builds the message from the first week whose record lists the song. Song "tin-cup-rally" found
// at position 2 with price 500 gives "Tin Cup Rally opens with Week 2." and an unlock price of 500
// coins, when the title passed in is "Tin Cup Rally".
void Loader::ShowLockedSong(const std::string& song, const std::string& title) {
    std::string text = title + " is not open yet.";
    for (size_t a = 0; a < weeksNames.size(); ++a) {
        const bd::Week* record = menus::WeekRecord(weeksNames[a]);
        // A week with no readable record is skipped; if no week lists the song, the plain "is not
        // open yet" text stands.
        if (!record || std::find(record->songs.begin(), record->songs.end(), song) == record->songs.end()) continue;
        const std::string week = "Week " + std::to_string(a);
        const std::int32_t price = a < weekCoinsWorth.size() ? weekCoinsWorth[a] : 0;
        text = title + " opens with " + week + ".\nUnlock " + week + " in story mode for " + std::to_string(price) +
               " coins, or win the week before it.";
        break;
    }
    PlaySound("Cancel-Menu");
    if (messageText) messageText->text = text;
    if (messagePanel) messagePanel->SetActive(true);
}

void Loader::FreePlayBattle(const std::string& song) {
    ShowInterstitial();
    FillFreePlayRun(song);
    PlaySound("Confirm-Menu");
    StartRoutine(LoadPrototype());
}

}  // namespace bd
