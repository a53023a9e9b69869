// The ten steps of one frame, observed in their order in one frame: clock, scene switch, input,
// Start, Update, routines, destruction, triggers, animators, draw.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/animator.h"
#include "platform/engine.h"
#include "platform/physics.h"
#include "platform/routine.h"
#include "platform/scene.h"
#include "platform/silent_audio.h"
#include "platform/widgets.h"

namespace bd::test {
namespace {

std::vector<std::string>& Seen() {
    static std::vector<std::string> seen;
    return seen;
}

// A face that notes when the frame asks for its clock and when it draws.
class RecordingFace final : public Backend {
public:
    double FrameDelta() override {
        Seen().push_back("clock");
        return 1.0 / 60.0;
    }
    void PollEvents(std::vector<InputEvent>&) override {}
    void Draw() override { Seen().push_back("draw"); }
    AudioDevice& Audio() override { return audio; }
    SilentAudio audio;
};

class Probe : public Behaviour {
public:
    Ref<GameObject> victim;
    void Awake() override {
        BindOperation("Mark", [] { Seen().push_back("animation"); });
    }
    void Update() override {
        Seen().push_back("update");
        if (victim) Destroy(victim.Get());
    }
    void OnTriggerEnter2D(Collider2D&) override { Seen().push_back("trigger"); }
};

class Starter : public Behaviour {
public:
    void Start() override { Seen().push_back("start"); }
};

class Victim : public Behaviour {
public:
    void OnDestroy() override { Seen().push_back("destroy"); }
};

class Waiter : public Behaviour {
public:
    Routine Wait() {
        co_await NextFrame{};
        Seen().push_back("routine");
    }
};

TEST(FrameOrder, TheTenStepsOfOneFrameRunInTheirOrder) {
    Engine& engine = Engine::Get();
    engine.Reset();
    RecordingFace face;
    engine.SetBackend(&face);

    // The frame before: a routine waiting for the next frame, a fixed collider and a mover that
    // will overlap it, an animator whose state has an event at its start, kept across the switch.
    GameObject& keeper = GameObject::Create("Keeper");
    keeper.dontDestroyOnLoad = true;
    auto& waiter = keeper.AddComponent<Waiter>();
    GameObject& gate = GameObject::Create("Gate", &keeper);
    gate.AddComponent<BoxCollider2D>().size = {1, 1};
    GameObject& mover = GameObject::Create("Mover", &keeper);
    mover.SetLocalPosition({10, 0, 0});
    mover.AddComponent<BoxCollider2D>().size = {1, 1};
    mover.AddComponent<Rigidbody2D>();
    auto& probe = mover.AddComponent<Probe>();
    auto controller = std::make_shared<AnimatorController>();
    controller->defaultState = "idle";
    controller->states.push_back({"idle", 1.0, true, {}, {}});
    controller->states.push_back({"mark", 1.0, false, {}, {{0.0, "Mark"}}});
    auto& animator = mover.AddComponent<Animator>();
    animator.controller = controller;
    engine.FlushCreated();
    engine.Frame();
    engine.Frame();

    // The scene the observed frame switches to: a button the input clicks, a behaviour new this
    // frame (its Start), and an object the probe's Update destroys.
    SceneManager::Register({"Order", [&probe] {
                                Seen().push_back("scene");
                                GameObject& canvas = GameObject::Create("Canvas");
                                canvas.AddComponent<Canvas>();
                                GameObject& button = GameObject::Create("OrderButton", &canvas);
                                button.AddComponent<Image>();
                                button.AddComponent<Button>().onClick.push_back([] { Seen().push_back("input"); });
                                GameObject::Create("Starter").AddComponent<Starter>();
                                GameObject& victim = GameObject::Create("Victim");
                                victim.AddComponent<Victim>();
                                probe.victim = &victim;
                            },
                            {}});
    SceneManager::LoadScene("Order");
    InputEvent click;
    click.kind = InputEvent::Kind::ClickNamed;
    click.name = "OrderButton";
    engine.PushEvent(click);
    waiter.StartRoutine(waiter.Wait());
    mover.SetLocalPosition({0, 0, 0});
    animator.Play("mark");
    Seen().clear();

    engine.Frame();
    const std::vector<std::string> expected = {"clock",   "scene",   "input",   "start",     "update",
                                               "routine", "destroy", "trigger", "animation", "draw"};
    EXPECT_EQ(Seen(), expected);

    engine.Reset();
    engine.SetBackend(nullptr);
    SceneManager::ClearRegistry();
}

}  // namespace
}  // namespace bd::test
