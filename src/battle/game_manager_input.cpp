// Lane input and judgement: a press judges the lane's fixed arrow as the player last saw it.
#include "battle/arrow.h"
#include "battle/arrow_controller.h"
#include "battle/battle_replay.h"
#include "battle/fixed_arrow.h"
#include "battle/game_manager.h"
#include "data/game_data.h"
#include "hud/ui_manager.h"

namespace bd {

namespace {

// A lane's two player1Anim parameters: hit for a press that meets an arrow, missed for one that
// does not.
struct LaneNames {
    const char* hit;
    const char* missed;
};
// Indexed by lane number, so the rows must stay in the order left, down, up, right. Each name must
// also be one that InitPlayer1AnimParameters clears, or its pose would stay set after the next
// press.
constexpr LaneNames kLanes[4] = {
    {"NoteLeftConfirmed", "NoteLeftMissed"},
    {"NoteDownConfirmed", "NoteDownMissed"},
    {"NoteUpConfirmed", "NoteUpMissed"},
    {"NoteRightConfirmed", "NoteRightMissed"},
};

// Gives null when there is no spawner, the lane is out of range, the slot's object is gone or it
// carries no FixedArrow, so callers need one test only.
FixedArrow* FixedArrowOf(int lane) {
    ArrowController* spawner = ArrowController::instance.Get();
    if (!spawner || lane < 0 || static_cast<size_t>(lane) >= spawner->controls.size()) return nullptr;
    GameObject* fixed = spawner->controls[static_cast<size_t>(lane)].Get();
    return fixed ? fixed->GetComponent<FixedArrow>() : nullptr;
}

}  // namespace

void GameManager::LanePressed(int lane) {
    replay::LanePressed(lane);
    FixedArrow* fa = FixedArrowOf(lane);
    if (!fa) return;
    // An overlap takes the hit branch; a press without one mutes the voices and costs health.
    if (fa->isColidded) {
        if (songVoices) songVoices->SetVolume(1);
        if (fa->anim) fa->anim->SetBool("isConfirmed", true);
        if (fa->fxAnim) fa->fxAnim->Play("note impact");
        InitPlayer1AnimParameters();
        if (player1Anim) player1Anim->SetBool(kLanes[lane].hit, true);
        GameObject* target = fa->triggerArrow.Get();
        // The handle may still reach an arrow already queued for destruction. Such a press keeps
        // its pose and sound but earns no score, rating or replay hit.
        Arrow* arrow = target && !target->IsDestroyPending() ? target->GetComponent<Arrow>() : nullptr;
        if (!arrow) return;  // something overlaps, but no arrow is left to hit
        arrow->isConfirmed = true;
        // An arrow with a trail loses only its sprite here and stays paused until LaneReleased
        // clears the flag; one without is destroyed after a short wait.
        if (arrow->trail && arrow->trail->time > 0) {
            if (auto* sprite = target->GetComponent<SpriteRenderer>()) sprite->enabled = false;
            arrow->isPaused = true;
            StartRoutine(arrow->DestroyAfterDuration());
        } else {
            StartRoutine(WaitToDestroy(fa->triggerArrow));
        }
        if (UiManager::instance) UiManager::instance->AddScore(addScore);
        // Signed milliseconds: a song time of 10.05 against a note time of 10.00 gives 50, a late
        // hit.
        replay::Hit((SongTime() - arrow->noteTime) * 1000.0, fa->complimentColisionDetail);
        SpawnDegree(fa->complimentColisionDetail);
    } else {
        // The voices stay silent until a later hit or an opponent's note in AnimatePlayer2 turns
        // them up again.
        if (songVoices) songVoices->SetVolume(0);
        if (fa->anim) fa->anim->SetBool("isSelected", true);
        InitPlayer1AnimParameters();
        if (player1Anim) player1Anim->SetBool(kLanes[lane].missed, true);
        if (UiManager::instance) UiManager::instance->TakeDamage(missScore);
    }
}

void GameManager::LaneReleased(int lane) {
    replay::LaneReleased(lane);
    FixedArrow* fa = FixedArrowOf(lane);
    if (!fa) return;
    GameObject* target = fa->triggerArrow.Get();
    if (!target || target->IsDestroyPending()) return;
    if (Arrow* arrow = target->GetComponent<Arrow>()) arrow->isPaused = false;
}

Routine GameManager::WaitToDestroy(Ref<GameObject> triggerArrow) {
    co_await Seconds{0.05};
    // The arrow may have gone during the wait, so the handle is tested again.
    if (triggerArrow) Destroy(triggerArrow.Get());
}

void GameManager::SpawnDegree(const std::string& degree) {
    // Ratings, counters and compliments share one index: "combo" is 2, so it spawns compliments[2]
    // and raises GameData::combo. An unknown rating changes nothing.
    static constexpr const char* kRatings[4] = {"sick", "good", "combo", "bad"};
    std::int32_t* counters[4] = {&GameData::sick, &GameData::good, &GameData::combo, &GameData::bad};
    for (size_t i = 0; i < 4; ++i) {
        if (degree != kRatings[i]) continue;
        if (i < compliments.size()) Instantiate(compliments[i]);
        ++*counters[i];
        return;
    }
}

}  // namespace bd
