/*
 * Checks how scenes are prepared, switched and unloaded, for loads at once and for asynchronous
 * ones. Each test registers scenes as a name with a build function and optional preparation work,
 * asks for a load and then runs a frame, since the switch happens inside a frame. Preparation runs
 * on another thread, so tests steer it with an atomic, watch it through the progress and compare
 * thread ids. Registered scenes are shared static state, so each test clears the registry at its
 * end.
 */
#include <atomic>
#include <thread>

#include "engine_fixture.h"
#include "platform/scene.h"

namespace bd::test {
namespace {

using Scenes = EngineTest;

// Keeps one instance at a time: a second one destroys its own object if a live first one is there,
// otherwise it takes the place.
struct Controller : Behaviour {
    // Static, so it outlasts the scene that filled it. The Ref tests false once its target is
    // gone; a plain pointer would stay set, and the next scene's controller would destroy itself.
    static inline Ref<Controller> instance;
    void Awake() override {
        if (instance && instance.Get() != this) { Destroy(Owner()); return; }
        instance = this;
    }
};

TEST_F(Scenes, AsyncLoadProgressHoldsAtNinetyPercentUntilAllowedThenSwitchesNextFrame) {
    // Step i spins until released is greater than i, so the test decides how many steps can
    // finish. Being static, it is usable in the lambdas without a capture, but it also keeps its
    // value between runs and is set back to 0 before use.
    static std::atomic<int> released{0};
    released = 0;
    SceneManager::Register({"Start", [] { GameObject::Create("old"); }, {}});
    SceneManager::Register({"Next", [] { GameObject::Create("new"); },
                            [] {
                                std::vector<std::function<void()>> work;
                                for (int i = 0; i < 4; ++i)
                                    work.push_back([i] {
                                        while (released.load() <= i) std::this_thread::yield();
                                    });
                                return work;
                            }});
    SceneManager::LoadScene("Start");
    Frames(1);
    auto op = SceneManager::LoadSceneAsync("Next");
    op->allowSceneActivation = false;
    // With released at 0 not even the first step can finish, so this holds however far the loader
    // thread has come.
    EXPECT_FLOAT_EQ(op->Progress(), 0.0f);
    released = 2;
    while (op->Progress() < 0.45f) std::this_thread::yield();
    // Preparation fills the first 0.9 of the progress: 0.9 * 2 / 4 = 0.45. Step 2 is still
    // blocked, as 2 is not greater than 2, so the value cannot move on between the loop and this
    // check.
    EXPECT_FLOAT_EQ(op->Progress(), 0.45f);  // two of four steps
    released = 4;
    while (op->Progress() < 0.9f) std::this_thread::yield();
    // All steps are done, so only allowSceneActivation can be what keeps the old scene through
    // these frames.
    Frames(5);
    EXPECT_EQ(op->Progress(), 0.9f) << "held at exactly 0.9 while activation is held back";
    EXPECT_FALSE(op->IsDone());
    EXPECT_TRUE(Engine::Get().Find("old"));

    op->allowSceneActivation = true;
    EXPECT_TRUE(Engine::Get().Find("old")) << "the switch waits for the next frame";
    Frames(1);
    EXPECT_TRUE(op->IsDone());
    EXPECT_EQ(op->Progress(), 1.0f);
    EXPECT_FALSE(Engine::Get().Find("old"));
    EXPECT_TRUE(Engine::Get().Find("new"));
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Next");
    SceneManager::ClearRegistry();
}

// A face that records what scenes ask of it for their pictures.
struct PictureFace : Backend {
    // Supplies the clock, events and audio, so that only the two picture calls differ from a
    // headless run.
    HeadlessBackend inner{60};
    double FrameDelta() override { return inner.FrameDelta(); }
    void PollEvents(std::vector<InputEvent>& out) override { inner.PollEvents(out); }
    AudioDevice& Audio() override { return inner.Audio(); }
    std::vector<std::string> log;
    std::thread::id rasterizedOn;
    std::vector<std::function<void()>> PreparePictures(const std::vector<std::string>& wanted) override {
        std::string names;
        for (const auto& w : wanted) names += " " + w;
        log.push_back("prepare" + names);
        // The thread id is taken when the returned step runs, not when the list is asked for, so
        // it shows where the work was done.
        return {[this] { rasterizedOn = std::this_thread::get_id(); }};
    }
    void UsePictures(const std::vector<std::string>& wanted, std::string_view by) override {
        // Tells the order by whether the scene's object exists yet: found means that the build
        // function has already run.
        log.push_back("use " + std::to_string(wanted.size()) + " by " + std::string(by) +
                      (Engine::Get().Find("built") ? " after the build" : " before the build"));
    }
};

TEST_F(Scenes, BothKindsOfLoadPrepareTheScenesPicturesAndItsWorkOffTheMainThreadBeforeTheBuild) {
    PictureFace pictureFace;
    Engine::Get().SetBackend(&pictureFace);
    static std::thread::id preparedOn;
    SceneManager::Register({"Pictured", [] { GameObject::Create("built"); },
                            [] { return std::vector<std::function<void()>>{[] { preparedOn = std::this_thread::get_id(); }}; },
                            [] { return std::vector<std::string>{"stage-a", "arrow-*"}; }});
    SceneManager::Register({"Bare", [] {}, {}});

    for (bool async : {false, true}) {
        SCOPED_TRACE(async ? "asynchronous load" : "load at once");
        pictureFace.log.clear();
        // Set back to the id of no thread, so that the second round cannot pass on what the first
        // one left.
        preparedOn = pictureFace.rasterizedOn = {};
        // Going through the empty scene removes the first round's "built" object; left in place,
        // it would make the second round log "after the build". The log is cleared again because
        // this load writes its own entries.
        SceneManager::LoadScene("Bare");
        Frames(1);
        pictureFace.log.clear();
        if (async) {
            // The loop runs no frames, so the load can reach 0.9 but cannot switch until the
            // Frames call below. A load at once does its preparation and its switch within that
            // one frame.
            auto op = SceneManager::LoadSceneAsync("Pictured");
            while (op->Progress() < 0.9f) std::this_thread::yield();
            EXPECT_FLOAT_EQ(op->Progress(), 0.9f);
        } else {
            SceneManager::LoadScene("Pictured");
        }
        Frames(1);
        ASSERT_TRUE(Engine::Get().Find("built"));
        EXPECT_EQ(pictureFace.log, (std::vector<std::string>{"prepare stage-a arrow-*", "use 2 by scene Pictured before the build"}));
        // Needed beside the next check: an id that was never set would also differ from the main
        // thread's.
        EXPECT_NE(preparedOn, std::thread::id{}) << "the scene's own preparation ran";
        EXPECT_NE(preparedOn, std::this_thread::get_id()) << "and not on the main thread";
        EXPECT_NE(pictureFace.rasterizedOn, std::this_thread::get_id());
    }
    pictureFace.log.clear();
    SceneManager::LoadScene("Bare");
    Frames(1);
    EXPECT_EQ(pictureFace.log, (std::vector<std::string>{"prepare", "use 0 by scene Bare before the build"}))
        << "a scene that lists nothing releases the pictures of the one before";
    SceneManager::ClearRegistry();
    // The backend is a local of this test, so the engine is emptied and given the fixture's own
    // again before pictureFace goes out of scope.
    Engine::Get().Reset();
    Engine::Get().SetBackend(&face);
}

TEST_F(Scenes, UnknownSceneIsALoggedErrorAndNothingChanges) {
    Log::Capture log;
    SceneManager::Register({"Here", [] { GameObject::Create("here"); }, {}});
    SceneManager::LoadScene("Here");
    Frames(1);
    SceneManager::LoadScene("Nowhere");
    // Gives a wrongly accepted load the frame it would need to switch.
    Frames(1);
    EXPECT_TRUE(log.Contains("cannot load scene Nowhere"));
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Here");
    EXPECT_TRUE(Engine::Get().Find("here"));
    SceneManager::ClearRegistry();
}

TEST_F(Scenes, ASingleInstanceWhoseSceneWasUnloadedNoLongerCounts) {
    SceneManager::Register({"A", [] { GameObject::Create("ctl").AddComponent<Controller>(); }, {}});
    SceneManager::LoadScene("A");
    Frames(1);
    // Kept to compare addresses only; the object behind it is gone after the next switch.
    Controller* first = Controller::instance.Get();
    ASSERT_TRUE(first);
    // Loading the scene that is already active still unloads it and builds it anew.
    SceneManager::LoadScene("A");
    Frames(1);
    ASSERT_TRUE(Controller::instance);
    EXPECT_NE(Controller::instance.Get(), first) << "the new scene's controller took over";
    EXPECT_EQ(Controller::instance->Owner()->name, "ctl");
    SceneManager::ClearRegistry();
    // The static would otherwise carry over into later tests.
    Controller::instance.Reset();
}

}  // namespace
}  // namespace bd::test
