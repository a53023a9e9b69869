/*
 * Starts a timer on its first frame that destroys its object.
 */
#include "battle/compliment.h"

namespace bd {

void Compliment::Start() { StartRoutine(RemoveLater()); }

Routine Compliment::RemoveLater() {
    co_await Seconds{waitBeforeDestroy};
    Destroy(Owner());
}

}  // namespace bd
