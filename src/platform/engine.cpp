#include "platform/engine.h"

#include <algorithm>

#include "platform/freeze.h"
#include "platform/headless/headless_backend.h"
#include "platform/log.h"
#include "platform/time.h"
#include "platform/widgets.h"
#include "platform/world.h"

namespace bd {

void JoinSceneWorker();

void Backend::OpenURL(std::string_view url) { Log::Info("open url " + std::string(url)); }

Engine::Engine() = default;

Engine& Engine::Get() {
    static Engine* engine = new Engine;  // never destroyed, like the world it drives
    return *engine;
}

void Engine::SetBackend(Backend* backend) {
    backend_ = backend;
    Audio::ClearClipCache();
}

Backend& Engine::GetBackend() {
    if (backend_) return *backend_;
    if (!fallback_) fallback_ = std::make_unique<HeadlessBackend>();
    return *fallback_;
}

void Engine::FlushCreated() { World::Get().FlushCreated(); }

void Engine::Frame() {
    World& w = World::Get();
    Backend& be = GetBackend();

    // 1. Clock: this frame's real and scaled delta, kept with the music that is heard; audio
    //    positions follow.
    const double frameDelta = be.FrameDelta();
    Time::Advance(frameDelta + be.Audio().ClockCorrection(frameDelta));
    be.Audio().Tick(Time::unscaledDeltaTime);

    // 2. A scene switch asked for last frame (or an asynchronous load now allowed to activate).
    w.SwitchSceneIfPending();

    // 3. Input to widgets: handlers run now and judge the overlaps of the frame the player saw.
    events_.clear();
    be.PollEvents(events_);
    events_.insert(events_.end(), std::make_move_iterator(injected_.begin()), std::make_move_iterator(injected_.end()));
    injected_.clear();
    for (const auto& e : events_) DispatchInput(e);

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

    // 10. Draw (the window face only).
    be.Draw();
    if (afterFrame) afterFrame();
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

void Engine::Reset() {
    JoinSceneWorker();
    World::Get().Clear();
    Templates::Clear();
    pointerButtons_.clear();
    actionButtons_.clear();
    injected_.clear();
    quit_ = false;
    afterFrame = nullptr;
    Freeze::Reset();
    Time::Reset();
    World::Get().audioPaused = false;
    GetBackend().Audio().SetGlobalPause(false);
}

const std::vector<std::unique_ptr<GameObject>>& Engine::Roots() const { return World::Get().roots; }

namespace {

GameObject* FindIn(GameObject& g, std::string_view name) {
    if (!g.ActiveInHierarchy()) return nullptr;
    if (g.name == name) return &g;
    for (const auto& c : g.Children())
        if (GameObject* f = FindIn(*c, name)) return f;
    return nullptr;
}

void ButtonsUnder(GameObject& g, Vec2 p, Button*& top) {
    if (!g.ActiveInHierarchy()) return;
    if (auto* b = g.GetComponent<Button>(); b && b->interactable && WidgetRect(g).Contains(p)) top = b;
    for (const auto& c : g.Children()) ButtonsUnder(*c, p, top);
}

// The last button in tree order bound to the action: the one drawn on top, as a tap would find.
void ButtonForAction(GameObject& g, std::string_view action, Button*& top) {
    if (!g.ActiveInHierarchy()) return;
    if (auto* b = g.GetComponent<Button>(); b && b->interactable &&
        std::find(b->actions.begin(), b->actions.end(), action) != b->actions.end())
        top = b;
    for (const auto& c : g.Children()) ButtonForAction(*c, action, top);
}

void CollectCanvases(GameObject& g, std::vector<std::pair<Canvas*, GameObject*>>& out) {
    if (!g.ActiveInHierarchy()) return;
    if (auto* c = g.GetComponent<Canvas>()) {
        out.emplace_back(c, &g);
        return;
    }
    for (const auto& ch : g.Children()) CollectCanvases(*ch, out);
}

// Shown canvases, topmost first: higher sort order, then later in tree order.
std::vector<std::pair<Canvas*, GameObject*>> CanvasesTopFirst() {
    std::vector<std::pair<Canvas*, GameObject*>> all;
    for (const auto& r : World::Get().roots) CollectCanvases(*r, all);
    std::stable_sort(all.begin(), all.end(),
                     [](const auto& a, const auto& b) { return a.first->sortOrder > b.first->sortOrder; });
    std::vector<std::pair<Canvas*, GameObject*>> out;
    // Equal sort orders: the later canvas in tree order is drawn on top.
    for (size_t i = 0; i < all.size();) {
        size_t j = i;
        while (j < all.size() && all[j].first->sortOrder == all[i].first->sortOrder) ++j;
        for (size_t k = j; k > i; --k) out.push_back(all[k - 1]);
        i = j;
    }
    return out;
}

}  // namespace

GameObject* Engine::Find(std::string_view name) const {
    for (const auto& r : World::Get().roots)
        if (GameObject* f = FindIn(*r, name)) return f;
    return nullptr;
}

Button* Engine::ButtonAt(Vec2 p) const {
    for (const auto& [canvas, obj] : CanvasesTopFirst()) {
        // Within a canvas, widgets later in tree order are drawn over earlier ones.
        Button* top = nullptr;
        ButtonsUnder(*obj, p, top);
        if (top) return top;
        if (canvas->modal) return nullptr;
    }
    return nullptr;
}

void Engine::OpenURL(std::string_view url) {
    Log::Info("opening " + std::string(url));
    GetBackend().OpenURL(url);
}

void Engine::DispatchInput(const InputEvent& e) {
    switch (e.kind) {
        case InputEvent::Kind::PointerDown:
            if (Button* b = ButtonAt(e.position)) {
                pointerButtons_.emplace_back(e.pointer, b);
                b->Press();
            }
            break;
        case InputEvent::Kind::PointerUp:
            for (auto it = pointerButtons_.begin(); it != pointerButtons_.end(); ++it) {
                if (it->first != e.pointer) continue;
                Ref<Button> b = it->second;
                pointerButtons_.erase(it);
                if (b) b->Release(ButtonAt(e.position) == b.Get());
                break;
            }
            break;
        case InputEvent::Kind::ActionDown: {
            for (const auto& [a, held] : actionButtons_)
                if (a == e.name && held) return;  // already held: a repeat never presses again
            Button* b = nullptr;
            for (const auto& [canvas, obj] : CanvasesTopFirst()) {
                ButtonForAction(*obj, e.name, b);
                if (b || canvas->modal) break;
            }
            if (!b) { Log::Debug("no button for action " + e.name); break; }
            actionButtons_.emplace_back(e.name, b);
            b->Press();
            break;
        }
        case InputEvent::Kind::ActionUp:
            for (auto it = actionButtons_.begin(); it != actionButtons_.end(); ++it) {
                if (it->first != e.name) continue;
                Ref<Button> b = it->second;
                actionButtons_.erase(it);
                if (b) b->Release(true);
                break;
            }
            break;
        case InputEvent::Kind::ClickNamed: {
            GameObject* g = Find(e.name);
            Button* b = g ? g->GetComponent<Button>() : nullptr;
            if (!b) { Log::Warn("click: no active button called " + e.name); break; }
            b->Click();
            break;
        }
        case InputEvent::Kind::Quit:
            quit_ = true;
            break;
    }
}

}  // namespace bd
