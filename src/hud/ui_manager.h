#pragma once
// The battle scene's HUD controller: the health bar and its out-of-health check, the start of a
// battle from the start panel, showing and hiding the playing HUD, and pause. The same class
// carries the revive count-down, the result panel with the scene changes out of the battle, and
// the dialogue's widgets. One .cpp per concern: ui_manager.cpp (creation and the every-frame
// check), ui_manager_health.cpp, ui_manager_start.cpp, ui_manager_pause.cpp,
// ui_manager_feedback.cpp (the "MISS" pop-up and the score-and-streak line), ui_manager_hints.cpp.
//
// The health bar `scoreBar` measures damage: 0 is the healthy end; hits lower it, misses raise
// it; 200 or more while a battle runs means the player is out of health.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/player_settings.h"
#include "data/replay_file.h"
#include "loading/scene_loading.h"
#include "platform/object.h"
#include "platform/routine.h"
#include "platform/scene.h"
#include "platform/widgets.h"

namespace bd {

class UiManager : public Behaviour {
public:
    static inline Ref<UiManager> instance;

    Ref<GameObject> controlsHolder;            // holds the four lane buttons
    Ref<GameObject> gameOverPanel;             // the result panel
    Ref<Text> gameOverText;
    Ref<GameObject> scoreBarHolder;            // holds the health bar
    Ref<Slider> scoreBar;                      // the health bar (0 healthy .. 200 out of health)
    Ref<GameObject> toHome, toNextSong;        // result panel buttons
    Ref<GameObject> loadingPanel;
    Ref<Slider> slider;                        // the loading panel's progress
    Ref<Text> loadingTxt;
    loading::LoadingFailure loadingFailure;  // the loading panel's answer to a failed load
private:
    std::shared_ptr<AsyncOperation> async;     // the scene load in progress
public:
    Ref<GameObject> outOfHealthPanel;
    Ref<Text> outOfHealthText;
    Ref<Text> noVideoText;                     // below the count-down: says when no video can come
    Ref<Button> giveUpButton;                  // the panel's give-up; the default when no video can
    Template goImg, setImg, readyImg;          // the count-down's images (copied while it runs)
    Ref<GameObject> claimBtn;                  // the four-times claim
    Ref<Text> score, coins, sick, good, combo, bad, miss;  // result panel texts
    Ref<GameObject> youLose, tryAgain, youWin, radial;     // result panel layouts
    Ref<GameObject> pausePanel;
    bool outOfHealthBool = false;              // out of health until a revive
    int revives = 0;                           // revives paid by a video in this battle
private:
    RoutineHandle countDown_;                  // the running revive count-down
public:
    Ref<Text> coinsText;                       // not used
    Ref<Text> dialogueText;
    std::vector<Ref<GameObject>> portraits;
    std::vector<std::string> dialogueSprites;
private:
    bool lose = false;
    Ref<GameObject> countDownCopy_;
    std::int32_t hintsOffered_ = 0;  // this battle's hints already offered (bits of settings::Hint)
    std::optional<settings::Hint> hintShown_;
    Routine ShowHintAfter(settings::Hint hint, double afterSeconds);
public:
    // Scene: where the count-down's image copies go (the HUD canvas).
    Ref<GameObject> countDownParent;
    // Scene: the four fixed arrows, shown and hidden with the playing HUD.
    std::vector<Ref<GameObject>> fixedArrows;
    // Scene: the "MISS" pop-up, made at the rating place for each miss the judgement counts, and
    // the line with the points so far and the streak of hits since the last miss (it sits with
    // the health bar and hides with it).
    Template missImg;
    Ref<Text> scoreLine;

    void Awake() override;
    void Update() override;
    // Leaving the game mid-battle pauses it (the pause panel, without its sound).
    void OnApplicationFocus(bool hasFocus) override;
    void OnDestroy() override;

