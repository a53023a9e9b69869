/*
 * Checks when a behaviour gets its callbacks: on creation, when shown or hidden, on destruction
 * and across a scene switch. A Logger writes its calls to the shared Calls() list, and the tests
 * compare the whole list with the expected order. The list is static and outlives a test, so the
 * tests that use it clear it first. Frame numbers in the entries start again from 1 in a new test,
 * after the fixture has reset the engine.
 */
#include "engine_fixture.h"
#include "platform/scene.h"
#include "platform/time.h"

namespace bd::test {
namespace {

// Start and Update log the frame they ran in; the other four can run between frames, as on
// SetActive, and log only the name.
class Logger : public Behaviour {
public:
    std::string id;
    explicit Logger(std::string i) : id(std::move(i)) {}
    void Awake() override { Calls().push_back(id + ".Awake"); }
    void OnEnable() override { Calls().push_back(id + ".OnEnable"); }
    void OnDisable() override { Calls().push_back(id + ".OnDisable"); }
    void Start() override { Calls().push_back(id + ".Start@" + std::to_string(Time::frameCount)); }
    void Update() override { Calls().push_back(id + ".Update@" + std::to_string(Time::frameCount)); }
    void OnDestroy() override { Calls().push_back(id + ".OnDestroy"); }
};

using Lifecycle = EngineTest;

TEST_F(Lifecycle, CreationHiddenCreationActivationFirstFrameAndDestruction) {
    Calls().clear();
    GameObject& shown = GameObject::Create("shown");
    shown.AddComponent<Logger>("a");
    GameObject& hidden = GameObject::Create("hidden", nullptr, false);
    hidden.AddComponent<Logger>("h");
    // Flushing runs Awake and OnEnable without a frame, while Start waits for one. The hidden
    // object gets neither.
    Engine::Get().FlushCreated();
    EXPECT_EQ(Calls(), (std::vector<std::string>{"a.Awake", "a.OnEnable"}));

    Calls().clear();
    Frames(1);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"a.Start@1", "a.Update@1"}));

    Calls().clear();
    hidden.SetActive(true);  // Awake waits for the first activation
    EXPECT_EQ(Calls(), (std::vector<std::string>{"h.Awake", "h.OnEnable"}));
    Frames(1);
    // The list was not cleared after the activation, so its first two entries are still there. h
    // starts before a updates: the frame's Starts come before its Updates.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"h.Awake", "h.OnEnable", "h.Start@2", "a.Update@2", "h.Update@2"}));

    Calls().clear();
    hidden.SetActive(false);
    hidden.SetActive(true);  // no second Awake or Start
    Frames(1);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"h.OnDisable", "h.OnEnable", "a.Update@3", "h.Update@3"}));

    Calls().clear();
    Ref<GameObject> handle(&shown);
    Destroy(shown);
    EXPECT_TRUE(handle) << "destruction waits for the end of the frame";
    Frames(1);
    EXPECT_FALSE(handle);
    // The doomed object still gets its Update in this frame.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"a.Update@4", "h.Update@4", "a.OnDisable", "a.OnDestroy"}));
}

TEST_F(Lifecycle, HiddenParentKeepsChildrenFromCalls) {
    Calls().clear();
    GameObject& parent = GameObject::Create("parent", nullptr, false);
    GameObject& child = GameObject::Create("child", &parent);
    child.AddComponent<Logger>("c");
    Engine::Get().FlushCreated();
    Frames(2);
    EXPECT_TRUE(Calls().empty());
    // The child is active itself, but the parent decides. Two frames have passed by now, so its
    // Start comes on frame 3.
    EXPECT_FALSE(child.ActiveInHierarchy());
    parent.SetActive(true);
    Frames(1);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"c.Awake", "c.OnEnable", "c.Start@3", "c.Update@3"}));
}

TEST_F(Lifecycle, SceneSwitchDestroysAllButSurvivors) {
    Calls().clear();
    SceneManager::Register({"One", [] {
        GameObject::Create("local").AddComponent<Logger>("local");
        GameObject& keep = GameObject::Create("keeper");
        keep.AddComponent<Logger>("keep");
        DontDestroyOnLoad(keep);
    }, {}});
    SceneManager::Register({"Two", [] { GameObject::Create("fresh").AddComponent<Logger>("fresh"); }, {}});
    SceneManager::LoadScene("One");
    Frames(1);
    Ref<GameObject> local(Engine::Get().Find("local"));
    Ref<GameObject> keeper(Engine::Get().Find("keeper"));
    ASSERT_TRUE(local && keeper);

    Calls().clear();
    SceneManager::LoadScene("Two");
    EXPECT_EQ(SceneManager::ActiveSceneName(), "One") << "the switch happens on the next frame";
    Frames(1);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Two");
    EXPECT_FALSE(local);
    EXPECT_TRUE(keeper);
    // The old scene is torn down before the new one is built. The survivor gets no second Awake or
    // Start.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"local.OnDisable", "local.OnDestroy", "fresh.Awake",
                                                 "fresh.OnEnable", "fresh.Start@2", "keep.Update@2",
                                                 "fresh.Update@2"}));
    SceneManager::ClearRegistry();
}

TEST_F(Lifecycle, BehaviourCreatedDuringUpdateStartsNextFrame) {
    Calls().clear();
    struct Spawner : Behaviour {
        void Update() override {
            if (Time::frameCount == 1) GameObject::Create("late").AddComponent<Logger>("late");
        }
    };
    GameObject::Create("spawner").AddComponent<Spawner>();
    Frames(1);
    // The list reads the same whether Awake ran within the frame or only in this flush; what
    // counts is that it holds no Start@1.
    Engine::Get().FlushCreated();
    EXPECT_EQ(Calls(), (std::vector<std::string>{"late.Awake", "late.OnEnable"}));
    Frames(1);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"late.Awake", "late.OnEnable", "late.Start@2", "late.Update@2"}));
}

TEST_F(Lifecycle, InstantiateKeepsTheTemplatesWorldPositionBelowAParent) {
    GameObject& parent = GameObject::Create("parent");
    parent.SetLocalPosition({10, 5, 0});
    parent.SetLocalScale({2, 2, 1});
    Template t;
    t.name = "thing";
    t.position = {1, 2, 0};
    t.build = [](GameObject& root) { GameObject::Create("child", &root).SetLocalPosition({1, 0, 0}); };
    GameObject& made = Instantiate(t, &parent);
    EXPECT_EQ(made.Parent(), &parent);
    // Below this parent, world (1, 2) is local (-4.5, -1.5): (1 - 10) / 2 and (2 - 5) / 2.
    EXPECT_FLOAT_EQ(made.Position().x, 1);
    EXPECT_FLOAT_EQ(made.Position().y, 2);
    EXPECT_FLOAT_EQ(made.Child(0)->Position().x, 1 + 2 * 1);  // the parent's scale reaches the child
    EXPECT_EQ(made.ChildCount(), 1u);
}

TEST_F(Lifecycle, TimedDestroyWaitsScaledTime) {
    GameObject& g = GameObject::Create("doomed");
    Ref<GameObject> h(&g);
    Frames(1);
    Destroy(&g, 0.5);
    // At 60 frames a second 0.5 s is 30 frames: 29 leave it alive, the 100 frozen ones add
    // nothing, and one more completes the wait.
    Frames(29);
    EXPECT_TRUE(h);
    Time::timeScale = 0;
    Frames(100);
    EXPECT_TRUE(h) << "a frozen game does not destroy on a scaled wait";
    Time::timeScale = 1;
    Frames(1);
    EXPECT_FALSE(h);
}

}  // namespace
}  // namespace bd::test
