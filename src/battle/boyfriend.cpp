/*
 * Lets animation events end the poses they belong to. Awake binds one operation for each lane and
 * outcome by name, and each ends in Clear, which switches off the matching bool on the animator
 * that Start looked up. A renamed operation has to be renamed in the animations' events too.
 */
#include "battle/boyfriend.h"

namespace bd {

void Boyfriend::Awake() {
    BindOperation("NoteLeftConfirmedBackToFalse", [this] { NoteLeftConfirmedBackToFalse(); });
    BindOperation("NoteLeftMissedBackToFalse", [this] { NoteLeftMissedBackToFalse(); });
    BindOperation("NoteDownConfirmedBackToFalse", [this] { NoteDownConfirmedBackToFalse(); });
    BindOperation("NoteDownMissedBackToFalse", [this] { NoteDownMissedBackToFalse(); });
    BindOperation("NoteUpConfirmedBackToFalse", [this] { NoteUpConfirmedBackToFalse(); });
    BindOperation("NoteUpMissedBackToFalse", [this] { NoteUpMissedBackToFalse(); });
    BindOperation("NoteRightConfirmedBackToFalse", [this] { NoteRightConfirmedBackToFalse(); });
    BindOperation("NoteRightMissedBackToFalse", [this] { NoteRightMissedBackToFalse(); });
}

void Boyfriend::Start() { anim = gameObject().GetComponent<Animator>(); }

// Does nothing before Start has run or on an object without an animator.
void Boyfriend::Clear(const char* parameter) {
    if (anim) anim->SetBool(parameter, false);
}

}  // namespace bd
