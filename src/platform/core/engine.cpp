#include "platform/engine.h"

#include <algorithm>
#include <cmath>

#include "platform/freeze.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "platform/ui_input.h"
#include "platform/world.h"

namespace bd {

Engine::Engine() : input_(std::make_unique<UiInput>()) {}

Engine& Engine::Get() {
    static Engine* engine = new Engine;  // never destroyed, like the world it drives
    return *engine;
}

void Engine::SetBackend(Backend* backend) {
    UseBackend(backend);
    Audio::ClearClipCache();
}

Backend& Engine::GetBackend() { return CurrentBackend(); }

void Engine::FlushCreated() { World::Get().FlushCreated(); }

void Engine::Frame() {
    World& w = World::Get();
    Backend& be = GetBackend();

    // The frame's time, kept with the music that is heard, in ticks of at most kMaxTick.
    double frameDelta = be.FrameDelta();
    double delta = 0;
    int ticks = 1;
    events_.clear();
    be.PollEvents(events_);
    TickDriver* driver = driver_;
    if (driver) {
        // A recording's ticks: their own lengths, their own input; of the face's events only a quit.
        ticks = driver->TicksFor(frameDelta);
        std::erase_if(events_, [](const InputEvent& e) { return e.kind != InputEvent::Kind::Quit; });
        injected_.clear();
        if (ticks <= 0 && !events_.empty()) quit_ = true;
    } else {
        delta = frameDelta + be.Audio().ClockCorrection(frameDelta);
        ticks = std::max(1, static_cast<int>(std::ceil(delta / kMaxTick - 1e-9)));
    }
    for (int tick = 0; tick < ticks; ++tick) {
        // 1. Clock: this tick's real and scaled delta; audio positions follow (a device that
        //    counts frame time counts the frame clock's, never the correction, or it would chase
        //    its own tail).
        const double tickDelta = driver ? driver->NextTick() : delta / ticks;
        Time::Advance(tickDelta);
        be.Audio().Tick(driver ? tickDelta : frameDelta / ticks);

        // 2. A scene switch asked for last tick (or an asynchronous load now allowed to activate).
        w.SwitchSceneIfPending();

        // 3. Input to widgets: handlers run now and judge the overlaps of the tick the player
        //    saw last (the face's events in the first tick).
        if (tick > 0) events_.clear();
        events_.insert(events_.end(), std::make_move_iterator(injected_.begin()),
                       std::make_move_iterator(injected_.end()));
        injected_.clear();
        for (const auto& e : events_) {
            if (e.kind == InputEvent::Kind::Quit) quit_ = true;
            else if (e.kind == InputEvent::Kind::FocusLost || e.kind == InputEvent::Kind::FocusGained) TurnFocus(e.kind == InputEvent::Kind::FocusGained);
            else input_->Dispatch(e);
        }
        if (driver) driver->Input();
        Tick();
        if (afterTick) afterTick();
    }

    // 10. Draw (the window face only).
    be.Draw();
    if (afterFrame) afterFrame();
}

void Engine::Tick() {
    World& w = World::Get();

    // 4. Start of behaviours new since the last frame.
    w.StartNew();

    // 5. Update of every active behaviour.
    w.UpdateAll();

    // 6. Routines whose waits are over.
    w.ResumeRoutines();

    // 7. End-of-frame destruction (and timed destruction now due).
    w.DestroyPending();

    // 8. Trigger pass: overlaps from the positions this frame leaves.
    w.TriggerPass();

    // 9. Animators and their events; trails record where their objects went.
    w.TickAnimatorsAndTrails();
}

std::uint64_t Engine::Run(std::uint64_t maxFrames) {
    quit_ = false;
    std::uint64_t frames = 0;
    while (!quit_ && (maxFrames == 0 || frames < maxFrames)) {
        Frame();
        ++frames;
    }
    return frames;
}

void Engine::TurnFocus(bool focused) {
    if (focused == focused_) return;
    focused_ = focused;
    Log::Info(focused ? "the game is in front again" : "the game went to the background");
    if (focused) {
        Freeze::Release(FreezeHolder::Away);
    } else {
        // A finger or key let go while away never arrives: everything held is let go now,
        // without a click.
        input_->LetGo();
        Freeze::Hold(FreezeHolder::Away);
    }
    World::Get().TellFocus(focused);
}

void Engine::Reset() {
    JoinSceneWorker();
    World::Get().Clear();
    Templates::Clear();
    input_->Clear();
    injected_.clear();
    quit_ = false;
    focused_ = true;
    afterFrame = nullptr;
    afterTick = nullptr;
    driver_ = nullptr;
    Freeze::Reset();
    Time::Reset();
    World::Get().audioPaused = false;
    GetBackend().Audio().SetGlobalPause(false);
}

const std::vector<std::unique_ptr<GameObject>>& Engine::Roots() const { return World::Get().roots; }

GameObject* Engine::Find(std::string_view name) const { return FindActive(name); }
Button* Engine::ButtonAt(Vec2 p) const { return bd::ButtonAt(p); }
bool Engine::Clickable(std::string_view name) const { return bd::Clickable(name); }
ScrollRect* Engine::ScrollRectAt(Vec2 p) const { return bd::ScrollRectAt(p); }

void Engine::OpenURL(std::string_view url) {
    Log::Info("opening " + std::string(url));
    GetBackend().OpenURL(url);
}

}  // namespace bd
