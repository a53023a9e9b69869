#pragma once
// The note spawner of the battle scene. On its first frame it places the four fixed arrows in a
// row near the top of the screen, each one eighth of the screen's width. When the song starts it
// turns every note entry of the chart into a timed routine: a note of a section the player must
// hit becomes an arrow made below the screen 1.6 s before its time, in its lane, with a hold
// trail when it is held; any other note makes the opponent sing in its lane at its time.
#include <vector>

#include "data/chart.h"
#include "platform/math.h"
#include "platform/result.h"
#include "platform/object.h"
#include "platform/routine.h"

namespace bd {

class ArrowController : public Behaviour {
public:
    static inline Ref<ArrowController> instance;

    std::vector<Template> arrows;          // scene: one per lane; child 0 carries a trail
    std::vector<Ref<GameObject>> controls; // scene: the four fixed arrows, by lane
    // Scene: HUD markers whose screen positions give the lanes' x (left, down, up, right).
    Ref<GameObject> leftArrow, downArrow, upArrow, rightArrow;
    float YIndex = 1.5f;                   // scene: how far below the screen's top the fixed arrows stand

    // How long before its note an arrow is made, in seconds.
    static constexpr double kLeadTime = 1.6;

    void Awake() override;
    void Start() override;

    void SpawnFixedArrows();
    // Starts one routine per note entry of the song's sections (all in this frame).
    void SpawnArrowsBySong(const std::vector<Note>& notes);

    // Once the battle is over: hides the pictures of the arrows still on the way up (with their
    // trails) and of the four fixed arrows. Only the pictures go, so no overlap ends and no
    // count changes.
    void HidePlayField();

    // The world height at which new arrows start: one unit below a screen centred on y = 0.
    float SpawnY() const { return -(screenBoundries.y + 1); }

private:
    // One arrow: `delai` and `duration` in milliseconds, `arrowId` the lane.
    Routine SpawnArrows(float delai, int arrowId, float duration);
    // Makes the arrow of `lane` at the spawn line, or says why the lane has none.
    Result<GameObject*> MakeArrow(int lane);

    Vec2 screenBoundries;
};

// A HUD object's position on the screen in pixels (its widget rectangle's centre, scaled from the
// reference resolution to the screen).
Vec3 ScreenPositionOf(const GameObject& hudObject);

}  // namespace bd
