#include "platform/routine.h"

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
    if (e.owner) --e.owner->routineCount_;
}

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
    }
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
    World& w = World::Get();
    for (auto& e : w.routines) {
        if (e.id != handle.id || e.dead || e.owner != this) continue;
        MarkDead(e);
        DestroyIfIdle(e);
        return;
    }
}

void Behaviour::StopAllRoutines() { World::Get().StopRoutinesOf(*this); }

bool Behaviour::IsRunning(RoutineHandle handle) const {
    if (!handle) return false;
    for (const auto& e : World::Get().routines)
        if (e.id == handle.id) return !e.dead;
    return false;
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
    // Routines started during this step wait for the next frame.
    const size_t n = routines.size();
    for (size_t i = 0; i < n; ++i) {
        RoutineEntry& e = routines[i];
        if (e.dead || e.running || !e.handle) continue;
        if (!WaitOver(WaitOf(e.handle))) continue;
        RunEntry(*this, i);
    }
    // Close the holes left by ended routines in place, keeping the order in which they started.
    std::erase_if(routines, [](const RoutineEntry& e) { return e.dead; });
}

}  // namespace bd
