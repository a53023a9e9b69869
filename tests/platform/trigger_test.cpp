/*
 * Tests trigger events between overlapping box colliders by moving, hiding, destroying, rescaling
 * and reparenting objects, running frames, and comparing the text each side recorded. Events are
 * delivered while Frames runs, so a test changes the scene first, steps at least one frame and
 * then reads the records. The later tests turn to collider bounds that are kept between frames:
 * one compares them bit for bit with bounds from a newly built copy of the same transform chain,
 * the other checks that a changed fixed collider is still noticed by a resting body. Loops over
 * several cases reset the engine where each case needs a scene of its own.
 */
#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "platform/physics.h"
#include "platform/time.h"

namespace bd::test {
namespace {

// Writes down what its object is told, in order of arrival. The argument is the other side's
// collider, so a listener on the mover records "enter wall" while the one on the wall records
// "enter mover".
class Listener : public Behaviour {
public:
    std::vector<std::string> heard;
    void OnTriggerEnter2D(Collider2D& o) override { heard.push_back("enter " + o.Owner()->name); }
    void OnTriggerExit2D(Collider2D& o) override { heard.push_back("exit " + o.Owner()->name); }
};

// Plain pointers to components that belong to their game objects. Once an object is destroyed or
// the engine is reset, its pointer here must not be used.
struct Scene2 {
    Listener* mover;
    Listener* wall;
};

// Builds two unit boxes that start apart: the wall spans -0.5 to 0.5 in x, the mover -3.5 to -2.5.
// Without a body on the mover both colliders are fixed, and their overlap goes unreported.
Scene2 MakePair(bool moverHasBody = true) {
    GameObject& w = GameObject::Create("wall");
    w.AddComponent<BoxCollider2D>();
    auto& wl = w.AddComponent<Listener>();
    GameObject& m = GameObject::Create("mover");
    m.SetLocalPosition({-3, 0, 0});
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
    // The mover now spans 0 to 1 and shares the stretch from 0 to 0.5 with the wall.
    s.mover->Owner()->SetLocalPosition({0.5f, 0, 0});
    Frames(1);
    EXPECT_EQ(s.mover->heard, (std::vector<std::string>{"enter wall"}));
    EXPECT_EQ(s.wall->heard, (std::vector<std::string>{"enter mover"}));
    Frames(3);
    EXPECT_EQ(s.mover->heard.size(), 1u) << "a lasting overlap begins once";
    // The mover spans 0.5 to 1.5 here, so it meets the wall's edge at exactly 0.5 and the pair
    // must end.
    s.mover->Owner()->SetLocalPosition({1.0f, 0, 0});  // edges touching do not overlap
    Frames(1);
    EXPECT_EQ(s.mover->heard, (std::vector<std::string>{"enter wall", "exit wall"}));
    EXPECT_EQ(s.wall->heard, (std::vector<std::string>{"enter mover", "exit mover"}));
}

TEST_F(Triggers, TwoFixedCollidersNeverReportEachOther) {
    auto s = MakePair(false);
    // Full overlap, so the silence that follows can only come from neither side having a body.
    s.mover->Owner()->SetLocalPosition({0, 0, 0});
    Frames(3);
    EXPECT_TRUE(s.mover->heard.empty());
    EXPECT_TRUE(s.wall->heard.empty());
}

TEST_F(Triggers, AFixedColliderThatGainsABodyAboveItPairsWithTheFixedOnes) {
    // Two fixed colliders overlap unheard until one of them, or one above it, carries a body: by a
    // body added to its parent, or by moving below an object that has one.
    struct Way {
        const char* name;
        // Receives the mover's parent and the mover itself; neither way shifts the mover in the
        // world, so position plays no part in the new event.
        std::function<void(GameObject& holder, GameObject& mover)> change;
    };
    const Way ways[] = {
        {"a body added to its parent", [](GameObject& h, GameObject&) { h.AddComponent<Rigidbody2D>(); }},
        {"moved below an object with a body", [](GameObject&, GameObject& m) {
             GameObject& body = GameObject::Create("body");
             body.AddComponent<Rigidbody2D>();
             // Without a second argument SetParent keeps the world position, and the new parent
             // stands at the origin anyway.
             m.SetParent(&body);
         }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        // Drops the previous way's objects, whose leftover body and colliders would otherwise add
        // events to this one.
        Engine::Get().Reset();
        auto s = MakePair(false);
        GameObject& holder = GameObject::Create("holder");
        s.mover->Owner()->SetParent(&holder);
        // Set after the parenting, which kept the mover at x = -3; with the holder at the origin
        // this brings it onto the wall.
        s.mover->Owner()->SetLocalPosition({0, 0, 0});
        Frames(2);
        // Shows the overlap already existed unheard, so the later enter is due to the new body
        // above the mover and not to a movement.
        ASSERT_TRUE(s.wall->heard.empty());
        way.change(holder, *s.mover->Owner());
        Frames(1);
        EXPECT_EQ(s.wall->heard, (std::vector<std::string>{"enter mover"}));
    }
}

TEST_F(Triggers, HidingMidOverlapEndsItAndOnlyTheOtherSideHears) {
    auto s = MakePair();
    s.mover->Owner()->SetLocalPosition({0, 0, 0});
    Frames(1);
    s.wall->Owner()->SetActive(false);
    Frames(1);
    EXPECT_EQ(s.mover->heard, (std::vector<std::string>{"enter wall", "exit wall"}));
    // The hidden wall keeps its enter without a matching exit, so code that counts enters and
    // exits on an object being hidden can't expect them to balance.
    EXPECT_EQ(s.wall->heard, (std::vector<std::string>{"enter mover"}));
    s.wall->Owner()->SetActive(true);
    Frames(1);
    EXPECT_EQ(s.mover->heard.back(), "enter wall") << "shown again, the overlap begins again";
}

TEST_F(Triggers, DestroyingMidOverlapEndsItForTheOtherSide) {
    auto s = MakePair();
    s.mover->Owner()->SetLocalPosition({0, 0, 0});
    Frames(1);
    // From the next frame on the mover's listener is gone, so just the wall's record is read
    // below.
    Destroy(s.mover->Owner());
    Frames(1);
    EXPECT_EQ(s.wall->heard, (std::vector<std::string>{"enter mover", "exit mover"}));
    // Further frames show that the exit is reported once and not repeated for the vanished
    // partner.
    Frames(2);
    EXPECT_EQ(s.wall->heard.size(), 2u);
}

TEST_F(Triggers, ScaleSizesTheBox) {
    auto s = MakePair();
    // The mover spans 0.9 to 1.9, leaving a gap of 0.4 to the unscaled wall's edge at 0.5.
    s.mover->Owner()->SetLocalPosition({1.4f, 0, 0});
    Frames(1);
    EXPECT_TRUE(s.mover->heard.empty());
    s.wall->Owner()->SetLocalScale({2, 1, 1});  // now reaches x = 1, the mover starts at 0.9
    Frames(1);
    EXPECT_EQ(s.mover->heard, (std::vector<std::string>{"enter wall"}));
}

// Bounds and pose as exact text (hexadecimal floats), so that a difference in the last bit shows.
std::string Exactly(const Rect& r) {
    // The %a format also tells minus zero from zero, which a comparison with == would treat as
    // equal.
    char text[160];
    std::snprintf(text, sizeof text, "x %a y %a w %a h %a", r.x, r.y, r.w, r.h);
    return text;
}
std::string Exactly(const GameObject::WorldPose& p) {
    char text[200];
    std::snprintf(text, sizeof text, "at %a %a %a scale %a %a %a turned %a", p.position.x, p.position.y, p.position.z,
                  p.scale.x, p.scale.y, p.scale.z, p.rotation);
    return text;
}

// The same chain of transforms made anew, root first, with a collider like `c` on its last object:
// nothing of it has been worked out before, so its answers are worked out from scratch.
const Collider2D& AfreshLike(const Collider2D& c) {
    // Walks from the collider's object up to its root, inserting each at the front, so that
    // parents come before children when the copies are made.
    std::vector<const GameObject*> chain;
    for (const GameObject* g = c.Owner(); g; g = g->Parent()) chain.insert(chain.begin(), g);
    GameObject* parent = nullptr;
    GameObject* root = nullptr;
    for (const GameObject* g : chain) {
        // The prefix keeps the copies apart in the mover's record: an overlap with one reads
        // "enter afresh wall" and doesn't disturb the counts of "enter wall".
        GameObject& copy = GameObject::Create("afresh " + g->name, parent);
        copy.SetLocalPosition(g->LocalPosition());
        copy.SetLocalScale(g->LocalScale());
        copy.SetLocalRotation(g->LocalRotation());
        if (!root) root = &copy;
        parent = &copy;
    }
    // After the loop, parent is the copy of the collider's own object; the chain holds at least
    // that object, so it isn't null.
    auto& fresh = parent->AddComponent<BoxCollider2D>();
    fresh.size = c.size;
    fresh.offset = c.offset;
    // Destruction is deferred, so the returned reference may be used until the next frame runs and
    // must not be kept beyond it.
    Destroy(root);  // gone at the end of the next frame
    return fresh;
}

TEST_F(Triggers, KeptBoundsAnswerAsBoundsWorkedOutAfresh) {
    // A collider two levels below a root, asked for its bounds (and the trigger pass asking too,
    // with a body about) after each change to it, to the objects above it and to the tree.
    GameObject& top = GameObject::Create("top");
    GameObject& holder = GameObject::Create("holder", &top);
    GameObject& wall = GameObject::Create("wall", &holder);
    auto& box = wall.AddComponent<BoxCollider2D>();
    box.size = {2, 1};
    box.offset = {0.5f, -0.25f};
    GameObject& other = GameObject::Create("other");
    other.SetLocalPosition({-4, 1, 0});
    GameObject& mover = GameObject::Create("mover");
    mover.AddComponent<BoxCollider2D>().size = {40, 40};  // overlaps the wall wherever it goes
    mover.AddComponent<Rigidbody2D>();
    // Refers to the vector inside the listener, so it shows new events as they come while the
    // mover lives.
    auto& heard = mover.AddComponent<Listener>().heard;
    struct Change {
        const char* name;
        std::function<void()> make;
    };
    // The changes pile up: each starts from the state the earlier ones left, so reordering or
    // removing one alters what the later ones test. The first changes nothing and checks the
    // starting state.
    const Change changes[] = {
        {"nothing", [] {}},
        {"its own position", [&] { wall.SetLocalPosition({1, 2, 0}); }},
        {"its own scale", [&] { wall.SetLocalScale({3, 0.5f, 1}); }},
        {"its own rotation", [&] { wall.SetLocalRotation(30); }},
        {"its parent's position", [&] { holder.SetLocalPosition({-2, 5, 0}); }},
        {"its parent's scale, mirrored", [&] { holder.SetLocalScale({-2, 0.75f, 1}); }},
        {"its parent's rotation", [&] { holder.SetLocalRotation(-45); }},
        {"the root's position", [&] { top.SetLocalPosition({7, -3, 0}); }},
        {"the root's scale", [&] { top.SetLocalScale({0.5f, 0.5f, 1}); }},
        {"the root's rotation", [&] { top.SetLocalRotation(90); }},
        {"its world position", [&] { wall.SetPosition({3, -1, 0}); }},
        {"its parent moved by a world step", [&] { holder.Translate({0.25f, 0.5f, 0}); }},
        {"its size", [&] { box.size = {0.5f, 3}; }},
        {"its offset", [&] { box.offset = {-1, 0}; }},
        {"its offset to minus zero", [&] { box.offset = {-0.0f, 0}; }},
        {"a new parent, keeping its world position", [&] { wall.SetParent(&other); }},
        {"its new parent's rotation", [&] { other.SetLocalRotation(15); }},
        {"back below the old parent, keeping its local values", [&] { wall.SetParent(&holder, false); }},
        {"its parent made a root", [&] { holder.SetParent(nullptr); }},
        {"its parent below the other root, keeping its local values", [&] { holder.SetParent(&other, false); }},
        {"the other root's position", [&] { other.SetLocalPosition({2, 2, 0}); }},
        {"its own rotation back to none", [&] { wall.SetLocalRotation(0); }},
        {"itself made a root", [&] { wall.SetParent(nullptr); }},
        {"its own position as a root", [&] { wall.SetLocalPosition({-1, -1, 0}); }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        change.make();
        // Made after the change and read before Frames, which will destroy it.
        const Collider2D& fresh = AfreshLike(box);
        EXPECT_EQ(Exactly(box.WorldBounds()), Exactly(fresh.WorldBounds()));
        EXPECT_EQ(Exactly(wall.Pose()), Exactly(fresh.Owner()->Pose()));
        Frames(1);  // the trigger pass works the bounds out, or keeps them
        EXPECT_EQ(Exactly(box.WorldBounds()), Exactly(AfreshLike(box).WorldBounds())) << "asked again, after a frame";
    }
    // One enter and no exit over all the changes: moving or reparenting the wall within the big
    // box must not end and restart the pair.
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "enter wall"), 1) << "the body overlapped the wall throughout";
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "exit wall"), 0);
}

