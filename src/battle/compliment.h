#pragma once
// A rating pop-up: removes itself `waitBeforeDestroy` scaled seconds after its first frame. While
// the pause panel or the out-of-health panel holds the game it is not drawn: the panel, not a
// rating left over from the last note, is what the player reads then.
#include "platform/object.h"
#include "platform/routine.h"

namespace bd {

class Compliment : public Behaviour {
public:
    float waitBeforeDestroy = 0.5f;

    void Start() override;
    void Update() override;

private:
    Routine RemoveLater();
};

}  // namespace bd
