/*
 * Checks the engine's smaller parts: random numbers, buttons and their input, layout, trails,
 * animators, the camera, and the scripts that drive the headless face. The input tests build a
 * canvas with buttons, queue events with PushEvent and run a frame, which handles them in the
 * order they were pushed; callbacks on the buttons record what arrived. ButtonAt answers without a
 * frame. Screen positions assume a canvas of 1280 by 720, so (640, 360) is its centre. Script text
 * goes through ParseScript first, and the face then plays the parsed lines by their times.
 */
#include <functional>
#include <filesystem>
#include <set>

#include "engine_fixture.h"
#include "platform/animator.h"
#include "platform/camera.h"
#include "platform/random.h"
#include "platform/resources.h"
#include "platform/widgets.h"

namespace bd::test {
namespace {

TEST(Random, RangeIsHalfOpenCoversEveryValueAndRepeatsWithTheSeed) {
    Random::Seed(7);
    std::set<int> seen;
    std::vector<int> first;
    for (int i = 0; i < 2000; ++i) {
        int v = Random::Range(-2, 3);
        ASSERT_GE(v, -2);
        ASSERT_LT(v, 3);
        // With 2000 draws over five values, missing one is practically impossible, and the fixed
        // seed makes the outcome the same on every run.
        seen.insert(v);
        if (i < 20) first.push_back(v);
    }
    EXPECT_EQ(seen, (std::set<int>{-2, -1, 0, 1, 2}));
    // With nothing between the bounds there is no value to draw, so the start comes back; the
    // upper bound is never returned otherwise.
    EXPECT_EQ(Random::Range(4, 4), 4) << "an empty range gives its start";
    EXPECT_EQ(Random::Range(0, 1), 0);
    Random::Seed(7);
    // The replay must ask for the same range as the first draws, since the same seed promises the
    // same values only for the same calls.
    for (int v : first) EXPECT_EQ(Random::Range(-2, 3), v);
}

using Widgets = EngineTest;

TEST_F(Widgets, PointerPressReleaseAndClickReachTheTopmostButtonAndSeveralCanBeHeld) {
    GameObject& canvas = GameObject::Create("canvas");
    canvas.AddComponent<Canvas>();
    // Both anchors on one point make sizeDelta the button's whole size. "left" then covers x 220
    // to 420 and y 310 to 410, and the other two x 860 to 1060 at the same height.
    auto make = [&](const char* name, Vec2 anchor) -> Button& {
        GameObject& g = GameObject::Create(name, &canvas);
        g.rect.anchorMin = g.rect.anchorMax = anchor;
        g.rect.sizeDelta = {200, 100};
        return g.AddComponent<Button>();
    };
    Button& left = make("left", {0.25f, 0.5f});   // centred at (320, 360)
    Button& right = make("right", {0.75f, 0.5f}); // centred at (960, 360)
    Button& over = make("over", {0.75f, 0.5f});   // drawn over `right`
    std::vector<std::string> log;
    for (auto* b : {&left, &right, &over}) {
        // Each callback keeps its own copy of the name, because n is gone after this turn of the
        // loop; the log outlives the frames and can be held by reference.
        std::string n = b->Owner()->name;
        b->onPress.push_back([&log, n] { log.push_back(n + " press"); });
        b->onRelease.push_back([&log, n] { log.push_back(n + " release"); });
        b->onClick.push_back([&log, n] { log.push_back(n + " click"); });
    }
    auto push = [](InputEvent::Kind k, int finger, Vec2 p) {
        InputEvent e;
        e.kind = k;
        e.pointer = finger;
        e.position = p;
        Engine::Get().PushEvent(e);
    };
    push(InputEvent::Kind::PointerDown, 0, {320, 360});
    // A second finger goes down while the first is still held. The point lies in both "right" and
    // "over", and only the one drawn on top is pressed.
    push(InputEvent::Kind::PointerDown, 1, {960, 380});
    Frames(1);
    EXPECT_TRUE(left.IsPressed());
    EXPECT_TRUE(over.IsPressed());
    EXPECT_FALSE(right.IsPressed());
    push(InputEvent::Kind::PointerUp, 0, {320, 360});
    push(InputEvent::Kind::PointerUp, 1, {10, 10});  // released elsewhere: no click
    Frames(1);
    // Release is reported before click. The second finger came up outside "over", which is let go
    // but not clicked.
    EXPECT_EQ(log, (std::vector<std::string>{"left press", "over press", "left release", "left click", "over release"}));
}

TEST_F(Widgets, ActionsPressOnceAndSliderClamps) {
    GameObject& canvas = GameObject::Create("canvas");
    canvas.AddComponent<Canvas>();
    GameObject& g = GameObject::Create("lane", &canvas);
    auto& b = g.AddComponent<Button>();
    b.actions = {"left"};
    int presses = 0;
    b.onPress.push_back([&] { ++presses; });
    InputEvent down{InputEvent::Kind::ActionDown, 0, {}, "left"};
    Engine::Get().PushEvent(down);
    // The action is already down, so the second event adds no press.
    Engine::Get().PushEvent(down);  // a key repeat
    Frames(1);
    EXPECT_EQ(presses, 1);
    // Up and down within one frame still make a new press: the events are handled one by one, not
    // reduced to the key's last state.
    Engine::Get().PushEvent({InputEvent::Kind::ActionUp, 0, {}, "left"});
    Engine::Get().PushEvent(down);
    Frames(1);
    EXPECT_EQ(presses, 2);

    // The slider works on its own here, without an object or a canvas.
    Slider s;
    s.minValue = 0;
    s.maxValue = 200;
    s.SetValue(250);
    EXPECT_EQ(s.Value(), 200);
    s.SetValue(-5);
    EXPECT_EQ(s.Value(), 0);
}

TEST_F(Widgets, RectFollowsAnchorsPivotAndParentScale) {
    GameObject& canvas = GameObject::Create("canvas");
    canvas.AddComponent<Canvas>();
    GameObject& panel = GameObject::Create("panel", &canvas);
    panel.rect.anchorMin = {0, 0};
    panel.rect.anchorMax = {1, 1};
    // The panel stretches over the canvas and is 80 smaller each way: 1200 by 640, from (40, 40)
    // to (1240, 680).
    panel.rect.sizeDelta = {-80, -80};  // 40 px inset on every side
    GameObject& corner = GameObject::Create("corner", &panel);
    corner.rect.anchorMin = corner.rect.anchorMax = {1, 1};
    // The pivot puts the widget's own far corner on the anchor, so it reaches inwards from (1240,
    // 680) and starts at (1140, 630).
    corner.rect.pivot = {1, 1};
    corner.rect.sizeDelta = {100, 50};
    Rect r = WidgetRect(corner);
    EXPECT_FLOAT_EQ(r.x, 1240 - 100);
    EXPECT_FLOAT_EQ(r.y, 680 - 50);
    // The panel's far edge lies 600 from its centre; at half scale that is 300, so the corner ends
    // at x 940 and is 50 wide instead of 100.
    panel.SetLocalScale({0.5f, 0.5f, 1});  // about the panel's centre (640, 360)
    r = WidgetRect(corner);
    EXPECT_FLOAT_EQ(r.x + r.w, 640 + 600 * 0.5f);
    EXPECT_FLOAT_EQ(r.w, 50);
}

TEST_F(Widgets, TrailForgetsPointsByScaledTime) {
    TrailRenderer t;
    t.time = 0.5f;
    t.enabled = true;
    t.Tick({0, 0, 0}, 0.0);
    t.Tick({0, 1, 0}, 0.25);
    t.Tick({0, 1, 0}, 0.3);  // did not move: no new point
    EXPECT_EQ(t.Points().size(), 2u);
    // A point lives for 0.5 s. At 0.6 the one from 0.0 is too old and the one from 0.25 stays; at
    // 0.8 that one is gone too, and standing still has added no other.
    t.Tick({0, 1, 0}, 0.6);
    EXPECT_EQ(t.Points().size(), 1u);
    t.Tick({0, 1, 0}, 0.8);
    EXPECT_TRUE(t.Points().empty());
}

using Animation = EngineTest;

TEST_F(Animation, TransitionsOnParametersAndEventsCallBoundOperations) {
    auto ctl = std::make_shared<AnimatorController>();
    ctl->parameters = {"isSelected"};
    // The event sits 0.1 s into Pressed. It calls the operation bound under its name, which clears
    // the parameter, and that opens the transition back to Idle.
    ctl->states = {{"Idle", 1, true, {"idle"}, {}},
                   {"Pressed", 0.2, false, {"pressed"}, {{0.1, "SetPressedToFalse"}}}};
    ctl->transitions = {{"Idle", "Pressed", {{"isSelected", true}}, false},
                        {"Pressed", "Idle", {{"isSelected", false}}, false}};
    ctl->defaultState = "Idle";
    struct Handler : Behaviour {
        int calls = 0;
        void Awake() override {
            // The event finds this code by its name, so the string here must match the one in the
            // state's event.
            BindOperation("SetPressedToFalse", [this] {
                ++calls;
                Owner()->GetComponent<Animator>()->SetBool("isSelected", false);
            });
        }
    };
    GameObject& g = GameObject::Create("arrow");
    auto& sr = g.AddComponent<SpriteRenderer>();
    auto& anim = g.AddComponent<Animator>();
    anim.controller = ctl;
    auto& h = g.AddComponent<Handler>();
    Frames(2);
    EXPECT_EQ(anim.CurrentState(), "Idle");
    EXPECT_EQ(sr.sprite, "idle");
    anim.SetBool("isSelected", true);
    Frames(1);
    EXPECT_EQ(anim.CurrentState(), "Pressed");
    EXPECT_EQ(sr.sprite, "pressed");
    // Six frames of 1/60 s make 0.1 s, the moment of the event.
    Frames(6);  // 0.1 s into the state
    EXPECT_EQ(h.calls, 1);
    // One more frame is allowed for the animator to act on the parameter the event has just
    // cleared.
    Frames(1);
    EXPECT_EQ(anim.CurrentState(), "Idle");
    // Play changes the state at once, without a frame and without a transition: isSelected is
    // still false here.
    anim.Play("Pressed");
    EXPECT_EQ(anim.CurrentState(), "Pressed");
}

TEST_F(Animation, ATransitionHeldBackIsTakenWhenItsMomentComes) {
    // The transitions are not looked at again while nothing they depend on changed: each step
    // below changes one thing they depend on and must still be seen.
    auto ctl = std::make_shared<AnimatorController>();
    ctl->parameters = {"go"};
    ctl->states = {{"A", 0.1, true, {"a"}, {}}, {"B", 1, false, {"b"}, {}}};
    // The last value, true, holds the transition back until the pass of A is over, even when its
    // condition is already met.
    ctl->transitions = {{"A", "B", {{"go", true}}, true}};
    ctl->defaultState = "A";
    GameObject& g = GameObject::Create("singer");
    auto& image = g.AddComponent<Image>();
    auto& anim = g.AddComponent<Animator>();
    anim.controller = ctl;
    Frames(2);
    EXPECT_EQ(image.sprite, "a");

    // The parameter holds, but the pass of A is not over until 0.1 s.
    anim.SetBool("go", true);
    // With the two frames above this makes five, at most 0.083 s into A, which lasts 0.1 s. The
    // five after it carry the state past the end.
    Frames(3);
    EXPECT_EQ(anim.CurrentState(), "A");
    Frames(5);
    EXPECT_EQ(anim.CurrentState(), "B") << "taken once the pass is over";
    EXPECT_EQ(image.sprite, "b");

    // Long past the pass, a parameter set later is still seen.
    anim.Play("A");
    // "go" is still true from before, so it has to be cleared before the next frame, or A would be
    // left again at the end of its pass.
    anim.SetBool("go", false);
    // Twenty frames are 0.33 s, more than three passes of A. The animator has had nothing new to
    // look at for a while when the parameter changes.
    Frames(20);
    EXPECT_EQ(anim.CurrentState(), "A");
    anim.SetBool("go", true);
    Frames(1);
    EXPECT_EQ(anim.CurrentState(), "B");

    // A controller swapped in brings its own transitions.
    Frames(2);  // B has none of its own
    // The copy keeps A and B, so the current state B still exists in the new controller; "go" also
    // still holds, which lets the new transition to C be taken on the next frame.
    auto swapped = std::make_shared<AnimatorController>(*ctl);
    swapped->states.push_back({"C", 1, true, {"c"}, {}});
    swapped->transitions = {{"", "C", {{"go", true}}, false}};
    anim.controller = swapped;
    Frames(1);
    EXPECT_EQ(anim.CurrentState(), "C");

    // A sprite renderer added later takes the pictures over from the image.
    auto& sprite = g.AddComponent<SpriteRenderer>();
    Frames(1);
    EXPECT_EQ(sprite.sprite, "c");
}

TEST_F(Widgets, CameraConvertsScreenAndViewportPoints) {
    GameObject& cam = GameObject::Create("cam");
    cam.tag = "MainCamera";
    cam.SetLocalPosition({0, 0, -10});
    auto& c = cam.AddComponent<Camera>();
    c.orthographicSize = 5;
    // The screen's shape sets the visible width: 5 up from the middle gives 5 * 1280 / 720, about
    // 8.89, to the side. The values are static, so the test sets them itself.
    Screen::width = 1280;
    Screen::height = 720;
    // The camera is found by its tag, before a frame has run.
    ASSERT_EQ(Camera::Main(), &c);
    // The z of a screen or viewport point is a distance from the camera: 0 gives the camera's own
    // -10, and 10 gives world z 0.
    Vec3 top = c.ScreenToWorldPoint({1280, 720, 0});
    EXPECT_FLOAT_EQ(top.x, 5.0f * 1280 / 720);
    EXPECT_FLOAT_EQ(top.y, 5);
    EXPECT_FLOAT_EQ(top.z, -10);
    Vec3 mid = c.ViewportToWorldPoint({0.5f, 0.5f, 10});
    EXPECT_FLOAT_EQ(mid.x, 0);
    EXPECT_FLOAT_EQ(mid.z, 0);
    // World y -5 is the lower edge of the view, which is screen y 0.
    Vec3 back = c.WorldToScreenPoint({0, -5, 0});
    EXPECT_FLOAT_EQ(back.y, 0);
}

TEST(Script, ParsesActionsAndNamesTheBadLine) {
    // The lines are out of time order on purpose. Parsing sorts them, so lines[0] is the click at
    // 0.5 s, while its lineNumber is still 3: the comment line counts. A comment at the end of a
    // line is cut from the name, with the spaces before it.
    auto ok = ParseScript("# warm-up\n1.5 press left\n0.5 click Start Button  # the start panel\n2 quit\n");
    ASSERT_TRUE(ok.error.empty()) << ok.error;
    ASSERT_EQ(ok.lines.size(), 3u);
    EXPECT_EQ(ok.lines[0].event.name, "Start Button");
    EXPECT_EQ(ok.lines[0].event.kind, InputEvent::Kind::ClickNamed);
    EXPECT_EQ(ok.lines[1].event.kind, InputEvent::Kind::ActionDown);
    // A wait names a button and may end with its timeout; a name may hold spaces, even numbers.
    auto waits = ParseScript("0 wait StartWeekButton\n0 wait Week 2 Button 7.5\n");
    ASSERT_TRUE(waits.error.empty()) << waits.error;
    ASSERT_EQ(waits.lines.size(), 2u);
    EXPECT_TRUE(waits.lines[0].wait);
    EXPECT_EQ(waits.lines[0].event.name, "StartWeekButton");
    // Without a number at the end, a wait gets 60 s.
    EXPECT_DOUBLE_EQ(waits.lines[0].waitTimeout, 60);
    // Only a number in last place is the timeout; the 2 inside the name stays part of it.
    EXPECT_EQ(waits.lines[1].event.name, "Week 2 Button");
    EXPECT_DOUBLE_EQ(waits.lines[1].waitTimeout, 7.5);
    // The 0 is read as a timeout and refused, not taken as part of the name.
    EXPECT_EQ(ParseScript("0 wait X 0\n").error, "script line 1: a wait's timeout must be positive seconds");
    EXPECT_EQ(ParseScript("0 wait\n").error, "script line 1: wait needs a name");
    auto focus = ParseScript("1 away\n2 back\n");
    ASSERT_TRUE(focus.error.empty()) << focus.error;
    EXPECT_EQ(focus.lines[0].event.kind, InputEvent::Kind::FocusLost);
    EXPECT_EQ(focus.lines[1].event.kind, InputEvent::Kind::FocusGained);
    EXPECT_EQ(ok.lines[0].action, "click");
    EXPECT_EQ(ok.lines[0].lineNumber, 3);
    const std::string lanes = "left, down, up, right, pause, submit";
    // The messages are compared in full, so a change of wording, or a new action or lane, has to
    // be made here as well. A word such as 'soon' and a number out of range such as 'nan' get
    // different endings.
    const std::pair<const char*, std::string> bad[] = {
        {"1 jump\n", "script line 1: unknown action 'jump' (click, press, release, wait, away, back, quit)"},
        {"1 away now\n", "script line 1: away takes nothing after it, got 'now'"},
        {"\nsoon quit\n", "script line 2: 'soon' is not a time in seconds"},
        {"1 press\n", "script line 1: press needs one of " + lanes},
        {"1 press sideways\n", "script line 1: 'sideways' is not one of " + lanes},
        {"1 press left\n2 release left extra\n", "script line 2: release takes one name, got 'left extra'"},
        {"1 quit now\n", "script line 1: quit takes nothing after it, got 'now'"},
        {"1 click   \n", "script line 1: click needs the name of an object"},
        {"nan quit\n", "script line 1: 'nan' is not a time in seconds (0 or more)"},
        {"inf quit\n", "script line 1: 'inf' is not a time in seconds (0 or more)"},
        {"-1 quit\n", "script line 1: '-1' is not a time in seconds (0 or more)"},
    };
    for (const auto& [text, error] : bad) {
        const ScriptParse p = ParseScript(text);
        EXPECT_EQ(p.error, error) << text;
        // One bad line empties the whole result, even if the lines before it were good, as in the
        // case with "1 press left" first. A script is never half accepted.
        EXPECT_TRUE(p.lines.empty()) << text;
    }
}

// Lines run in the order of their times, whatever their order in the file; lines of one time in
// the file's order (so "0 wait X" then "0 click X" waits first). A wait holds the lines timed
// after it, not those written after it.
using ScriptOrder = EngineTest;
TEST_F(ScriptOrder, LinesRunInTimeOrderLinesOfOneTimeInFileOrderAndAWaitHoldsOnlyLaterTimes) {
    std::vector<std::string> clicked;
    GameObject& canvas = GameObject::Create("Canvas");
    canvas.AddComponent<Canvas>();
    int place = 0;
    for (const char* name : {"First", "Also", "Second", "BeforeTheWait", "Hidden"}) {
        GameObject& g = GameObject::Create(name, &canvas);
        // The offsets run from -500 to 380 in steps of 220. Without them the five buttons would
        // share one place and cover each other.
        g.rect.anchoredPosition = {-500.0f + 220.0f * static_cast<float>(place++), 0};
        // The name is captured by value, since the loop variable changes and the callback runs
        // much later.
        g.AddComponent<Button>().onClick.push_back([&clicked, name] { clicked.emplace_back(name); });
    }
    GameObject& hidden = *canvas.FindChild("Hidden");
    hidden.SetActive(false);
    const ScriptParse parsed = ParseScript(
        "1 click Second\n"
        "0.5 click First      # back in time: runs before the line above\n"
        "0.5 click Also       # the same time: after First, as written\n"
        "2 wait Hidden 30\n"
        "1.5 click BeforeTheWait   # timed before the wait: not held by it\n"
        "2 click Hidden\n");
    ASSERT_TRUE(parsed.error.empty()) << parsed.error;
    face.SetScript(parsed.lines);
    // Four seconds are well short of the wait's 30 s timeout, so the click on Hidden is held by
    // the wait itself. BeforeTheWait, at 1.5 s, has gone through although it is written below the
    // wait.
    Frames(60 * 4);  // the wait holds from 2 s
    EXPECT_EQ(clicked, (std::vector<std::string>{"First", "Also", "Second", "BeforeTheWait"}));
    hidden.SetActive(true);
    // Once the button can be clicked, the wait ends and the line of the same time written after it
    // runs.
    Frames(3);
    EXPECT_EQ(clicked, (std::vector<std::string>{"First", "Also", "Second", "BeforeTheWait", "Hidden"}));
}

TEST(Script, AFolderIsNotAScript) {
    // On some platforms a folder can be opened like a file and fails only on reading, so the
    // reader is held to an error that says what the path is.
    auto folder = ReadScriptFile(std::filesystem::temp_directory_path());
    ASSERT_FALSE(folder);
    EXPECT_NE(folder.error().Text().find("it is a folder, not a file"), std::string::npos) << folder.error().Text();
    auto missing = ReadScriptFile(std::filesystem::temp_directory_path() / "no-such-script.txt");
    ASSERT_FALSE(missing);
    EXPECT_NE(missing.error().Text().find("No such file"), std::string::npos) << missing.error().Text();
}

}  // namespace
}  // namespace bd::test

