// One window frame at 1280 x 720 with SDL's software renderer (no display needed: SDL's dummy
// video driver): 100 sprites (half of them pictures, some turned), 40 hold trails, 30 widgets
// (images, sliders, buttons) and 20 texts, drawn and presented. Texts are either unchanged from
// frame to frame (their textures are reused) or all changing every frame (the worst case).
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cstdlib>
#include <string>

#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/headless/headless_backend.h"
#include "platform/log.h"
#include "platform/time.h"
#include "platform/widgets.h"
#include "window_stage.h"

namespace {

using namespace bd;

// The shared window stage plus a made-up scene. The texts are raw pointers to components that
// belong to the engine's objects, so they may be used only after Build and until the engine is
// reset.
struct Stage : bench::WindowStage {
    std::vector<Text*> texts;

    // The filter's prefixes must cover each picture name Build puts together, now "arrow-" and
    // "button-lane-" plus a lane; a name outside them would not be loaded for drawing.
    Stage()
        : WindowStage([](const std::string& name) {
              // The lane pictures the battle draws most.
              return name.starts_with("arrow-") || name.starts_with("button-lane-") || name.starts_with("fixed-arrow-");
          }) {}

    // Fills the engine's current scene, so the backend must be set and the engine reset
    // beforehand. Called once per stage: a second call would add another camera and canvas and
    // double the load.
    void Build() {
        static const char* lanes[4] = {"left", "down", "up", "right"};
        GameObject& cam = GameObject::Create("Main Camera");
        cam.tag = "MainCamera";
        cam.SetLocalPosition({0, 0, -10});
        cam.AddComponent<Camera>();
        for (int i = 0; i < 100; ++i) {
            GameObject& g = GameObject::Create("sprite");
            // x runs from -8 to 7.84 while y climbs from -4 to -0.08 and starts again at sprite
            // 50, giving two slanted rows whose neighbours overlap.
            g.SetLocalPosition({-8 + 0.16f * static_cast<float>(i), -4 + 0.08f * static_cast<float>(i % 50), 0});
            // Every fifth sprite gets a multiple of 15: sprite 5 gets 75, while 0, 35 and 70 get 0
            // and stay upright.
            g.SetLocalRotation(i % 5 == 0 ? 15.0f * static_cast<float>(i % 7) : 0);
            auto& sr = g.AddComponent<SpriteRenderer>();
            sr.size = {1.4f, 1.4f};
            sr.orderInLayer = i % 3;
            // An even i leaves only 0 or 2 from i % 4, so these sprites use just the left and up
            // arrows.
            if (i % 2 == 0) sr.sprite = std::string("arrow-") + lanes[i % 4];
            else sr.color = Color::Hex(0x3fa9f5);
        }
        // Set before the trails are filled: their points are stamped 9.0 to about 9.97 and last 1
        // second, so at time 10 none has outlived its trail. The benchmark runs no engine frames,
        // so the trails are not ticked further.
        Time::time = 10;
        for (int i = 0; i < 40; ++i) {
            GameObject& g = GameObject::Create("trail");
            const float x = -6 + 0.3f * static_cast<float>(i);
            g.SetLocalPosition({x, 2, 0});
            auto& tr = g.AddComponent<TrailRenderer>();
            tr.enabled = true;
            tr.time = 1;
            tr.width = 0.55f;  // as wide as a hold note's trail
            for (int k = 0; k < 30; ++k) tr.Tick({x, -4 + 0.2f * static_cast<float>(k), 0}, 9.0 + k / 30.0);
        }
        GameObject& canvas = GameObject::Create("Canvas");
        canvas.AddComponent<Canvas>();
        // Both anchors sit on one canvas point, so x and y are offsets from it.
        auto widget = [&](const char* name, float x, float y, float w, float h) -> GameObject& {
            GameObject& g = GameObject::Create(name, &canvas);
            g.rect.anchorMin = g.rect.anchorMax = {0, 0};
            g.rect.anchoredPosition = {x, y};
            g.rect.sizeDelta = {w, h};
            return g;
        };
        for (int i = 0; i < 10; ++i) {
            auto& img = widget("image", 80 + 120.0f * static_cast<float>(i), 660, 100, 80).AddComponent<Image>();
            if (i % 2 == 0) img.sprite = std::string("button-lane-") + lanes[i % 4];
            else img.color = Color::Hex(0x2ec4b6, 0.8f);
            img.fillAmount = i == 9 ? 0.5f : 1;
            auto& slider = widget("slider", 100 + 110.0f * static_cast<float>(i), 560, 100, 20).AddComponent<Slider>();
            slider.SetValue(0.1f * static_cast<float>(i));
            GameObject& b = widget("button", 100 + 110.0f * static_cast<float>(i), 80, 100, 100);
            b.AddComponent<Image>().sprite = std::string("button-lane-") + lanes[i % 4];
            b.AddComponent<Button>().interactable = i != 3;
        }
        for (int i = 0; i < 20; ++i) {
            // Four columns by five rows, relying on integer division: text 7 lands in column 3,
            // row 1, at 1120, 260.
            auto& t = widget("text", 160 + 320.0f * static_cast<float>(i % 4), 200 + 60.0f * static_cast<float>(i / 4), 300, 50).AddComponent<Text>();
            t.text = i % 3 == 0 ? "<b>Score</b> <color=#ffd23f>" + std::to_string(1000 * i) + "</color>" : "Misses " + std::to_string(i);
            // Sizes cycle through 24, 28 and 32; text 5 gets 24 + 2 * 4 = 32.
            t.fontSize = 24 + i % 3 * 4;
            texts.push_back(&t);
        }
    }

    void Frame() { Draw(); }
};

void Run(benchmark::State& state, bool changingTexts) {
    Log::SetConsoleLevel("off");
    HeadlessBackend face(60);
    Engine::Get().Reset();
    Engine::Get().SetBackend(&face);
    {
        Stage stage;
        // After a failed set-up the painter and text renderer are still null, so neither Build nor
        // Frame may be reached.
        if (!stage.error.empty()) {
            state.SkipWithError(("no software renderer: " + stage.error).c_str());
            return;
        }
        stage.Build();
        // Untimed frames, so first-time text rendering stays out of the measurement.
        for (int i = 0; i < 5; ++i) stage.Frame();
        int n = 0;
        for (auto _ : state) {
            if (changingTexts) {
                // Frame 1 writes scores 100 to 119 and frame 2 writes 200 to 219; with fewer than
                // 100 texts no string returns in a later frame. Building the strings is part of
                // the measured time.
                ++n;
                // Every text its own string, so each one is rendered afresh every frame.
                for (size_t i = 0; i < stage.texts.size(); ++i)
                    stage.texts[i]->text = "Score " + std::to_string(n * 100 + static_cast<int>(i));
            }
            stage.Frame();
        }
        state.counters["text_renders"] = static_cast<double>(stage.text->Renders());
        // Clears the scene while the stage's renderers still exist.
        Engine::Get().Reset();
    }
    Engine::Get().SetBackend(nullptr);
}

void BM_WindowDrawFrame(benchmark::State& state) { Run(state, false); }
void BM_WindowDrawFrameAllTextsChanging(benchmark::State& state) { Run(state, true); }

BENCHMARK(BM_WindowDrawFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WindowDrawFrameAllTextsChanging)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
