/*
 * Builds a small self-running scene and records what happens in it. Registration captures a
 * DemoReport by reference, and Build hands the same report to the moving box, the tone player and
 * the button handlers, each of which writes its own fields. The box is driven by per-frame updates
 * and a game-time routine, the tone by a routine on real time. Summary turns the collected numbers
 * into one line at any moment. The report therefore has to outlive the registration and every
 * object built from it.
 */
#include "scenes/demo_scene.h"

#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/audio.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/routine.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "platform/widgets.h"

namespace bd::scenes {
namespace {

// Ticks twice a second and moves its box to the right, through the gate and back again.
class DemoMover : public Behaviour {
public:
    // Used without a null test by the trigger handlers and the routine, so it must be set right
    // after the component is added, as Build does.
    DemoReport* report = nullptr;
    float speed = 3;

    void Start() override { StartRoutine(Tick()); }
    void Update() override {
        Move(Vec3{speed * Time::DeltaTime(), 0, 0});
        // The sign test keeps the box from getting stuck at the edge. If it overshoots to 6.04 and
        // the next, shorter frame brings it back only to 6.01, it is still past 6; without the
        // test the speed would flip again and send it outward.
        if (Position().x > 6 && speed > 0) speed = -speed;
        if (Position().x < -6 && speed < 0) speed = -speed;
    }
    void OnTriggerEnter2D(Collider2D& other) override {
        Log::Info("demo: " + Owner()->name + " entered " + other.Owner()->name + " at frame " +
                  std::to_string(Time::frameCount));
        // A negative frame means "not yet", so only the first entry is recorded although the box
        // keeps passing back and forth.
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
            // Waits before counting, so the first tick comes half a second after the start. The
            // loop has no end of its own.
            co_await Seconds{0.5};
            ++report->ticks;
            Log::Info("demo: tick " + std::to_string(report->ticks));
        }
    }
};

// Writes a sine tone as a 16-bit mono WAV (whole cycles, short fades so it starts and ends clean).
bool WriteTone(const std::filesystem::path& file, double seconds, double hz) {
    constexpr int kRate = 44100;
    const auto frames = static_cast<std::uint32_t>(seconds * kRate);
    std::vector<std::int16_t> samples(frames);
    // 5 ms of samples, 220.5 of them at 44100 Hz.
    const double fade = 0.005 * kRate;
    for (std::uint32_t i = 0; i < frames; ++i) {
        // The volume is the smallest of full, the rise from the start and the fall to the end.
        // Sample 0 gets 0, sample 110 about 0.5, samples from 221 on get 1, and the last sample is
        // 0 again. The unsigned subtraction cannot wrap because i stays below frames.
        const double edge = std::min({1.0, i / fade, (frames - 1 - i) / fade});
        // The peak is 0.4 * 32767, about 13107, well inside the 16-bit range.
        samples[i] = static_cast<std::int16_t>(std::lround(0.4 * 32767 * edge * std::sin(2 * 3.14159265358979 * hz * i / kRate)));
    }
    std::ofstream out(file, std::ios::binary);
    // Values go out in the machine's own byte order, which gives the little-endian fields WAV
    // expects on a little-endian machine.
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    // The size of all that follows this field: 4 bytes of "WAVE", 24 of format chunk, 8 of data
    // header, then the samples. Two seconds are 88200 frames, so 36 + 176400 = 176436.
    u32(36 + frames * 2);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(kRate);
    // Bytes per second, then bytes per frame, then bits per sample. These must agree with the
    // 16-bit mono samples; a change of channels or width touches all three.
    u32(kRate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(frames * 2);
    out.write(reinterpret_cast<const char*>(samples.data()), static_cast<std::streamsize>(samples.size() * 2));
    // A failed open leaves the stream in its failed state, so this one test covers that as well as
    // the writes that reported an error.
    return static_cast<bool>(out);
}

std::shared_ptr<AudioClip> MakeToneClip() {
    // The process id keeps two demos running at once from writing the same file.
    const auto file = std::filesystem::temp_directory_path() / ("beatduel-demo-tone-" + std::to_string(::getpid()) + ".wav");
    std::shared_ptr<AudioClip> clip;
    if (WriteTone(file, 2.0, 440)) clip = Engine::Get().Audio().Load(file, "demo-tone");
    else Log::Error("demo: cannot write the tone to " + file.string());
    std::error_code ec;
    std::filesystem::remove(file, ec);  // the device has decoded (or measured) it by now
    return clip;
}

std::string Seconds2(double s) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", s);
    return buf;
}

// Half a second in, plays a 440 Hz tone; one second later pauses all audio for a second, then
// lets the tone play out. Times are real seconds, so the pause of the game clock cannot stall it.
class DemoTone : public Behaviour {
public:
    DemoReport* report = nullptr;
    Slider* progress = nullptr;

