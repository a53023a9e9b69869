#pragma once
// On the player's character (and on opponents, whose animations clear their own poses the same
// way): the handlers its animation events call to set a pose parameter back to false.
#include "platform/animator.h"
#include "platform/object.h"

namespace bd {

class Boyfriend : public Behaviour {
public:
    void Awake() override;
    void Start() override;

    void NoteLeftConfirmedBackToFalse() { Clear("NoteLeftConfirmed"); }
    void NoteLeftMissedBackToFalse() { Clear("NoteLeftMissed"); }
    void NoteDownConfirmedBackToFalse() { Clear("NoteDownConfirmed"); }
    void NoteDownMissedBackToFalse() { Clear("NoteDownMissed"); }
    void NoteUpConfirmedBackToFalse() { Clear("NoteUpConfirmed"); }
    void NoteUpMissedBackToFalse() { Clear("NoteUpMissed"); }
    void NoteRightConfirmedBackToFalse() { Clear("NoteRightConfirmed"); }
    void NoteRightMissedBackToFalse() { Clear("NoteRightMissed"); }

private:
    void Clear(const char* parameter);
    Ref<Animator> anim;
};

}  // namespace bd
