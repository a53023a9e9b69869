/*
 * Builds a small scene from engine objects and counts what happens in it. Registration stores a
 * function that creates a camera, a gate, a moving box and a button on a canvas. The box's
 * behaviour and the button's click handler write into one DemoReport owned by the caller, which
 * must outlive the scene. Summary turns those counts into a line of text.
 */
#include "app/demo_scene.h"

#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/routine.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "platform/widgets.h"

namespace bd::app {
namespace {

// Ticks twice a second and moves its box to the right, through the gate and back again.
class DemoMover : public Behaviour {
public:
    // Not owned. Build sets it right after adding the component; the routine and the trigger
    // handlers use it without a null test.
    DemoReport* report = nullptr;
    float speed = 3;

    void Start() override { StartRoutine(Tick()); }
    void Update() override {
        // Scaling by the frame time makes speed a rate per second: at 3, a frame of 1/60 s moves
        // the box 0.05.
        Move(Vec3{speed * Time::DeltaTime(), 0, 0});
        // The sign test turns the box only while it heads outward. Without it, a box still beyond
        // 6 on the next frame would turn again and could stick at the edge.
        if (Position().x > 6 && speed > 0) speed = -speed;
        if (Position().x < -6 && speed < 0) speed = -speed;
    }
    void OnTriggerEnter2D(Collider2D& other) override {
        Log::Info("demo: " + Owner()->name + " entered " + other.Owner()->name + " at frame " +
                  std::to_string(Time::frameCount));
        // -1 stands for not seen yet, so the first entry is kept although the box goes back and
        // forth through the gate.
        if (report->triggerBeganFrame < 0) report->triggerBeganFrame = static_cast<long>(Time::frameCount);
        if (auto* sr = Owner()->GetComponent<SpriteRenderer>()) sr->color = Color::Hex(0xffd23f);
    }
    void OnTriggerExit2D(Collider2D& other) override {
        Log::Info("demo: " + Owner()->name + " left " + other.Owner()->name + " at frame " +
                  std::to_string(Time::frameCount));
        if (report->triggerEndedFrame < 0) report->triggerEndedFrame = static_cast<long>(Time::frameCount);
        if (auto* sr = Owner()->GetComponent<SpriteRenderer>()) sr->color = Color::Hex(0x3fa9f5);
    }

private:
    Routine Tick() {
        for (;;) {
            // Suspends the routine for half a second on each pass, so the endless loop gives
            // control back to the engine.
            co_await Seconds{0.5};
            ++report->ticks;
            Log::Info("demo: tick " + std::to_string(report->ticks));
        }
    }
};

void Build(DemoReport& report) {
    GameObject& cam = GameObject::Create("Main Camera");
    cam.tag = "MainCamera";
    cam.localPosition = {0, 0, -10};
    cam.AddComponent<Camera>().background = Color::Hex(0x24143c);

    GameObject& gate = GameObject::Create("Gate");
    gate.localScale = {1.5f, 3, 1};
    gate.AddComponent<SpriteRenderer>().color = Color::Hex(0xe84a5f);
    gate.AddComponent<BoxCollider2D>();

    GameObject& box = GameObject::Create("Box");
    box.localPosition = {-5, 0, 0};
    box.AddComponent<SpriteRenderer>().color = Color::Hex(0x3fa9f5);
    box.GetComponent<SpriteRenderer>()->orderInLayer = 1;
    box.AddComponent<BoxCollider2D>();
    box.AddComponent<Rigidbody2D>();
    box.AddComponent<DemoMover>().report = &report;

    GameObject& canvas = GameObject::Create("Canvas");
    canvas.AddComponent<Canvas>();
    GameObject& button = GameObject::Create("DemoButton", &canvas);
    // Both anchors share one point, so sizeDelta is the button's whole size.
    button.rect.anchorMin = button.rect.anchorMax = {0.5f, 0.15f};
    button.rect.sizeDelta = {320, 90};
    button.AddComponent<Image>().color = Color::Hex(0x2ec4b6);
    auto& b = button.AddComponent<Button>();
    b.actions = {"submit"};
    b.onClick.push_back([&report] {
        ++report.clicks;
        Log::Info("demo: button clicked");
    });
    GameObject& label = GameObject::Create("Label", &button);
    // Anchors on opposite corners with no added size stretch the label over the whole button.
    label.rect.anchorMin = {0, 0};
    label.rect.anchorMax = {1, 1};
    label.rect.sizeDelta = {0, 0};
    auto& t = label.AddComponent<Text>();
    t.text = "Click me";
    t.color = Color::Hex(0x101018);
    t.fontSize = 36;
}

}  // namespace

std::string DemoReport::Summary() const {
    // A trigger that has not fired shows as frame -1.
    return "demo: the routine ticked " + std::to_string(ticks) + " times, the trigger began at frame " +
           std::to_string(triggerBeganFrame) + " and ended at frame " + std::to_string(triggerEndedFrame) +
           ", the button was clicked " + std::to_string(clicks) + " time" + (clicks == 1 ? "" : "s");
}

void RegisterDemoScene(DemoReport& report) {
    SceneManager::Register({"Demo", [&report] { Build(report); }, {}});
}

}  // namespace bd::app