namespace bd::test {
namespace {

// Both buttons cover the centre and answer the same key, so canvas order alone decides which of
// them gets the tap or the press.
TEST_F(Widgets, AHigherOrModalCanvasTakesInputFirst) {
    auto layer = [](const char* name, int order) -> Button& {
        GameObject& c = GameObject::Create(name);
        c.AddComponent<Canvas>().sortOrder = order;
        GameObject& g = GameObject::Create(std::string(name) + "-button", &c);
        g.rect.sizeDelta = {400, 400};
        auto& b = g.AddComponent<Button>();
        b.actions = {"pause"};
        return b;
    };
    Button& top = layer("top", 10);   // made first, drawn last
    Button& low = layer("low", 0);
    EXPECT_EQ(Engine::Get().ButtonAt({640, 360}), &top);
    top.Owner()->SetActive(false);
    EXPECT_EQ(Engine::Get().ButtonAt({640, 360}), &low);

    GameObject& overlay = GameObject::Create("overlay");
    overlay.AddComponent<Canvas>().sortOrder = 20;
    overlay.GetComponent<Canvas>()->modal = true;
    // The overlay has no button of its own: being modal is enough to block the tap, and below it
    // blocks the key as well.
    EXPECT_EQ(Engine::Get().ButtonAt({640, 360}), nullptr) << "a modal canvas blocks what is under it";
    int pressed = 0;
    low.onPress.push_back([&] { ++pressed; });
    Engine::Get().PushEvent({InputEvent::Kind::ActionDown, 0, {}, "pause"});
    Frames(1);
    EXPECT_EQ(pressed, 0);
    overlay.SetActive(false);
    // The key must come up first, so that the next down is a new press and not a repeat of the one
    // the overlay blocked.
    Engine::Get().PushEvent({InputEvent::Kind::ActionUp, 0, {}, "pause"});
    Engine::Get().PushEvent({InputEvent::Kind::ActionDown, 0, {}, "pause"});
    Frames(1);
    EXPECT_EQ(pressed, 1);
}

// The canvases here keep the default sortOrder, which leaves the place in the tree to decide
// between them.
TEST_F(Widgets, OfEqualCanvasesTheLaterInTheTreeTakesInputFirst) {
    // The canvases are found from the world's list of them, not by a walk: the order is still the
    // tree's, whatever order they were made or moved in.
    auto canvas = [](const char* name, GameObject* parent) -> Button& {
        GameObject& c = GameObject::Create(name, parent);
        c.AddComponent<Canvas>();
        GameObject& g = GameObject::Create(std::string(name) + "-button", &c);
        g.rect.sizeDelta = {400, 400};
        return g.AddComponent<Button>();
    };
    GameObject& first = GameObject::Create("first");  // no canvas of its own
    Button& second = canvas("second", nullptr);
    Button& late = canvas("late", &first);  // made last, but earlier in the tree than "second"
    Button& inner = canvas("inner", second.Owner());  // inside "second": drawn as a part of it
    GameObject& hidden = GameObject::Create("hidden");
    hidden.SetActive(false);
    // Made last and under the last root, this button would win by order; a hidden parent must keep
    // it out of the search.
    canvas("under-hidden", &hidden);
    const Vec2 centre{640, 360};
    EXPECT_EQ(Engine::Get().ButtonAt(centre), &inner) << "the inner canvas is the top of \"second\"";
    // Hiding the canvas object of "inner" uncovers the button of "second" itself, which still
    // beats "late": the root "first" comes before "second".
    inner.Owner()->Parent()->SetActive(false);
    EXPECT_EQ(Engine::Get().ButtonAt(centre), &second);
    // Moving the canvas out of "first" makes it a root after the others, so it now wins without
    // being made anew.
    late.Owner()->Parent()->SetParent(nullptr);  // now the last root
    EXPECT_EQ(Engine::Get().ButtonAt(centre), &late);
    Destroy(late.Owner()->Parent());
    // Destroy takes effect at the end of a frame, so the search is repeated only after one.
    Frames(1);
    EXPECT_EQ(Engine::Get().ButtonAt(centre), &second);
}


TEST_F(Widgets, AKeysReleaseClicksOnlyAButtonStillShownAndFreeToTap) {
    // What happens to the held button between the key going down and coming up.
    struct Case {
        const char* what;
        std::function<void(GameObject& button, GameObject& cover)> between;
        bool clicks;
    };
    const Case cases[] = {
        {"nothing", [](GameObject&, GameObject&) {}, true},
        {"hidden", [](GameObject& b, GameObject&) { b.SetActive(false); }, false},
        {"locked", [](GameObject& b, GameObject&) { b.GetComponent<Button>()->interactable = false; }, false},
        {"covered by a modal canvas", [](GameObject&, GameObject& cover) { cover.SetActive(true); }, false},
    };
    for (const Case& c : cases) {
        // Each case starts from a reset engine, so that the button of the case before it does not
        // answer the key too.
        Engine::Get().Reset();
        GameObject& canvas = GameObject::Create("canvas");
        canvas.AddComponent<Canvas>();
        GameObject& g = GameObject::Create("pause-button", &canvas);
        auto& b = g.AddComponent<Button>();
        b.actions = {"pause"};
        int clicks = 0, releases = 0;
        b.onClick.push_back([&] { ++clicks; });
        b.onRelease.push_back([&] { ++releases; });
        // The cover is there from the start but hidden; only the last case shows it, while the key
        // is already held.
        GameObject& cover = GameObject::Create("cover", nullptr, false);
        cover.AddComponent<Canvas>().sortOrder = 10;
        cover.GetComponent<Canvas>()->modal = true;
        Engine::Get().PushEvent({InputEvent::Kind::ActionDown, 0, {}, "pause"});
        Frames(1);
        ASSERT_TRUE(b.IsPressed()) << c.what;
        c.between(g, cover);
        Engine::Get().PushEvent({InputEvent::Kind::ActionUp, 0, {}, "pause"});
        Frames(1);
        EXPECT_EQ(clicks, c.clicks ? 1 : 0) << c.what;
        // Release comes once in all four cases, so whatever began on press can end even when no
        // click is given.
        EXPECT_EQ(releases, 1) << c.what << ": let go all the same";
        EXPECT_FALSE(b.IsPressed()) << c.what;
    }
}

TEST_F(Widgets, AButtonWithoutAnAreaAnswersItsKeysButNoTap) {
    GameObject& canvas = GameObject::Create("canvas");
    canvas.AddComponent<Canvas>();
    GameObject& under = GameObject::Create("under", &canvas);
    under.rect.sizeDelta = {400, 400};  // centred on the screen
    Button& tapped = under.AddComponent<Button>();
    GameObject& key = GameObject::Create("key", &canvas);  // drawn later, over `under`
    // With no offset the button sits exactly on the centre. A hit test that counted the edges as
    // inside would give it the tap below, as it is drawn on top.
    key.rect.sizeDelta = {0, 0};
    Button& keyButton = key.AddComponent<Button>();
    keyButton.actions = {"submit"};
    int keyClicks = 0, taps = 0;
    keyButton.onClick.push_back([&] { ++keyClicks; });
    tapped.onClick.push_back([&] { ++taps; });
    const Vec2 centre{640, 360};
    EXPECT_EQ(Engine::Get().ButtonAt(centre), &tapped) << "the very centre is on no key's button";
    Engine::Get().PushEvent({InputEvent::Kind::PointerDown, 0, centre, ""});
    Engine::Get().PushEvent({InputEvent::Kind::PointerUp, 0, centre, ""});
    Engine::Get().PushEvent({InputEvent::Kind::ActionDown, 0, {}, "submit"});
    Engine::Get().PushEvent({InputEvent::Kind::ActionUp, 0, {}, "submit"});
    // The tap and the key stroke are handled in the same frame, and each must reach its own
    // button.
    Frames(1);
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(keyClicks, 1);
    EXPECT_TRUE(Engine::Get().Clickable("under")) << "a script can wait for it";
    // Having no area does not make a button unclickable: a script names its target, so this one
    // can be waited for as well.
    EXPECT_TRUE(Engine::Get().Clickable("key"));
}

}  // namespace
}  // namespace bd::test
