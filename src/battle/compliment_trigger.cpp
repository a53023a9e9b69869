/*
 * Copies the zone's rating to its fixed arrow, so the zone entered last decides the rating.
 */
#include "battle/compliment_trigger.h"

#include "platform/log.h"

namespace bd {

void ComplimentTrigger::OnTriggerEnter2D(Collider2D&) {
    if (!fa) return;
    fa->complimentColisionDetail = degree;
    Log::Debug(degree + "Collided alleeeeeez");
    Log::Debug(fa->complimentColisionDetail + "Collided alleeeeeez 2");
}

}  // namespace bd
