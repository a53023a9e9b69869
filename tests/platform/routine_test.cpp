/*
 * Checks on which engine frame a coroutine started by a behaviour resumes, and what ends it early.
 * Small routines wait once or over and over, then write a frame number, a name or a counter into
 * variables of the test, which steps the engine with Frames and compares. The routines hold
 * references to those variables, so the variables must live for as long as frames can still resume
 * a routine. The wait table starts its routine from Start; the other tests run one frame first and
 * then start theirs by hand, so both begin on frame 1.
 */
#include <functional>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "platform/routine.h"
#include "platform/time.h"

namespace bd::test {
namespace {

// Starts one routine on its first frame and notes the frame on which it resumed.
class Waiter : public Behaviour {
public:
    // Must be set before the first frame: Start calls it there, and calling an empty std::function
    // throws.
    std::function<Routine(Waiter&)> make;
    // Stays -1 if the wait never ends, which matches the -1 in the table of cases.
    long resumedOn = -1;
    RoutineHandle handle;
    void Start() override { handle = StartRoutine(make(*this)); }
};

struct WaitCase {
    const char* name;
    float timeScale;
    std::function<Routine(Waiter&)> routine;
    long expectedFrame;  // -1: still waiting after 200 frames
};

// The frame count is read after the co_await, so it belongs to the frame that resumed the routine.
// The wait is a by-value parameter and lives in the coroutine; w is a reference and must outlive
// it.
Routine After(Waiter& w, Seconds s) { co_await s; w.resumedOn = static_cast<long>(Time::frameCount); }
Routine AfterReal(Waiter& w, RealSeconds s) { co_await s; w.resumedOn = static_cast<long>(Time::frameCount); }
Routine AfterFrame(Waiter& w) { co_await NextFrame{}; w.resumedOn = static_cast<long>(Time::frameCount); }
// The predicate is taken by value so that the coroutine owns it; the temporary it is built from is
// gone before later frames ask it.
Routine AfterUntil(Waiter& w, std::function<bool()> p) {
    co_await Until{std::move(p)};
    w.resumedOn = static_cast<long>(Time::frameCount);
}

using Routines = EngineTest;

// At normal speed 0.5 s is 30 frames, so a start on frame 1 resumes on 31. At double speed each
// frame adds 2/60 s, so 15 frames are enough and it resumes on 16; frozen time never gets there.
// Real waits ignore the scale. No wait ends in the frame it began: zero, negative and already true
// conditions all cost one frame.
TEST_F(Routines, EachWaitResumesOnTheExpectedFrame) {
    // The routine starts on frame 1 (time 1/60); times are in 60 fps frames.
    const WaitCase cases[] = {
        {"scaled 0.5 s", 1, [](Waiter& w) { return After(w, Seconds{0.5}); }, 31},
        {"scaled 0 s ends next frame", 1, [](Waiter& w) { return After(w, Seconds{0}); }, 2},
        {"scaled negative ends next frame", 1, [](Waiter& w) { return After(w, Seconds{-3}); }, 2},
        {"scaled 0.5 s at double speed", 2, [](Waiter& w) { return After(w, Seconds{0.5}); }, 16},
        {"scaled 0.5 s frozen", 0, [](Waiter& w) { return After(w, Seconds{0.5}); }, -1},
        {"scaled 0 s frozen still ends next frame", 0, [](Waiter& w) { return After(w, Seconds{0}); }, 2},
        {"real 0.5 s", 1, [](Waiter& w) { return AfterReal(w, RealSeconds{0.5}); }, 31},
        {"real 0.5 s frozen", 0, [](Waiter& w) { return AfterReal(w, RealSeconds{0.5}); }, 31},
        {"real 0.5 s at double speed", 2, [](Waiter& w) { return AfterReal(w, RealSeconds{0.5}); }, 31},
        {"one frame", 1, [](Waiter& w) { return AfterFrame(w); }, 2},
        {"one frame frozen", 0, [](Waiter& w) { return AfterFrame(w); }, 2},
        {"until frame 10", 1, [](Waiter& w) { return AfterUntil(w, [] { return Time::frameCount >= 10; }); }, 10},
        {"until already true", 1, [](Waiter& w) { return AfterUntil(w, [] { return true; }); }, 2},
        {"until frozen", 0, [](Waiter& w) { return AfterUntil(w, [] { return Time::frameCount >= 10; }); }, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The expected frames are absolute, so each case needs the frame count to begin again.
        Engine::Get().Reset();
        Time::timeScale = c.timeScale;
        auto& w = GameObject::Create("waiter").AddComponent<Waiter>();
        w.make = c.routine;
        // Well past frame 31, the latest expected resume, so a -1 means the wait did not end
        // rather than that the test stopped too soon.
        Frames(200);
        EXPECT_EQ(w.resumedOn, c.expectedFrame);
    }
}

// Counts after the wait, so the start itself adds nothing and each later frame adds one. It has no
// end of its own: only its host can stop it, and n must outlive it.
Routine Count(int& n) {
    for (;;) {
        co_await NextFrame{};
        ++n;
    }
}

// Notes its name and the frame once its wait is over; may raise a flag then.
template <class W>
Routine Note(std::vector<std::string>& heard, std::string name, W wait, bool* raise = nullptr) {
    // The name is a by-value parameter because it is needed after the wait, when the caller's
    // temporary string no longer exists.
    co_await wait;
    heard.push_back(name + "@" + std::to_string(Time::frameCount));
    if (raise) *raise = true;
}

TEST_F(Routines, RoutinesDueInOneFrameResumeInTheOrderTheyStarted) {
    struct Host : Behaviour {};
    auto& h = GameObject::Create("host").AddComponent<Host>();
    Frames(1);  // time 1/60 s
    std::vector<std::string> heard;
    bool raised = false;
    const auto flag = [&raised] { return raised; };
    h.StartRoutine(Note(heard, "until before the raiser", Until{flag}));
    h.StartRoutine(Note(heard, "0.5 s", Seconds{0.5}));
    // 0.49 s is 29.4 frames, and a wait ends on a whole frame, so this one is due 30 frames after
    // the start, together with the 0.5 s waits.
    h.StartRoutine(Note(heard, "raiser 0.49 s", Seconds{0.49}, &raised));
    h.StartRoutine(Note(heard, "real 0.5 s", RealSeconds{0.5}));
    const RoutineHandle stopped = h.StartRoutine(Note(heard, "stopped 0.4 s", Seconds{0.4}));
    h.StartRoutine(Note(heard, "until after the raiser", Until{flag}));
    h.StartRoutine(Note(heard, "0.3 s", Seconds{0.3}));
    // Stopped long before its 24 frames are over, so it must leave no entry, and the routines
    // started around it must keep their order.
    h.StopRoutine(stopped);
    Frames(40);
    // Four waits end on frame 31, each in the order of the starts, not of the wake times; an until
    // asked after the raiser ran sees the flag in that frame, one asked before it in the next.
    EXPECT_EQ(heard, (std::vector<std::string>{"0.3 s@19", "0.5 s@31", "raiser 0.49 s@31", "real 0.5 s@31",
                                               "until after the raiser@31", "until before the raiser@32"}));
}

TEST_F(Routines, StopByHandleAndStopAll) {
    struct Host : Behaviour {};
    auto& o = GameObject::Create("owner").AddComponent<Host>();
    Frames(1);
    int a = 0, b = 0, c = 0;
    RoutineHandle ha = o.StartRoutine(Count(a));
    o.StartRoutine(Count(b));
    o.StartRoutine(Count(c));
    Frames(3);
    EXPECT_EQ(a, 3);
    // Ends only the routine of this handle: a stays at 3 while b goes on to 5 over the next two
    // frames.
    o.StopRoutine(ha);
    EXPECT_FALSE(o.IsRunning(ha));
    Frames(2);
    EXPECT_EQ(a, 3);
    EXPECT_EQ(b, 5);
    // Needs no handles, so it also reaches b and c, whose handles were not kept.
    o.StopAllRoutines();
    Frames(2);
    EXPECT_EQ(b, 5);
    EXPECT_EQ(c, 5);
}

TEST_F(Routines, ARoutineDiesWithItsObjectAndWhenHidden) {
    struct Host : Behaviour {};
    auto& o1 = GameObject::Create("one").AddComponent<Host>();
    auto& o2 = GameObject::Create("two").AddComponent<Host>();
    Frames(1);
    int n1 = 0, n2 = 0;
    o1.StartRoutine(Count(n1));
    o2.StartRoutine(Count(n2));
    Frames(2);
    // Destroying takes effect late, so this routine gets one more turn and n1 goes from 2 to 3.
    // Hiding, just below, cuts the routine off at once and n2 stays at 2.
    Destroy(o1.Owner());
    o2.Owner()->SetActive(false);
    Frames(3);
    EXPECT_EQ(n1, 3) << "it runs in the frame of the Destroy call, not after";
    EXPECT_EQ(n2, 2);
    o2.Owner()->SetActive(true);
    Frames(2);
    EXPECT_EQ(n2, 2) << "hiding stops routines for good";
    Log::Capture log;
    o2.Owner()->SetActive(false);
    // A hidden object refuses the start: the returned handle tests false and the reason goes to
    // the log, which is why the capture is set up first.
    EXPECT_FALSE(o2.StartRoutine(Count(n2)));
    EXPECT_TRUE(log.Contains("the object is hidden"));
}

TEST_F(Routines, StartRunsAtOnceToTheFirstWaitAndARoutineCanStopItself) {
    struct Host : Behaviour {};
    auto& o = GameObject::Create("owner").AddComponent<Host>();
    Frames(1);
    std::vector<int> steps;
    // Host and steps come in as parameters, not captures: captures live in the lambda object,
    // while parameters are kept with the coroutine across its waits.
    auto body = [](Host& self, std::vector<int>& s) -> Routine {
        s.push_back(1);
        co_await NextFrame{};
        s.push_back(2);
        // The routine is still executing here, so it cannot be torn down under its own feet; the
        // stop shows at its next co_await.
        self.StopAllRoutines();
        s.push_back(3);  // runs on to the next wait, then the routine is gone
        co_await NextFrame{};
        s.push_back(4);
    };
    o.StartRoutine(body(o, steps));
    EXPECT_EQ(steps, (std::vector<int>{1}));
    // The first frame adds 2 and 3; the other two give a routine that was not really stopped the
    // chance to add 4.
    Frames(3);
    EXPECT_EQ(steps, (std::vector<int>{1, 2, 3}));
}

}  // namespace
}  // namespace bd::test
