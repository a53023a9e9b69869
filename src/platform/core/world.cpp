#include "platform/world.h"

#include <algorithm>

#include "platform/camera.h"
#include "platform/log.h"
#include "platform/time.h"

namespace bd {

World& World::Get() {
    // Never destroyed: objects may still be torn down during process exit.
    static World* world = new World;
    return *world;
}

// ---- lifecycle ----

void World::Enable(Behaviour& b) {
    if (!b.awoken_) {
        b.awoken_ = true;
        b.Awake();
    }
    if (!b.Owner()->ActiveInHierarchy()) return;  // Awake hid it again
    if (b.enabled && !b.enabledCalled_) {
        b.enabledCalled_ = true;
        b.OnEnable();
    }
    if (!b.started_ && !b.startQueued_) {
        b.startQueued_ = true;
        startQueue.emplace_back(&b);
    }
}

void World::FlushCreated() {
    // Index loop: an Awake may create more objects.
    for (size_t i = 0; i < created.size(); ++i) {
        Behaviour* b = created[i].Get();
        if (b && b->Owner()->ActiveInHierarchy() && !b->awoken_) Enable(*b);
    }
    created.clear();
}

void World::Disable(Behaviour& b) {
    if (b.enabledCalled_) {
        b.enabledCalled_ = false;
        b.OnDisable();
    }
    StopRoutinesOf(b);
}

void World::StartNew() {
    // Behaviours created since the last frame first get Awake/OnEnable (if not yet), then Start.
    FlushCreated();
    const size_t n = startQueue.size();
    std::vector<Ref<Behaviour>> keep;
    for (size_t i = 0; i < n; ++i) {
        Behaviour* b = startQueue[i].Get();
        if (!b || b->started_) continue;
        if (!b->Owner()->ActiveInHierarchy()) { b->startQueued_ = false; continue; }
        if (!b->enabled) { keep.push_back(startQueue[i]); continue; }
        b->started_ = true;
        b->startQueued_ = false;
        b->Start();
    }
    // Behaviours queued by the Starts above wait for the next frame.
    keep.insert(keep.end(), startQueue.begin() + static_cast<long>(n), startQueue.end());
    startQueue = std::move(keep);
}

void World::UpdateAll() {
    behaviours.Compact();
    // Behaviours added during this pass are not updated until they have started.
    const size_t n = behaviours.items.size();
    for (size_t i = 0; i < n; ++i) {
        Behaviour* b = behaviours.items[i];
        if (!b || !b->started_ || !b->enabled || !b->Owner()->ActiveInHierarchy()) continue;
        b->Update();
    }
}

void World::TellFocus(bool hasFocus) {
    behaviours.Compact();
    const size_t n = behaviours.items.size();
    for (size_t i = 0; i < n; ++i) {
        Behaviour* b = behaviours.items[i];
        if (!b || !b->started_ || !b->enabled || !b->Owner()->ActiveInHierarchy()) continue;
        b->OnApplicationFocus(hasFocus);
    }
}

// ---- destruction ----

void World::CallDestroy(GameObject& obj) {
    // Index loop: a handler may add components.
    for (size_t i = 0; i < obj.Behaviours().size(); ++i) {
        Behaviour* b = obj.Behaviours()[i];
        if (b->enabledCalled_) {
            b->enabledCalled_ = false;
            b->OnDisable();
        }
        if (b->awoken_) b->OnDestroy();
    }
    for (size_t i = 0; i < obj.Children().size(); ++i) CallDestroy(*obj.Children()[i]);
}

void World::KillLives(GameObject& obj) {
    for (const auto& c : obj.Components()) {
        if (auto* b = ComponentAs<Behaviour>(c.get())) StopRoutinesOf(*b);
        c->LifeToken()->alive = false;
    }
    obj.LifeToken()->alive = false;
    obj.activeInHierarchy_ = false;  // no more calls while its memory waits for the trigger pass
    for (const auto& ch : obj.Children()) KillLives(*ch);
}

void World::DestroyNow(GameObject& obj) {
    if (!obj.LifeToken()->alive) return;
    obj.MarkDestroyPending();
    CallDestroy(obj);
    KillLives(obj);
    auto& from = obj.Parent() ? obj.parent_->children_ : roots;
    auto it = std::find_if(from.begin(), from.end(), [&](auto& u) { return u.get() == &obj; });
    if (it != from.end()) {
        graveyard.push_back(std::move(*it));
        from.erase(it);
    }
}

void World::DestroyPending() {
    for (size_t i = 0; i < timedDestroys.size();) {
        if (!timedDestroys[i].object) { timedDestroys.erase(timedDestroys.begin() + static_cast<long>(i)); continue; }
        if (Time::time + 1e-9 >= timedDestroys[i].at) {
            destroyQueue.push_back(timedDestroys[i].object);
            timedDestroys.erase(timedDestroys.begin() + static_cast<long>(i));
            continue;
        }
        ++i;
    }
    // OnDestroy handlers may destroy more; they go in this same step.
    for (size_t i = 0; i < destroyQueue.size(); ++i)
        if (GameObject* g = destroyQueue[i].Get()) DestroyNow(*g);
    destroyQueue.clear();
}

// ---- triggers ----

namespace {

bool Takes(const Collider2D* c) {
    return c && c->LifeToken()->alive && c->enabled && c->Owner()->ActiveInHierarchy();
}

void Tell(Collider2D& self, Collider2D& other, bool begin) {
    if (!Takes(&self)) return;  // a hidden or destroyed side hears nothing
    GameObject* g = self.Owner();
    for (size_t i = 0; i < g->Behaviours().size(); ++i) {
        Behaviour* b = g->Behaviours()[i];
        if (!b->IsActiveAndEnabled()) continue;
        if (begin) b->OnTriggerEnter2D(other);
        else b->OnTriggerExit2D(other);
    }
}

// A pair of overlapping colliders counts when they are on different objects.
void PairIfApart(Collider2D* a, Collider2D* b, std::vector<World::Pair>& out) {
    if (a->Owner() == b->Owner()) return;
    if (a->id > b->id) std::swap(a, b);
    out.push_back({a, b, (a->id << 32) | b->id});
}

}  // namespace

void World::TriggerPass() {
    colliders.Compact();
    // Every pair has a body on at least one side, so fixed colliders are only ever compared with
    // the colliders that carry one (a few arrows against the fixed arrows and their zones), never
    // with each other, and their bounds are not asked for while no body is about. The order pairs
    // are found in does not matter: they are sorted by key below.
    static std::vector<Collider2D*> bodies, fixed;  // kept between frames to spare the allocations
    static std::vector<Rect> bodyBounds, fixedBounds;
    bodies.clear();
    fixed.clear();
    for (Collider2D* c : colliders.items) {
        if (!Takes(c)) continue;
        (c->Owner()->HasBody() ? bodies : fixed).push_back(c);
    }
    scratch.clear();
    if (!bodies.empty()) {
        bodyBounds.resize(bodies.size());
        fixedBounds.resize(fixed.size());
        for (size_t i = 0; i < bodies.size(); ++i) bodyBounds[i] = bodies[i]->WorldBounds();
        for (size_t k = 0; k < fixed.size(); ++k) fixedBounds[k] = fixed[k]->WorldBounds();
        const size_t nBodies = bodies.size(), nFixed = fixed.size();
        for (size_t i = 0; i < nBodies; ++i) {
            const Rect b = bodyBounds[i];
            for (size_t k = 0; k < nFixed; ++k)
                if (b.Overlaps(fixedBounds[k])) PairIfApart(bodies[i], fixed[k], scratch);
            for (size_t j = i + 1; j < nBodies; ++j)
                if (b.Overlaps(bodyBounds[j])) PairIfApart(bodies[i], bodies[j], scratch);
        }
    }
    std::sort(scratch.begin(), scratch.end(), [](const Pair& x, const Pair& y) { return x.key < y.key; });
    static std::vector<Pair> ended, begun;  // kept between frames to spare the allocations
    ended.clear();
    begun.clear();
    std::set_difference(overlaps.begin(), overlaps.end(), scratch.begin(), scratch.end(), std::back_inserter(ended),
                        [](const Pair& x, const Pair& y) { return x.key < y.key; });
    std::set_difference(scratch.begin(), scratch.end(), overlaps.begin(), overlaps.end(), std::back_inserter(begun),
                        [](const Pair& x, const Pair& y) { return x.key < y.key; });
    overlaps.swap(scratch);
    for (const Pair& p : ended) {
        Tell(*p.a, *p.b, false);
        Tell(*p.b, *p.a, false);
    }
    for (const Pair& p : begun) {
        Tell(*p.a, *p.b, true);
        Tell(*p.b, *p.a, true);
    }
    // Handlers may have destroyed or hidden colliders: pairs with them end in the next pass.
    graveyard.clear();
}

// ---- animators and trails ----

void World::TickAnimatorsAndTrails() {
    animators.Compact();
    for (size_t i = 0; i < animators.items.size(); ++i) {
        Animator* a = animators.items[i];
        if (a && a->LifeToken()->alive && a->Owner()->ActiveInHierarchy()) a->Tick(Time::deltaTime);
    }
    trails.Compact();
    for (TrailRenderer* t : trails.items)
        if (t && t->Owner()->ActiveInHierarchy()) t->Tick(t->Owner()->Position(), Time::time);
}

// ---- reset ----

void World::Clear() {
    overlaps.clear();
    scratch.clear();
    destroyQueue.clear();
    timedDestroys.clear();
    // Destroy roots one by one, last first, with their handlers.
    while (!roots.empty()) DestroyNow(*roots.back());
    graveyard.clear();
    for (auto& r : routines)
        if (r.handle && !r.running) r.handle.destroy();
    routines.clear();
    scaledWakes.clear();
    realWakes.clear();
    frameWaits.clear();
    dueRoutines.clear();
    deadRoutines = 0;
    created.clear();
    startQueue.clear();
    behaviours = {};
    colliders = {};
    animators = {};
    trails = {};
    sources = {};
    canvases = {};
    activeScene.clear();
    pendingScene.clear();
    pendingAsync.reset();
}

}  // namespace bd
