// One headless frame of a busy scene: 1,000 waiting routines, 100 moving trigger objects
// crossing 40 static ones, and 100 behaviours updating.
#include <benchmark/benchmark.h>

#include "platform/engine.h"
#include "platform/headless/headless_backend.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/random.h"
#include "platform/routine.h"
#include "platform/time.h"

namespace {

using namespace bd;

class Rising : public Behaviour {
public:
    float speed = 6;
    void Update() override {
        Move(Vec3{0, speed * Time::DeltaTime(), 0});
        if (Position().y > 6) SetPosition({Position().x, -6, 0});
    }
};

class Busy : public Behaviour {
public:
    int n = 0;
    void Update() override { n += static_cast<int>(Time::frameCount & 3); }
};

class Sleeper : public Behaviour {
public:
    void Start() override {
        // The waits last 1000 to 1009 seconds. At 60 frames a second the shortest spans 60,000
        // frames, and until then the routines only wait.
        for (int i = 0; i < 10; ++i) StartRoutine(Sleep(1000.0 + i));
    }
    Routine Sleep(double s) { co_await Seconds{s}; }
};

void BM_HeadlessFrame(benchmark::State& state) {
    Log::SetConsoleLevel("off");
    HeadlessBackend face(60);
    Engine::Get().Reset();
    Engine::Get().SetBackend(&face);
    Random::Seed(3);
    for (int i = 0; i < 40; ++i) {  // fixed arrows and rating zones: four lanes of ten
        GameObject& g = GameObject::Create("fixed");
        g.SetLocalPosition({static_cast<float>(i % 4) * 2 - 3, 3.5f + static_cast<float>(i / 4) * 0.01f, 0});
        g.AddComponent<BoxCollider2D>().size = {1, 0.3f + 0.1f * static_cast<float>(i / 4)};
    }
    for (int i = 0; i < 100; ++i) {
        GameObject& g = GameObject::Create("arrow");
        // Uses the same four x positions as the fixed objects (-3, -1, 1, 3). Heights run from -6
        // to 5.88, so crossings are spread over the frames instead of coming all at once.
        g.SetLocalPosition({static_cast<float>(i % 4) * 2 - 3, -6 + 0.12f * static_cast<float>(i), 0});
        g.AddComponent<BoxCollider2D>();
        g.AddComponent<Rigidbody2D>();
        g.AddComponent<Rising>();
    }
    for (int i = 0; i < 100; ++i) {
        GameObject& g = GameObject::Create("busy");
        g.AddComponent<Busy>();
        if (i < 100) g.AddComponent<Sleeper>();  // 100 x 10 routines
    }
    // Runs untimed, so the one-time work of the first frames, such as starting the sleepers'
    // routines, stays out of the figure.
    for (int i = 0; i < 10; ++i) Engine::Get().Frame();
    for (auto _ : state) Engine::Get().Frame();
    state.counters["frames"] = static_cast<double>(state.iterations());
    // The engine holds a pointer to the local backend, so it is reset and detached before `face`
    // goes out of scope.
    Engine::Get().Reset();
    Engine::Get().SetBackend(nullptr);
}
BENCHMARK(BM_HeadlessFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
