#include "platform/routine.h"

#include <algorithm>
#include <exception>

#include "platform/log.h"
#include "platform/object.h"
#include "platform/time.h"
#include "platform/world.h"

namespace bd {

void Routine::promise_type::unhandled_exception() {
    // No exception crosses a frame: the routine ends and the log says why.
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string("routine ended by an error: ") + e.what());
    } catch (...) {
        Log::Error("routine ended by an unknown error");
    }
}

namespace {

Wait& WaitOf(Routine::Handle h) { return h.promise().wait; }

// An entry becomes dead while its owner is still alive, so the owner's count can be kept here.
void MarkDead(RoutineEntry& e) {
    if (e.dead) return;
    e.dead = true;
    ++World::Get().deadRoutines;
    if (e.owner) --e.owner->routineCount_;
}

bool Later(const World::Wake& x, const World::Wake& y) { return x.at > y.at || (x.at == y.at && x.id > y.id); }

void DestroyIfIdle(RoutineEntry& e) {
    if (!e.running && e.handle) {
        e.handle.destroy();
        e.handle = {};
    }
}

// Resumes one entry by index; entries are only appended while a frame runs, so the index holds.
void RunEntry(World& w, size_t index) {
    Routine::Handle h = w.routines[index].handle;
    w.routines[index].running = true;
    Routine::Handle previous = w.current;
    w.current = h;
    WaitOf(h) = {};
    h.resume();
    w.current = previous;
    RoutineEntry& e = w.routines[index];
    e.running = false;
    if (h.done() || e.dead) {
        MarkDead(e);
        h.destroy();
        e.handle = {};
        return;
    }
    w.ScheduleRoutine(e);
}

// Moves the routines whose wake time has come (now, with the waits' tolerance) to `due`.
void TakeDue(std::vector<World::Wake>& heap, double now, std::vector<std::uint64_t>& due) {
    while (!heap.empty() && now + 1e-9 >= heap.front().at) {
        due.push_back(heap.front().id);
        std::pop_heap(heap.begin(), heap.end(), Later);
        heap.pop_back();
    }
}

// Drops the wakes of routines that were stopped, once they outnumber the live ones.
void ForgetStopped(World& w, std::vector<World::Wake>& heap) {
    if (heap.size() <= 2 * w.routines.size() + 64) return;
    std::erase_if(heap, [&w](const World::Wake& k) {
        const RoutineEntry* e = w.FindRoutine(k.id);
        return !e || e->dead;
    });
    std::make_heap(heap.begin(), heap.end(), Later);
}

bool WaitOver(const Wait& wt) {
    if (wt.issuedFrame >= Time::frameCount) return false;  // never in the frame it was issued
    switch (wt.kind) {
        case Wait::Kind::None:
        case Wait::Kind::Frame: return true;
        case Wait::Kind::Scaled: return Time::time + 1e-9 >= wt.target;
        case Wait::Kind::Real: return Time::unscaledTime + 1e-9 >= wt.target;
        case Wait::Kind::Until: return !wt.until || wt.until();
    }
    return true;
}

}  // namespace

void SetWaitScaled(Routine::Handle h, double seconds) {
    if (seconds <= 0) { SetWaitFrame(h); return; }
    WaitOf(h) = {Wait::Kind::Scaled, Time::time + seconds, Time::frameCount, {}};
}

void SetWaitReal(Routine::Handle h, double seconds) {
    if (seconds <= 0) { SetWaitFrame(h); return; }
    WaitOf(h) = {Wait::Kind::Real, Time::unscaledTime + seconds, Time::frameCount, {}};
}

void SetWaitFrame(Routine::Handle h) { WaitOf(h) = {Wait::Kind::Frame, 0, Time::frameCount, {}}; }

void SetWaitUntil(Routine::Handle h, std::function<bool()> predicate) {
    WaitOf(h) = {Wait::Kind::Until, 0, Time::frameCount, std::move(predicate)};
}

