#pragma once
// The menu scene's controller: the coin balance, the main page and its story-mode and free-play
// pages, the load of the battle scene behind the loading panel, buying and starting story weeks,
// the free-play list, and coins and play-once weeks paid with rewarded videos. One .cpp per
// concern: loader.cpp (creation, first display, pages), loader_loading.cpp (the battle's load),
// loader_story.cpp (weeks, difficulty, unlocking), loader_free_play.cpp (the free-play list),
// loader_coins.cpp (rewarded videos).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "loading/scene_loading.h"
#include "menus/my_songs_list.h"
#include "platform/object.h"
#include "platform/routine.h"
#include "platform/scene.h"
#include "platform/widgets.h"

namespace bd {

class Loader : public Behaviour {
public:
    // The one live menu controller; empty once its scene is gone.
    static inline Ref<Loader> instance;

    // Scene objects and widgets, set by the menu scene.
    Ref<GameObject> loadingPanel;
    Ref<Slider> slider;         // the loading panel's progress (0..1)
    Ref<Text> loadingTxt;
    loading::LoadingFailure loadingFailure;  // the loading panel's answer to a failed load
    Ref<GameObject> contentPanel;    // the main page
    Ref<GameObject> storyModePanel;  // the story-mode page
    Ref<GameObject> freePlayPanel;   // the free-play page
    Ref<Text> coins;                 // the coin balance
    // One child per week, in week order: the week's title entry; child 1 of an entry carries
    // the rich text of the week's best score.
    Ref<GameObject> titlesHolder;
    // One child per week, in week order: the week's track list. Its child count is the number
    // of weeks the page shows.
    Ref<GameObject> tracksHolder;
    // One child per difficulty (easy, normal, hard); only the selected one is shown.
    Ref<GameObject> difficultiesHolder;
    // The selected difficulty's place among those children; kept for the whole run.
    static inline int difficultyID = 0;
    std::vector<std::int32_t> weekCoinsWorth;  // the coin price of each week, by week number
    Ref<GameObject> startBtn;
    Ref<GameObject> unlockBtn;  // child 0 carries the rich text of its caption
    Ref<GameObject> watchAdBtn;
    Ref<GameObject> lockBadge;  // on the week panel while the week shown is locked
    Ref<Text> lockPrice;        // the badge's price
    Ref<GameObject> outOfCoinsPanel;
    // One child per song entry, each named exactly as its song: a button, child 0 the best-score
    // text, child 1 -> child 0 -> child 0 the lock mark.
    Ref<GameObject> freePlaySongs;
    Ref<MySongsList> mySongs;  // "My songs" after the built-in entries, read afresh with them
    std::vector<std::string> weeksNames;  // week record names in week order ("week0", ...)
    // Says why the battle the player came back from could not be played (GameData::battleError).
    Ref<GameObject> messagePanel;
    Ref<Text> messageText;

    void Awake() override;
    void Start() override;
    void Update() override;

    // Main page (loader.cpp).
    void Prototype();
    void StoryModeClicked();
    void FreePlayClicked();
    void BackToMenu();
    void Close(GameObject& panel);
    // The load of "Prototype" behind the loading panel (loader_loading.cpp).
    Routine LoadPrototype();

    // Story mode (loader_story.cpp).
    void Next();
    void Previous();
    void Right();
    void Left();
    void UnlockWeek();
    void StartStroyMode(bool adsWatched);
    void Week(int weekID);
    void CheckUnlockedWeek();
    void OutOfCoins();
    Routine AnimateText(int weekWorth);

    // Free play (loader_free_play.cpp).
    // A tap on a locked free-play song: the message panel says which week opens it and its price.
    void ShowLockedSong(const std::string& song, const std::string& title);
    void FreePlayBattle(const std::string& song);
    // A free-play battle of one of the player's imported songs ("my:<name>") at `difficulty`.
    void MySongBattle(const std::string& songName, const std::string& difficulty);

    // Coins and play-once weeks from rewarded videos (loader_coins.cpp).
    void WatchAds();
    void GetCoinsByWatchAd(bool finished);
    Routine AnimateText2();
    void WatchRewardAd();
    void TryOneTime(bool finished);
    void TestReward();
    void TestRewardCallBack(bool nothing);
    // Shown on the message panel when a video was asked for and none can be shown.
    static constexpr std::string_view kNoVideoMessage = "No video available right now";

    // True once a load of the battle has begun (a second start changes nothing).
    bool Loading() const { return loading_; }

private:
    void SetFreePlayPanel();
    // Starts a count of the coin box; one still running stops, so two never write over each other.
    void CountCoins(Routine count);
    // The last step of every count: the box shows the stored balance.
    void ShowStoredCoins();
    void SayNoVideo();
    // A story week keeps the run state's song number when it has that song, else starts at 0.
    void StartAtASongTheWeekHas();
    Routine ShowPageAfter(Ref<GameObject> page, bool freePlay);
    void ShowWeek(int week, bool show);
    void WriteBestScore(int week);
    // Shows, once in the run, that progress cannot be kept and why (on the message panel).
    void TellIfProgressIsNotKept();

    std::shared_ptr<AsyncOperation> async;  // the running scene load
    bool loading_ = false;
    RoutineHandle coinCount_;  // the count of the coin box running now
    bool duplicate_ = false;
};

// "high score: 00000" for no score yet (0 or less), else "high score: " and the value.
std::string HighScoreText(std::int32_t best);
// "tin-cup-rally" -> "Tin Cup Rally": how a song's name reads in the menus.
std::string SongTitle(const std::string& song);
// What PLAY starts, as the run state stands: "Tutorial, song 1 · Easy", "Week 2, song 3 · Hard",
// "Rusher · Normal" (free play).
std::string PlayWhatText();

}  // namespace bd