TEST_F(Triggers, AFixedColliderIsSeenWhereverItsTransformsTakeIt) {
    // A body rests at the origin; a fixed collider away from it is brought onto it in one of the
    // ways its bounds can change. Fixed bounds are kept between passes, so each way must show.
    struct Way {
        const char* name;
        Vec3 holderAt;  // the fixed collider's parent
        Vec3 wallAt;    // the fixed collider, below the parent
        std::function<void(GameObject& holder, GameObject& wall)> change;
    };
    // Each way ends with the wall over the unit box at the origin. For the rotation, the wall
    // starts at (5, 5); turning its parent at (0, 5) by -90 degrees swings the local (5, 0) to (0,
    // -5), which lands on (0, 0). For the scale, the local x of 3 becomes 0.3. For the size, a
    // width of 8 around x = 3 reaches from -1 to 7.
    const Way ways[] = {
        {"its own position", {0, 0, 0}, {3, 0, 0}, [](GameObject&, GameObject& w) { w.SetLocalPosition({0.5f, 0, 0}); }},
        {"its parent's position", {3, 0, 0}, {0, 0, 0}, [](GameObject& h, GameObject&) { h.SetLocalPosition({0, 0, 0}); }},
        {"its parent's rotation", {0, 5, 0}, {5, 0, 0}, [](GameObject& h, GameObject&) { h.SetLocalRotation(-90); }},
        {"its parent's scale", {0, 0, 0}, {3, 0, 0}, [](GameObject& h, GameObject&) { h.SetLocalScale({0.1f, 1, 1}); }},
        {"its size", {0, 0, 0}, {3, 0, 0}, [](GameObject&, GameObject& w) { w.GetComponent<BoxCollider2D>()->size = {8, 1}; }},
        {"its offset", {0, 0, 0}, {3, 0, 0}, [](GameObject&, GameObject& w) { w.GetComponent<BoxCollider2D>()->offset = {-3, 0}; }},
        {"a new parent", {3, 0, 0}, {0, 0, 0},
         [](GameObject&, GameObject& w) { w.SetParent(&GameObject::Create("other"), false); }},
        {"a parent above its parent", {3, 0, 0}, {0, 0, 0},
         [](GameObject& h, GameObject&) {
             GameObject& top = GameObject::Create("top");
             top.SetLocalPosition({-3, 0, 0});
             // Passing false keeps the holder's local x of 3, which under a parent at -3 puts the
             // wall at 0; keeping the world position would leave it out of reach.
             h.SetParent(&top, false);
         }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        Engine::Get().Reset();
        GameObject& m = GameObject::Create("mover");
        m.AddComponent<BoxCollider2D>();
        m.AddComponent<Rigidbody2D>();
        auto& heard = m.AddComponent<Listener>().heard;
        GameObject& holder = GameObject::Create("holder");
        holder.SetLocalPosition(way.holderAt);
        GameObject& wall = GameObject::Create("wall", &holder);
        wall.SetLocalPosition(way.wallAt);
        wall.AddComponent<BoxCollider2D>();
        // Lets trigger passes run with the wall still away, so bounds from before the change exist
        // when it comes; an answer based on those old bounds would miss the enter.
        Frames(2);
        ASSERT_TRUE(heard.empty());
        way.change(holder, wall);
        Frames(1);
        EXPECT_EQ(heard, (std::vector<std::string>{"enter wall"}));
    }
}

}  // namespace
}  // namespace bd::test