    // ui_manager_hints.cpp: the first-play hints (when to tap, holds, the health bar), each shown
    // once until the player dismisses it with a tap, the battle frozen meanwhile. Only for a
    // player at the screen: runs driven by a script or autoplay leave `hintsAllowed` false.
    static inline bool hintsAllowed = false;
    Ref<GameObject> hintPanel;  // scene: the panel; a tap anywhere on it dismisses the hint
    Ref<Text> hintTitle, hintText;
    // Shows `hint` after `afterSeconds` of scaled time unless it was seen or is already coming.
    void OfferHint(settings::Hint hint, double afterSeconds = 0);
    void DismissHint();
    std::optional<settings::Hint> HintShown() const { return hintShown_; }

    // Health bar: both go through the slider, which keeps the value within its range.
    void AddScore(int points);    // value - points (a hit)
    void TakeDamage(int points);  // value + points (a miss)

    // Bound to the start panel's control, with the start panel.
    void StartGame(GameObject& startPanel);
    // Shows or hides the health bar, the lane buttons and the four fixed arrows.
    void DisplayPrototypeUI(bool active);
    // The count-down's pictures, one step at a time: the copy of the step before goes and a copy
    // of `readyImg`, `setImg` or `goImg` comes (kNone: none).
    enum class StartPicture { kNone, kReady, kSet, kGo };
    void ShowCountDown(StartPicture step);

    void PauseBtnClicked();
    void ResumeBtnClicked();
    void PauseGame();
    void UnpauseGame();

    // Out of health: the revive count-down and giving up.
    void OutOfHealth();
    void GameOver();

    // ui_manager_revive.cpp: the answer of the revive's rewarded video.
    void WatchReward(bool finished);
    // True once the battle was given up here (the revive's video did not pay, or the give-up).
    bool GaveUp() const { return lose; }

    // ui_manager_results.cpp: the result panel's buttons and the four-times claim, and the pause
    // panel's restart and menu buttons.
    void NextSong();
    void MainMenu();
    void ReplaySong();
    void RestartBtnClicked();
    void MenuBtnClicked();
    void Claim();
    void ClaimX4WatchAds(bool finished);
    Routine AnimateText(int coinReward);
    // Centres the result panel's shown buttons in one row (home, try again, next, claim), so that
    // the row stays centred whichever layout shows and once the claim has gone.
    void ArrangeResultButtons();
    // ui_manager_timing.cpp: the result panel's accuracy, longest streak and timing plot for what
    // the battle came to, over a song of `songSeconds`; and the "Replay" badge of a battle played
    // back (no claim: a replay pays nothing).
    void ShowTiming(const ReplayOutcome& outcome, double songSeconds);
    void ShowReplayBadge(bool shown);
    // "Watch again": the battle just shown, played from its replay in a new battle scene.
    void WatchAgain();
    Ref<Text> accuracyText, streakText, timingText;  // result panel: the timing's words
    Ref<GameObject> timingPlot;                      // result panel: the plot's area
    Ref<GameObject> replayBadge;                     // over the battle while a replay plays
    Ref<GameObject> watchAgain;                      // result panel: plays the battle again
    // ui_manager_loading.cpp: loads a scene behind the loading panel.
    Routine LoadScene(std::string sceneName);
    // Set by the result when it moved the run state's song number on (a won story song that is
    // not the week's last); ReplaySong steps the number back only then.
    bool resultAdvancedSong = false;

    // ui_manager_feedback.cpp: the streak of hits since the last counted miss.
    int Streak() const;

private:
    Routine CountDown();
    // Once a frame: a "MISS" pop-up for a newly counted miss, and the score-and-streak line.
    void ShowFeedback();
    void ResyncFeedback();
    bool loading_ = false;  // a LoadScene has begun; later ones change nothing
    int seenMisses_ = 0;      // the miss count the last frame saw
    int hitsAtLastMiss_ = 0;  // the hit count when the last miss was counted
    // The score-and-streak line as last made, and the two numbers it was made from (it is made
    // again only when one of them changes, not every frame).
    std::string scoreText_;
    std::int32_t scoreTextPoints_ = 0;
    int scoreTextStreak_ = 0;
    bool scoreTextMade_ = false;
};

}  // namespace bd
