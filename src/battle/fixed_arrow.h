#pragma once
// One of the four targets near the top of the screen. It remembers whether something overlaps
// it and which arrow entered last, keeps the rating its zones wrote last, and charges a miss when
// an arrow leaves it unhit.
#include <string>

#include "platform/animator.h"
#include "platform/object.h"
#include "platform/physics.h"

namespace bd {

class FixedArrow : public Behaviour {
public:
    bool isColidded = false;
    Ref<GameObject> triggerArrow;          // the last object tagged "Arrow" that entered
    Ref<Animator> anim;                    // "isConfirmed", "isSelected"
    std::string complimentColisionDetail;  // the rating written last by a zone; never cleared
    Ref<Animator> fxAnim;                  // scene: plays "note impact"
    static inline int damage = 10;         // health-bar points for an arrow that leaves unhit

    void Awake() override;
    void Start() override;
    void OnTriggerEnter2D(Collider2D& other) override;
    void OnTriggerExit2D(Collider2D& other) override;

    // Called by the fixed arrow's animation events (the lane only names the caller).
    void LeftConfirmedToFalse() { ClearParameter("isConfirmed"); }
    void DownConfirmedToFalse() { ClearParameter("isConfirmed"); }
    void UpConfirmedToFalse() { ClearParameter("isConfirmed"); }
    void RightConfirmedToFalse() { ClearParameter("isConfirmed"); }
    void LeftSelectedToFalse() { ClearParameter("isSelected"); }
    void DownSelectedToFalse() { ClearParameter("isSelected"); }
    void UpSelectedToFalse() { ClearParameter("isSelected"); }
    void RightSelectedToFalse() { ClearParameter("isSelected"); }

private:
    void ClearParameter(const char* parameter);
};

}  // namespace bd
