#pragma once
// A rating zone at a fixed arrow: whatever enters it writes the zone's rating on the fixed arrow.
#include <string>

#include "battle/fixed_arrow.h"
#include "platform/object.h"

namespace bd {

class ComplimentTrigger : public Behaviour {
public:
    std::string degree;  // "sick", "good", "combo" or "bad"
    Ref<FixedArrow> fa;

    void OnTriggerEnter2D(Collider2D& other) override;
};

}  // namespace bd
