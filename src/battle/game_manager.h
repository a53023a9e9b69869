#pragma once
// The battle controller of the scene "Prototype". On its first frame it resets the battle's
// counters and builds the stage for the chosen week and song from the run state: stage, both
// characters, the girlfriend where the week has one, both health-bar icons, the chart and the
// song's two tracks. When the start panel is dismissed it counts down, then starts the note
// spawner and both tracks in the same frame, and hands over to the result once the instrumental
// has played out. It also owns the lane buttons and ratings (game_manager_input.cpp), the
// characters' animation (game_manager_animation.cpp) and the result routine.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/chart.h"
#include "data/week.h"
#include "hud/battle_link.h"
#include "platform/animator.h"
#include "platform/audio.h"
#include "platform/object.h"
#include "platform/routine.h"

namespace bd {

class GameManager : public BattleLink {
public:
    static inline Ref<GameManager> instance;

    Ref<GameObject> player1IconParent;     // scene
    Ref<GameObject> player1;
    Ref<Animator> player1Anim;
    Ref<GameObject> player1Icon;
    Ref<GameObject> gf;
    Ref<GameObject> background;
    bool gameStarted = false;              // from StartGame until the result routine ends
    bool songEnds = false;                 // the instrumental has played out
    int score = 0;                         // not used
    Ref<GameObject> backgroundParent, gfParent, player1Parent, player2Parent, player2IconParent;  // scene
    Ref<GameObject> icons2Parent;          // scene; not used
    Ref<GameObject> player2;
    Ref<Animator> player2Anim;
    Ref<GameObject> player2Icon;
    std::optional<Root> rootSong;          // the chart of this battle (none when it cannot be read)
    Ref<AudioSource> songInst, songVoices;
    std::vector<Week> weeks;               // scene: position i holds week i
    Week week;                             // the week being played
    int songID = 0;                        // copied from the run state on the first frame
    std::vector<Template> compliments;     // scene: pop-ups for "sick", "good", "combo", "bad"

    // Scaled time (Time::time) of the frame in which both tracks started; negative before.
    // Note times count from here.
    double songStartTime = -1;
    // Why the battle cannot be played (an unreadable chart, no week to build from); empty if it can.
    std::string setUpError;
    // True once the battle is over (the result reached); `onBattleOver` hears it once.
    bool battleOver = false;
    static inline std::function<void()> onBattleOver;
    // "won" or "lost" once the result panel shows (game_manager_result.cpp); empty before.
    std::string result;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void StartGame() override;
    void GameOver() override;
    // What the HUD asks of its battle (hud/battle_link.h).
    void StopBattle() override;
    bool HealthCheckRuns() const override { return gameStarted && !songEnds; }
    bool HasNextSong() const override;
    bool ReadyWatchAgain() override;
    void FreePlay();
    Routine GetReady();

    // Lane buttons (bound by the scene to each lane button's press and release).
    void BtnLeftPressed() { LanePressed(0); }
    void BtnDownPressed() { LanePressed(1); }
    void BtnUpPressed() { LanePressed(2); }
    void BtnRightPressed() { LanePressed(3); }
    void BtnLeftUp() { LaneReleased(0); }
    void BtnDownUp() { LaneReleased(1); }
    void BtnUpUp() { LaneReleased(2); }
    void BtnRightUp() { LaneReleased(3); }

    // Character animation.
    void InitPlayer1AnimParameters();
    void InitPlayer2AnimParameters();
    // The opponent sings lane `moveId` `delai` ms after the song starts (`duration` unused).
    Routine AnimatePlayer2(float delai, int moveId, float duration);

    // The result: stops the spawner and the tracks and shows the result (runs once per battle).
    Routine SetGameOver();
    // Marks the battle over and tells `onBattleOver`; the result code calls it when it is shown.
    void ReportBattleOver(std::string_view how);

    // Song seconds: scaled time since both tracks started (0 before).
    double SongTime() const;

    static constexpr int addScore = 7;   // health-bar points won by a hit
    static constexpr int missScore = 3;  // health-bar points lost by a press on an empty lane

private:
    void StoryMode(int weekID);
    Routine SongFinished(float duration);

    void LanePressed(int lane);
    void LaneReleased(int lane);
    void SpawnDegree(const std::string& degree);
    Routine WaitToDestroy(Ref<GameObject> triggerArrow);

    // Set-up helpers.
    GameObject* Place(const std::string& templateName, GameObject* parent, const char* what);
    void PlaceIcon(const std::string& templateName, GameObject* parent, float x, Ref<GameObject>& out);
    void ReadChart(const std::vector<std::string>* charts, size_t index);
    void TakeTracks(const std::string& song);
    // A free-play battle of one of the player's imported songs ("my:<name>"): its chart at the
    // run state's difficulty, its one track, on the first week's stage against its opponent,
    // who idles (an imported chart has no opponent part).
    void MySongBattle();
    // The stage, both characters and their icons of a free-play battle at the week's stage `scene`.
    void PlaceFreePlayCast(int scene);
    void CannotPlay(std::string why);

    bool resultEnabled = true;
    bool live_ = false;  // this is the live controller (a second one destroys itself)
};

}  // namespace bd