    void Start() override { StartRoutine(Run()); }
    void Update() override {
        auto* source = Owner()->GetComponent<AudioSource>();
        // The length is 0 when there is no clip, and the test then avoids a division by zero. Half
        // a second into the 2 s tone the slider gets 0.25.
        if (progress && source && report->toneLength > 0) progress->SetValue(static_cast<float>(source->Time() / report->toneLength));
    }

private:
    Routine Run() {
        auto* source = Owner()->GetComponent<AudioSource>();
        co_await RealSeconds{0.5};
        source->Play();
        Log::Info("demo: the tone starts");
        co_await RealSeconds{1.0};
        Audio::SetPause(true);
        // Read after the pause takes effect, and read again below before it is lifted. Two nearly
        // equal positions a real second apart show that the pause held the tone still.
        report->tonePausedAt = source->Time();
        Log::Info("demo: all audio paused with the tone at " + Seconds2(source->Time()) + " s");
        co_await RealSeconds{1.0};
        report->toneResumedAt = source->Time();
        Audio::SetPause(false);
        Log::Info("demo: audio resumed with the tone at " + Seconds2(source->Time()) + " s");
        // Looks at the source itself instead of waiting a fixed time, so the end is recorded only
        // once the source has stopped playing.
        co_await Until{[source] { return !source->IsPlaying(); }};
        report->toneEnded = true;
        Log::Info("demo: the tone ended");
    }
};

void Build(DemoReport& report) {
    GameObject& cam = GameObject::Create("Main Camera");
    cam.tag = "MainCamera";
    cam.SetLocalPosition({0, 0, -10});
    cam.AddComponent<Camera>().background = Color::Hex(0x24143c);

    GameObject& gate = GameObject::Create("Gate");
    gate.SetLocalScale({1.5f, 3, 1});
    gate.AddComponent<SpriteRenderer>().color = Color::Hex(0xe84a5f);
    gate.AddComponent<BoxCollider2D>();

    GameObject& box = GameObject::Create("Box");
    box.SetLocalPosition({-5, 0, 0});
    box.AddComponent<SpriteRenderer>().color = Color::Hex(0x3fa9f5);
    box.GetComponent<SpriteRenderer>()->orderInLayer = 1;
    box.AddComponent<BoxCollider2D>();
    box.AddComponent<Rigidbody2D>();
    box.AddComponent<DemoMover>().report = &report;
    auto& trail = box.AddComponent<TrailRenderer>();
    trail.enabled = true;
    trail.time = 0.5f;
    trail.width = 0.6f;
    trail.startColor = Color::Hex(0x3fa9f5, 0.8f);
    trail.endColor = Color::Hex(0x3fa9f5, 0);

    GameObject& canvas = GameObject::Create("Canvas");
    canvas.AddComponent<Canvas>();
    GameObject& button = GameObject::Create("DemoButton", &canvas);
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
    label.rect.anchorMin = {0, 0};
    // Anchors at opposite corners with no extra size make the label fill the button, so it follows
    // any change to the button's size.
    label.rect.anchorMax = {1, 1};
    label.rect.sizeDelta = {0, 0};
    auto& t = label.AddComponent<Text>();
    t.text = "Click me";
    t.color = Color::Hex(0x101018);
    t.fontSize = 36;

    GameObject& title = GameObject::Create("Title", &canvas);
    title.rect.anchorMin = title.rect.anchorMax = {0.5f, 1};
    title.rect.pivot = {0.5f, 1};
    title.rect.anchoredPosition = {0, -24};
    title.rect.sizeDelta = {1000, 60};
    auto& tt = title.AddComponent<Text>();
    tt.text = "<b>Beat Duel</b> engine demo: <color=#ffd23f>D F J K</color> or arrows press the lanes";
    tt.fontSize = 30;

    // How far the tone has played.
    GameObject& bar = GameObject::Create("ToneBar", &canvas);
    bar.rect.anchorMin = bar.rect.anchorMax = {0.5f, 1};
    bar.rect.pivot = {0.5f, 1};
    bar.rect.anchoredPosition = {0, -100};
    bar.rect.sizeDelta = {600, 24};
    auto& slider = bar.AddComponent<Slider>();

    const char* lanes[4] = {"left", "down", "up", "right"};
    for (int i = 0; i < 4; ++i) {
        GameObject& lane = GameObject::Create(std::string("Lane-") + lanes[i], &canvas);
        lane.rect.anchorMin = lane.rect.anchorMax = {0, 0};
        lane.rect.pivot = {0, 0};
        // Left edges at 40, 150, 260 and 370: buttons 90 wide with gaps of 20.
        lane.rect.anchoredPosition = {40.0f + 110.0f * static_cast<float>(i), 40};
        lane.rect.sizeDelta = {90, 90};
        auto& face = lane.AddComponent<Image>();
        face.sprite = std::string("button-lane-") + lanes[i];  // a flat white box where it is missing
        auto& lb = lane.AddComponent<Button>();
        lb.actions = {lanes[i]};
        lb.pressedColor = Color::Hex(0x707070);
        // The index and the name are captured by value because both belong to this pass of the
        // loop; the report is captured by reference so that the counts reach the caller. The index
        // order is that of lanePresses.
        lb.onPress.push_back([&report, i, name = std::string(lanes[i])] {
            ++report.lanePresses[i];
            Log::Info("demo: lane " + name + " pressed");
        });
    }

    GameObject& speaker = GameObject::Create("Tone");
    auto& source = speaker.AddComponent<AudioSource>();
    source.clip = MakeToneClip();
    // A tone that could not be made gives a length of 0, which also keeps DemoTone from moving the
    // slider.
    report.toneLength = source.clip ? source.clip->length : 0;
    auto& tone = speaker.AddComponent<DemoTone>();
    tone.report = &report;
    tone.progress = &slider;
}

}  // namespace

// Events that have not happened show their starting values: frame -1 for the trigger, "-1.00 s"
// for the pause.
std::string DemoReport::Summary() const {
    return "demo: the routine ticked " + std::to_string(ticks) + " times, the trigger began at frame " +
           std::to_string(triggerBeganFrame) + " and ended at frame " + std::to_string(triggerEndedFrame) +
           ", the button was clicked " + std::to_string(clicks) + " time" + (clicks == 1 ? "" : "s") +
           ", lanes pressed " + std::to_string(lanePresses[0]) + "/" + std::to_string(lanePresses[1]) + "/" +
           std::to_string(lanePresses[2]) + "/" + std::to_string(lanePresses[3]) + " (left/down/up/right), the tone of " +
           Seconds2(toneLength) + " s paused at " + Seconds2(tonePausedAt) + " s, resumed at " + Seconds2(toneResumedAt) +
           " s and " + (toneEnded ? "ended" : "did not end");
}

// Nothing resets the report when the scene is built, so loading "Demo" again adds to the same
// counts and keeps the first trigger frames.
void RegisterDemoScene(DemoReport& report) {
    SceneManager::Register({"Demo", [&report] { Build(report); }, {}});
}

}  // namespace bd::scenes
