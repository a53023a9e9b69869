#include <atomic>
#include <thread>

#include "engine_fixture.h"
#include "platform/scene.h"

namespace bd::test {
namespace {

using Scenes = EngineTest;

struct Controller : Behaviour {
    static inline Ref<Controller> instance;
    void Awake() override {
        if (instance && instance.Get() != this) { Destroy(Owner()); return; }
        instance = this;
    }
};

TEST_F(Scenes, AsyncLoadProgressHoldsAtNinetyPercentUntilAllowedThenSwitchesNextFrame) {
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
    EXPECT_FLOAT_EQ(op->Progress(), 0.0f);
    released = 2;
    while (op->Progress() < 0.45f) std::this_thread::yield();
    EXPECT_FLOAT_EQ(op->Progress(), 0.45f);  // two of four steps
    released = 4;
    while (op->Progress() < 0.9f) std::this_thread::yield();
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

TEST_F(Scenes, UnknownSceneIsALoggedErrorAndNothingChanges) {
    Log::Capture log;
    SceneManager::Register({"Here", [] { GameObject::Create("here"); }, {}});
    SceneManager::LoadScene("Here");
    Frames(1);
    SceneManager::LoadScene("Nowhere");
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
    Controller* first = Controller::instance.Get();
    ASSERT_TRUE(first);
    SceneManager::LoadScene("A");
    Frames(1);
    ASSERT_TRUE(Controller::instance);
    EXPECT_NE(Controller::instance.Get(), first) << "the new scene's controller took over";
    EXPECT_EQ(Controller::instance->Owner()->name, "ctl");
    SceneManager::ClearRegistry();
    Controller::instance.Reset();
}

}  // namespace
}  // namespace bd::test
