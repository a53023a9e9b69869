#pragma once
// The frame loop and the face it runs on. One Engine per process; tests reset it between cases.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backend.h"
#include "platform/object.h"
#include "platform/widgets.h"

namespace bd {

// Drives the frame loop from a recording instead of the face: each frame is one tick of the
// length it gives, and its input step runs what it recorded for that tick instead of the
// face's events (a replay plays back a battle exactly).
class TickDriver {
public:
    virtual ~TickDriver() = default;
    // How many ticks this frame runs, now that `realSeconds` have passed since the last frame
    // (so that a recording plays at its own pace whatever the face's frame rate; 0 is allowed).
    virtual int TicksFor(double realSeconds) = 0;
    // Real seconds of the next tick.
    virtual double NextTick() = 0;
    // The tick's input step: whatever the recording did at this tick.
    virtual void Input() = 0;
};

class UiInput;

class Engine {
public:
    static Engine& Get();

    // Uses this face from now on (not owned); the program picks it. Until one is set (and after
    // SetBackend(nullptr)) frames run on a stand-in: a 1/60 s step, no input, silent audio.
    void SetBackend(Backend* backend);
    Backend& GetBackend();
    AudioDevice& Audio() { return GetBackend().Audio(); }

    // One frame: the ordered steps of the loop. A frame longer than `kMaxTick` (a stall, a slow
    // device, a headless `--fps 1`) runs its steps 1 to 9 as several equal ticks of at most that
    // long, then draws once, so that nothing moving skips past what it should meet: an arrow
    // never jumps over its fixed arrow or a rating zone. The face's input goes to the first tick;
    // events pushed during a tick (scripts, autoplay, from `afterTick`) go to the next one.
    void Frame();
    static constexpr double kMaxTick = 0.05;  // seconds; the shortest overlap an arrow makes is 0.135 s
    // Frames until Quit() or until `maxFrames` ran (0: no limit). Returns the frames run.
    std::uint64_t Run(std::uint64_t maxFrames = 0);
    void Quit() { quit_ = true; }
    bool QuitRequested() const { return quit_; }
    // False from a FocusLost event until the FocusGained that follows (the game is behind
    // something else; its sound is held by FreezeHolder::Away meanwhile).
    bool Focused() const { return focused_; }

    // While set (not owned), frames follow the driver: the face is still polled (a quit still
    // quits) and still draws, but its clock and input are not used.
    void SetDriver(TickDriver* driver) { driver_ = driver; }
    TickDriver* Driver() const { return driver_; }

    // Destroys every object and routine and resets the clock, scenes and audio pause (tests).
    void Reset();

    // Queues an input event for the next frame's input step (tests and scripts).
    void PushEvent(InputEvent e) { injected_.push_back(std::move(e)); }

    // The top of the scene tree.
    const std::vector<std::unique_ptr<GameObject>>& Roots() const;
    // The first active object called `name`, searched depth-first from the roots.
    GameObject* Find(std::string_view name) const;
    // The topmost interactable button under a point in reference pixels.
    Button* ButtonAt(Vec2 referencePoint) const;
    // Whether the active object called `name` is a button a tap would reach now: shown,
    // interactable and not covered by a modal panel or canvas.
    bool Clickable(std::string_view name) const;
    // The topmost scrolling list under a point in reference pixels.
    ScrollRect* ScrollRectAt(Vec2 referencePoint) const;

    // Opens a web address in the system browser (logged).
    void OpenURL(std::string_view url);

    // Runs Awake/OnEnable for behaviours added since the last call (end of a creation).
    void FlushCreated();

    // Called after each frame's update steps; the window face draws, tests observe.
    std::function<void()> afterFrame;
    // Called after each tick's steps 1 to 9 (once a frame at normal frame rates): what drives
    // input by the game's clock (a script, autoplay) acts here.
    std::function<void()> afterTick;

private:
    Engine();
    void Tick();  // steps 4 to 9
    void TurnFocus(bool focused);  // FocusLost / FocusGained
    std::vector<InputEvent> events_, injected_;
    bool quit_ = false;
    bool focused_ = true;
    TickDriver* driver_ = nullptr;
    std::unique_ptr<UiInput> input_;  // where the frame's input events go (ui_input.cpp)
};

}  // namespace bd
