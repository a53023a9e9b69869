#pragma once
// A rating pop-up: removes itself `waitBeforeDestroy` scaled seconds after its first frame.
#include "platform/object.h"
#include "platform/routine.h"

namespace bd {

class Compliment : public Behaviour {
public:
    float waitBeforeDestroy = 0.5f;

    void Start() override;

private:
    Routine RemoveLater();
};

}  // namespace bd
