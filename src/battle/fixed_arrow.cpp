/*
 * Tracks what overlaps one target and charges a miss for an arrow that leaves it unhit. Entering
 * colliders set the overlap flag, and an "Arrow" among them becomes the arrow that the next exit
 * judges. The animation events reach the clearing handlers through the names bound in Awake.
 */
#include "battle/fixed_arrow.h"
#include "battle/battle_replay.h"

#include "battle/arrow.h"
#include "data/game_data.h"
#include "hud/ui_manager.h"

namespace bd {

void FixedArrow::Awake() {
    BindOperation("LeftConfirmedToFalse", [this] { LeftConfirmedToFalse(); });
    BindOperation("DownConfirmedToFalse", [this] { DownConfirmedToFalse(); });
    BindOperation("UpConfirmedToFalse", [this] { UpConfirmedToFalse(); });
    BindOperation("RightConfirmedToFalse", [this] { RightConfirmedToFalse(); });
    BindOperation("LeftSelectedToFalse", [this] { LeftSelectedToFalse(); });
    BindOperation("DownSelectedToFalse", [this] { DownSelectedToFalse(); });
    BindOperation("UpSelectedToFalse", [this] { UpSelectedToFalse(); });
    BindOperation("RightSelectedToFalse", [this] { RightSelectedToFalse(); });
}

void FixedArrow::Start() { anim = gameObject().GetComponent<Animator>(); }

void FixedArrow::ClearParameter(const char* parameter) {
    if (anim) anim->SetBool(parameter, false);
}

void FixedArrow::OnTriggerEnter2D(Collider2D& other) {
    // Other objects raise the flag too, but leave the remembered arrow as it was.
    if (other.Owner()->tag == "Arrow") triggerArrow = other.Owner();
    isColidded = true;
}

void FixedArrow::OnTriggerExit2D(Collider2D&) {
    // Whichever collider left, the flag clears and the current arrow is the one judged.
    isColidded = false;
    GameObject* current = triggerArrow.Get();
    if (!current || current->IsDestroyPending()) return;
    Arrow* arrow = current->GetComponent<Arrow>();
    // Setting `done` below makes the charge happen once: a second exit with the same arrow stops
    // here, as does an arrow already confirmed.
    if (!arrow || arrow->isConfirmed || arrow->done) return;
    arrow->done = true;
    if (UiManager::instance) UiManager::instance->TakeDamage(damage);
    ++GameData::miss;
    replay::ArrowMissed();
}

}  // namespace bd
