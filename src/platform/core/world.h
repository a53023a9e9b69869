#pragma once
// Engine internals shared by the engine's own files: the registries the frame loop walks.
// Game code never includes this.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/animator.h"
#include "platform/audio.h"
#include "platform/object.h"
#include "platform/physics.h"
#include "platform/routine.h"
#include "platform/scene.h"
#include "platform/widgets.h"

namespace bd {

// Insertion-ordered list of live pointers; removal leaves a hole that the next Compact() closes.
template <class T>
struct Registry {
    std::vector<T*> items;
    size_t holes = 0;
    void Add(T* p) { items.push_back(p); }
    void Remove(T* p) {
        for (auto& it : items)
            if (it == p) { it = nullptr; ++holes; return; }
    }
    void Compact() {
        if (holes == 0) return;
        std::erase(items, nullptr);
        holes = 0;
    }
};

struct RoutineEntry {
    std::uint64_t id = 0;
    Routine::Handle handle;
    Behaviour* owner = nullptr;
    bool running = false;  // inside resume: destroy after it suspends
    bool dead = false;
};

struct TimedDestroy {
    Ref<GameObject> object;
    double at = 0;  // scaled time
};

class World {
public:
    static World& Get();

    std::vector<std::unique_ptr<GameObject>> roots;
    Registry<Behaviour> behaviours;
    std::vector<Ref<Behaviour>> created;     // waiting for Awake/OnEnable
    std::vector<Ref<Behaviour>> startQueue;  // waiting for Start
    Registry<Collider2D> colliders;
    Registry<Animator> animators;
    Registry<TrailRenderer> trails;
    Registry<AudioSource> sources;
    Registry<Canvas> canvases;

    // Routines in the order they started (so by id); each live one that is not running waits in
    // exactly one place below: a queue ordered by wake time, or the list tested every frame.
    std::vector<RoutineEntry> routines;
    std::uint64_t nextRoutineId = 1;
    Routine::Handle current;  // the routine being resumed, if any
    struct Wake {
        double at;  // scaled or unscaled time
        std::uint64_t id;
    };
    std::vector<Wake> scaledWakes;  // heaps, soonest on top
    std::vector<Wake> realWakes;
    std::vector<std::uint64_t> frameWaits;  // next frame and until: asked every frame
    std::vector<std::uint64_t> dueRoutines;  // scratch of the resume step
    size_t deadRoutines = 0;  // dead entries not yet compacted away
    RoutineEntry* FindRoutine(std::uint64_t id);
    void ScheduleRoutine(const RoutineEntry& e);  // after it suspended on a new wait

    std::vector<Ref<GameObject>> destroyQueue;
    // Objects destroyed this frame stay in memory until the trigger pass has told their partners.
    std::vector<std::unique_ptr<GameObject>> graveyard;
    std::vector<TimedDestroy> timedDestroys;

    // Trigger pairs overlapping after the last pass, as (smaller id, larger id) of colliders.
    struct Pair {
        Collider2D* a;
        Collider2D* b;
        std::uint64_t key;
    };
    std::vector<Pair> overlaps;
    std::vector<Pair> scratch;
    std::uint64_t nextColliderId = 1;

    // Scenes.
    std::string activeScene;
    std::string pendingScene;
    std::shared_ptr<AsyncOperation> pendingAsync;
    bool audioPaused = false;

    // Frame steps.
    void StartNew();
    void UpdateAll();
    // OnApplicationFocus of every started, enabled behaviour of an active object.
    void TellFocus(bool hasFocus);
    void ResumeRoutines();
    void DestroyPending();
    void TriggerPass();
    void TickAnimatorsAndTrails();
    void SwitchSceneIfPending();

    // Lifecycle helpers.
    void Enable(Behaviour& b);   // Awake if needed, then OnEnable
    void FlushCreated();         // Awake/OnEnable of behaviours added since the last call
    void Disable(Behaviour& b);  // OnDisable and stop its routines
    void StopRoutinesOf(Behaviour& b);
    void DestroyNow(GameObject& obj);  // detach and delete (OnDestroy first)
    void CallDestroy(GameObject& obj);
    void KillLives(GameObject& obj);
    void Clear();
};

// Collider ids for stable pair keys.
std::uint64_t ColliderId(const Collider2D& c);

}  // namespace bd
