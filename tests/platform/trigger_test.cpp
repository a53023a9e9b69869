/*
 * Checks when overlapping box colliders report enter and exit, and to which side. A Listener on an
 * object writes down each call with the other object's name; tests move, hide, destroy or reshape
 * one object, run a frame and compare the lists. Changes to a transform are noticed only by the
 * pass made in a frame, so each one needs a Frames call before its effect can be read. Boxes are
 * one unit wide and centred on their object unless a test changes them, which is what the
 * positions rely on.
 */
#include <functional>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "platform/physics.h"
#include "platform/time.h"

namespace bd::test {
namespace {

class Listener : public Behaviour {
public:
    // In order of arrival, each entry naming the other side, so the mover hears "enter wall" where
    // the wall hears "enter mover".
    std::vector<std::string> heard;
    void OnTriggerEnter2D(Collider2D& o) override { heard.push_back("enter " + o.Owner()->name); }
    void OnTriggerExit2D(Collider2D& o) override { heard.push_back("exit " + o.Owner()->name); }
};

// Plain pointers into the engine's objects: they own nothing and must not be used once their
// object is destroyed.
struct Scene2 {
    Listener* mover;
    Listener* wall;
};

// The mover begins at x -3.5 to -2.5, clear of the wall at -0.5 to 0.5, so any overlap comes from
// what the test does next. Without a body on the mover, neither collider has one.
Scene2 MakePair(bool moverHasBody = true) {
    GameObject& w = GameObject::Create("wall");
    w.AddComponent<BoxCollider2D>();
    auto& wl = w.AddComponent<Listener>();
    GameObject& m = GameObject::Create("mover");
    m.localPosition = {-3, 0, 0};
    m.AddComponent<BoxCollider2D>();
    if (moverHasBody) m.AddComponent<Rigidbody2D>();
    auto& ml = m.AddComponent<Listener>();
    return {&ml, &wl};
}

using Triggers = EngineTest;

TEST_F(Triggers, BeginAndEndAreHeardOnBothSides) {
    auto s = MakePair();
    Frames(1);
    EXPECT_TRUE(s.mover->heard.empty());
    // The mover now covers 0 to 1 and shares half a unit with the wall.
    s.mover->Owner()->localPosition = {0.5f, 0, 0};
    Frames(1);
    EXPECT_EQ(s.mover->heard, (std::vector<std::string>{"enter wall"}));
    EXPECT_EQ(s.wall->heard, (std::vector<std::string>{"enter mover"}));
    Frames(3);
    EXPECT_EQ(s.mover->heard.size(), 1u) << "a lasting overlap begins once";
    // The mover spans 0.5 to 1.5 and the wall ends at 0.5, so the shared edge has to count as
    // outside.
    s.mover->Owner()->localPosition = {1.0f, 0, 0};  // edges touching do not overlap
    Frames(1);
    EXPECT_EQ(s.mover->heard, (std::vector<std::string>{"enter wall", "exit wall"}));
    EXPECT_EQ(s.wall->heard, (std::vector<std::string>{"enter mover", "exit mover"}));
}

TEST_F(Triggers, TwoFixedCollidersNeverReportEachOther) {
    auto s = MakePair(false);
    // Fully on top of the wall, so the missing body is the only reason left for silence.
    s.mover->Owner()->localPosition = {0, 0, 0};
    Frames(3);
    EXPECT_TRUE(s.mover->heard.empty());
    EXPECT_TRUE(s.wall->heard.empty());
}

TEST_F(Triggers, HidingMidOverlapEndsItAndOnlyTheOtherSideHears) {
    auto s = MakePair();
    s.mover->Owner()->localPosition = {0, 0, 0};
    Frames(1);
    // The hidden wall gets no exit call, so its list stops at "enter mover", while the mover hears
    // the end on the next pass.
    s.wall->Owner()->SetActive(false);
    Frames(1);
    EXPECT_EQ(s.mover->heard, (std::vector<std::string>{"enter wall", "exit wall"}));
    EXPECT_EQ(s.wall->heard, (std::vector<std::string>{"enter mover"}));
    s.wall->Owner()->SetActive(true);
    // Neither object has moved, so the new enter shows that hiding forgot the pair rather than
    // pausing it.
    Frames(1);
    EXPECT_EQ(s.mover->heard.back(), "enter wall") << "shown again, the overlap begins again";
}

TEST_F(Triggers, DestroyingMidOverlapEndsItForTheOtherSide) {
    auto s = MakePair();
    s.mover->Owner()->localPosition = {0, 0, 0};
    Frames(1);
    // The exit entry carries the mover's name, so the wall must be told while the destroyed object
    // can still be read. The mover's own listener is not looked at after this.
    Destroy(s.mover->Owner());
    Frames(1);
    EXPECT_EQ(s.wall->heard, (std::vector<std::string>{"enter mover", "exit mover"}));
    // The pair has to be dropped with the exit; if it were kept, later passes could report it
    // again.
    Frames(2);
    EXPECT_EQ(s.wall->heard.size(), 2u);
}

TEST_F(Triggers, ScaleSizesTheBox) {
    auto s = MakePair();
    // The mover covers 0.9 to 1.9, which leaves a gap of 0.4 to the unscaled wall.
    s.mover->Owner()->localPosition = {1.4f, 0, 0};
    Frames(1);
    EXPECT_TRUE(s.mover->heard.empty());
    s.wall->Owner()->localScale = {2, 1, 1};  // now reaches x = 1, the mover starts at 0.9
    Frames(1);
    EXPECT_EQ(s.mover->heard, (std::vector<std::string>{"enter wall"}));
}

TEST_F(Triggers, AFixedColliderIsSeenWhereverItsTransformsTakeIt) {
    // A body rests at the origin; a fixed collider away from it is brought onto it in one of the
    // ways its bounds can change. Fixed bounds are kept between passes, so each way must show.
    struct Way {
        const char* name;
        Vec3 holderAt;  // the fixed collider's parent
        Vec3 wallAt;    // the fixed collider, below the parent
        // Makes one change that brings the wall onto the body at the origin, without touching the
        // body itself.
        std::function<void(GameObject& holder, GameObject& wall)> change;
    };
    // Each start leaves the wall clear of the body, and each change reaches it by another route.
    // Rotation: the wall lies 5 along x from a parent at (0, 5), and turning by -90 makes that 5
    // downwards, so it lands on the origin. Scale: 3 * 0.1 puts it at 0.3, with a width of 0.1.
    // Size: 8 wide around 3 covers -1 to 7. Offset: -3 moves the box back to 0 while the object
    // stays put.
    const Way ways[] = {
        {"its own position", {0, 0, 0}, {3, 0, 0}, [](GameObject&, GameObject& w) { w.localPosition = {0.5f, 0, 0}; }},
        {"its parent's position", {3, 0, 0}, {0, 0, 0}, [](GameObject& h, GameObject&) { h.localPosition = {0, 0, 0}; }},
        {"its parent's rotation", {0, 5, 0}, {5, 0, 0}, [](GameObject& h, GameObject&) { h.localRotation = -90; }},
        {"its parent's scale", {0, 0, 0}, {3, 0, 0}, [](GameObject& h, GameObject&) { h.localScale = {0.1f, 1, 1}; }},
        {"its size", {0, 0, 0}, {3, 0, 0}, [](GameObject&, GameObject& w) { w.GetComponent<BoxCollider2D>()->size = {8, 1}; }},
        {"its offset", {0, 0, 0}, {3, 0, 0}, [](GameObject&, GameObject& w) { w.GetComponent<BoxCollider2D>()->offset = {-3, 0}; }},
        {"a new parent", {3, 0, 0}, {0, 0, 0},
         [](GameObject&, GameObject& w) { w.SetParent(&GameObject::Create("other"), false); }},
        {"a parent above its parent", {3, 0, 0}, {0, 0, 0},
         [](GameObject& h, GameObject&) {
             GameObject& top = GameObject::Create("top");
             top.localPosition = {-3, 0, 0};
             // With false the local position is kept, so the holder's 3 now counts from -3 and the
             // wall ends at 0. The change is two levels above the collider, so looking at the
             // direct parent alone would miss it.
             h.SetParent(&top, false);
         }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        // Clears the objects of the previous way, which would otherwise overlap the new mover at
        // the origin.
        Engine::Get().Reset();
        GameObject& m = GameObject::Create("mover");
        m.AddComponent<BoxCollider2D>();
        m.AddComponent<Rigidbody2D>();
        // Refers into the component, so it is good only until the Reset of the next round.
        auto& heard = m.AddComponent<Listener>().heard;
        GameObject& holder = GameObject::Create("holder");
        holder.localPosition = way.holderAt;
        GameObject& wall = GameObject::Create("wall", &holder);
        wall.localPosition = way.wallAt;
        wall.AddComponent<BoxCollider2D>();
        // The bounds have to be worked out and kept before the change; a change made before the
        // first pass would show even if kept bounds were never renewed.
        Frames(2);
        ASSERT_TRUE(heard.empty());
        way.change(holder, wall);
        Frames(1);
        EXPECT_EQ(heard, (std::vector<std::string>{"enter wall"}));
    }
}

}  // namespace
}  // namespace bd::test
