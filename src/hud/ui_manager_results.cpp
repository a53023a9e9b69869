// The result panel's buttons (next song, home, try again), the pause panel's restart and menu
// buttons, and the four-times claim of the battle's coins through a rewarded video.
#include <algorithm>
#include <charconv>
#include <limits>
#include <string>
#include <system_error>
#include <vector>

#include "ads/interstitial_ad_manager.h"
#include "ads/rewarded_video_ad_manager.h"
#include "audio/audio_manager.h"
#include "hud/battle_link.h"
#include "data/game_data.h"
#include "data/progress_keys.h"
#include "hud/ui_manager.h"
#include "platform/freeze.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/scene.h"
#include "platform/store.h"

namespace bd {

namespace {

constexpr const char* kBattleScene = "Prototype";
constexpr const char* kMenuScene = "MainMenu";

// A scene the game has not got yet (the menus arrive later): the button only says so, and the
// panel it sits on stays as it was.
bool SceneThere(const std::string& name) {
    if (SceneManager::Has(name)) return true;
    Log::Warn("scene " + name + " is not there yet: staying on this panel");
    return false;
}

// Stops both song tracks and every routine of the battle controller (count-down, song's end,
// result).
void StopBattle() {
    if (BattleLink* battle = BattleLink::current.Get()) battle->StopBattle();
}

// The pause panel's restart and menu leave the pause: the next scene's waits must run.
void Unfreeze() { Freeze::Release(FreezeHolder::Pause); }

}  // namespace

void UiManager::NextSong() {
    BattleLink* battle = BattleLink::current.Get();
    const bool more = battle && battle->HasNextSong();
    const std::string target = more ? kBattleScene : kMenuScene;
    if (!SceneThere(target)) return;
    StartRoutine(LoadScene(target));
}

void UiManager::MainMenu() {
    if (!SceneThere(kMenuScene)) return;
    GameData::weekID = 0;
    GameData::songID = 0;
    StartRoutine(LoadScene(kMenuScene));
}

void UiManager::ReplaySong() {
    // Step back only over the step this result took: a lost battle never advanced the song
    // number, and the week's first song must not become song -1.
    if (!lose && GameData::gameMode == kStoryMode && GameData::weekID >= 4 && resultAdvancedSong) {
        --GameData::songID;
        resultAdvancedSong = false;
    }
    StartRoutine(LoadScene(kBattleScene));
}

void UiManager::RestartBtnClicked() {
    ShowInterstitial();
    PlaySound("Cancel-Menu");
    StopBattle();
    SceneManager::LoadScene(kBattleScene);
    Unfreeze();
}

void UiManager::MenuBtnClicked() {
    if (!SceneThere(kMenuScene)) return;
    ShowInterstitial();
    PlaySound("Cancel-Menu");
    StartRoutine(LoadScene(kMenuScene));
    StopBattle();
    Unfreeze();
}

void UiManager::Claim() {
    RewardedVideoAdManager* ads = RewardedVideoAdManager::Instance.Get();
    if (!ads) {
        Log::Warn("claim: there is no rewarded-video manager");
        return;
    }
    ads->ShowRewardedVideoAd([self = Ref<UiManager>(this)](bool finished) {
        if (self) self->ClaimX4WatchAds(finished);
    });
}

void UiManager::WatchAgain() {
    if (loading_) return;
    BattleLink* battle = BattleLink::current.Get();
    if (!battle || !battle->ReadyWatchAgain()) {
        Log::Warn("watch again: there is no replay of this battle");
        return;
    }
    StartRoutine(LoadScene("Prototype"));
}

void UiManager::ArrangeResultButtons() {
    constexpr float kGap = 24;
    std::vector<GameObject*> shown;
    float width = 0;
    for (const Ref<GameObject>* b : {&watchAgain, &toHome, &tryAgain, &toNextSong, &claimBtn}) {
        if (!*b || !(*b)->ActiveSelf()) continue;
        shown.push_back(b->Get());
        width += shown.back()->rect.sizeDelta.x;
    }
    if (shown.empty()) return;
    float x = -(width + kGap * static_cast<float>(shown.size() - 1)) / 2;
    for (GameObject* b : shown) {
        b->rect.anchoredPosition.x = x + b->rect.sizeDelta.x / 2;
        x += b->rect.sizeDelta.x + kGap;
    }
}

void UiManager::ClaimX4WatchAds(bool finished) {
    if (claimBtn) claimBtn->SetActive(false);
    ArrangeResultButtons();
    // The reward paid by the result is the one the panel shows.
    const std::string shown = coins ? coins->text : std::string();
    int reward = 0;
    const auto [end, ec] = std::from_chars(shown.data(), shown.data() + shown.size(), reward);
    if (ec != std::errc() || end != shown.data() + shown.size()) {
        Log::Error("claim: the coins text \"" + shown + "\" is not a number; nothing is paid");
        return;
    }
    if (!finished) return;
    Log::Info("Claimed Finished");
    const std::int64_t wide = 3LL * reward;
    const auto extra = static_cast<std::int32_t>(
        std::clamp<std::int64_t>(wide, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
    progress::AddCoins(Store::Instance(), extra);
    GameData::coins += extra;
    StartRoutine(AnimateText(extra));
}

Routine UiManager::AnimateText(int coinReward) {
    int shown = Random::Range(0, 50);
    if (coins) coins->text = std::to_string(shown);
    co_await NextFrame{};
    for (;;) {
        const int next = shown + 1;
        if (next > coinReward) {
            if (coins) coins->text = std::to_string(coinReward);
            Log::Info("Reward: " + std::to_string(coinReward));
            co_return;
        }
        shown = next + Random::Range(0, 50);
        if (coins) coins->text = std::to_string(shown);
        co_await NextFrame{};
    }
}

}  // namespace bd