RoutineHandle Behaviour::StartRoutine(Routine routine) {
    Routine::Handle h = routine.Release();
    if (!h) return {};
    if (!Owner() || !Owner()->ActiveInHierarchy() || !LifeToken()->alive) {
        Log::Warn("cannot start a routine on " + (Owner() ? Owner()->name : std::string("?")) +
                  ": the object is hidden");
        h.destroy();
        return {};
    }
    World& w = World::Get();
    const std::uint64_t id = w.nextRoutineId++;
    w.routines.push_back({id, h, this, false, false});
    ++routineCount_;
    RunEntry(w, w.routines.size() - 1);
    return {id};
}

void Behaviour::StopRoutine(RoutineHandle handle) {
    if (!handle) return;
    RoutineEntry* e = World::Get().FindRoutine(handle.id);
    if (!e || e->dead || e->owner != this) return;
    MarkDead(*e);
    DestroyIfIdle(*e);
}

void Behaviour::StopAllRoutines() { World::Get().StopRoutinesOf(*this); }

bool Behaviour::IsRunning(RoutineHandle handle) const {
    if (!handle) return false;
    const RoutineEntry* e = World::Get().FindRoutine(handle.id);
    return e && !e->dead;
}

RoutineEntry* World::FindRoutine(std::uint64_t id) {
    auto it = std::lower_bound(routines.begin(), routines.end(), id,
                               [](const RoutineEntry& e, std::uint64_t key) { return e.id < key; });
    return it != routines.end() && it->id == id ? &*it : nullptr;
}

void World::ScheduleRoutine(const RoutineEntry& e) {
    const Wait& wt = WaitOf(e.handle);
    switch (wt.kind) {
        case Wait::Kind::Scaled:
            scaledWakes.push_back({wt.target, e.id});
            std::push_heap(scaledWakes.begin(), scaledWakes.end(), Later);
            return;
        case Wait::Kind::Real:
            realWakes.push_back({wt.target, e.id});
            std::push_heap(realWakes.begin(), realWakes.end(), Later);
            return;
        case Wait::Kind::None:
        case Wait::Kind::Frame:
        case Wait::Kind::Until: frameWaits.push_back(e.id); return;
    }
}

void World::StopRoutinesOf(Behaviour& b) {
    if (b.routineCount_ == 0) return;
    for (auto& e : routines) {
        if (e.owner != &b || e.dead) continue;
        MarkDead(e);
        DestroyIfIdle(e);
    }
}

void World::ResumeRoutines() {
    // The routines that may be over: those whose wake time has come and those asked every frame.
    // Routines started or suspended again during this step wait for the next frame: their waits
    // go in after this list is made.
    dueRoutines.clear();
    TakeDue(scaledWakes, Time::time, dueRoutines);
    TakeDue(realWakes, Time::unscaledTime, dueRoutines);
    dueRoutines.insert(dueRoutines.end(), frameWaits.begin(), frameWaits.end());
    frameWaits.clear();
    // They resume in the order they started, whatever their waits (ids grow in that order).
    std::sort(dueRoutines.begin(), dueRoutines.end());
    for (const std::uint64_t id : dueRoutines) {
        RoutineEntry* e = FindRoutine(id);
        if (!e || e->dead || !e->handle) continue;  // stopped since: its wait is forgotten
        if (e->running) continue;                    // it is waited for again when its run ends
        // An until is asked here, after the routines before it ran; a wait issued this frame waits.
        if (!WaitOver(WaitOf(e->handle))) {
            ScheduleRoutine(*e);
            continue;
        }
        RunEntry(*this, static_cast<size_t>(e - routines.data()));
    }
    // Close the holes left by ended routines in place, keeping the order in which they started.
    if (deadRoutines > 0) {
        std::erase_if(routines, [](const RoutineEntry& e) { return e.dead; });
        deadRoutines = 0;
        ForgetStopped(*this, scaledWakes);
        ForgetStopped(*this, realWakes);
    }
}

}  // namespace bd
