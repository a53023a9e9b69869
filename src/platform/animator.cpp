/*
 * Plays a controller's named states as timed sprite frames. Each Tick enters the default state if
 * none was entered, takes at most one transition, moves the clock on, fires the events it crossed
 * and shows the frame. States are entered through Enter, which restarts the clock and raises
 * enters_, so that Current looks the state up again.
 */
#include "platform/animator.h"

#include <cmath>

#include "platform/log.h"
#include "platform/widgets.h"

namespace bd {

const AnimState* AnimatorController::FindState(std::string_view state) const {
    for (const auto& s : states)
        if (s.name == state) return &s;
    return nullptr;
}

void Animator::SetBool(std::string_view parameter, bool value) {
    for (auto& [n, v] : params_)
        if (n == parameter) { v = value; return; }
    if (controller) {
        bool known = false;
        for (const auto& p : controller->parameters) known |= (p == parameter);
        if (!known) Log::Warn("animator " + Owner()->name + ": no parameter " + std::string(parameter));
    }
    // An unknown parameter is stored too, so its warning comes only the first time it is set.
    params_.emplace_back(std::string(parameter), value);
}

bool Animator::GetBool(std::string_view parameter) const {
    for (const auto& [n, v] : params_)
        if (n == parameter) return v;
    // A parameter not yet set reads as false, so a condition that wants false holds from the
    // start.
    return false;
}

void Animator::Play(std::string_view state) {
    if (!controller || !controller->FindState(state)) {
        Log::Warn("animator " + Owner()->name + ": no state " + std::string(state));
        return;
    }
    Enter(std::string(state));
}

void Animator::Enter(const std::string& state) {
    state_ = state;
    stateTime_ = 0;
    entered_ = true;
    ++enters_;
    ShowFrame();
}

const AnimState* Animator::Current() {
    // The state is looked up by name once per state entered (or controller swapped), not per frame.
    if (cachedController_ != controller.get() || cachedEnters_ != enters_) {
        cachedController_ = controller.get();
        cachedEnters_ = enters_;
        // Points into the controller's own states; changing that list in place would not be
        // noticed by the check above.
        cached_ = controller ? controller->FindState(state_) : nullptr;
    }
    return cached_;
}

void Animator::ShowFrame() {
    const AnimState* s = Current();
    if (!s || s->frames.empty()) return;
    auto* sr = Owner()->GetComponent<SpriteRenderer>();
    auto* img = sr ? nullptr : Owner()->GetComponent<Image>();
    if (!sr && !img) return;
    double t = stateTime_;
    if (s->length > 0) t = s->loop ? std::fmod(t, s->length) : std::min(t, s->length);
    // With 4 frames over 0.5 s, a time of 0.3 gives 2.4, so frame 2. At the full length it gives
    // 4, which the next line holds to 3.
    size_t i = s->length > 0 ? static_cast<size_t>(t / s->length * static_cast<double>(s->frames.size())) : 0;
    if (i >= s->frames.size()) i = s->frames.size() - 1;
    std::string& shown = sr ? sr->sprite : img->sprite;
    if (shown != s->frames[i]) shown = s->frames[i];
}

void Animator::Tick(double dt) {
    if (!controller) return;
    if (!entered_) {
        if (controller->defaultState.empty()) return;
        Enter(controller->defaultState);
    }
    // Transitions on parameters: the first that holds wins (one per frame).
    const AnimState* cur = Current();
    for (const auto& t : controller->transitions) {
        if (!t.from.empty() && t.from != state_) continue;
        // An empty `from` matches every state; without this skip it would enter its own target
        // again each frame.
        if (t.from.empty() && t.to == state_) continue;
        // The clock is not wrapped for looping states, so after the first pass this no longer
        // holds a transition back.
        if (t.hasExitTime && cur && stateTime_ < cur->length) continue;
        bool ok = true;
        for (const auto& c : t.conditions) ok &= (GetBool(c.parameter) == c.value);
        // A transition with neither conditions nor an exit time is not taken.
        if (!ok || (t.conditions.empty() && !t.hasExitTime)) continue;
        Enter(t.to);
        cur = Current();
        break;
    }
    if (!cur) return;
    const double before = stateTime_;
    stateTime_ += dt * speed;
    // Events whose time was crossed this frame (each pass of a looping state fires again).
    const double len = cur->length > 0 ? cur->length : 1;
    const AnimState* here = cur;
    for (const auto& ev : cur->events) {
        // An event fires when the state's clock passes its time: (before, after], or at entry.
        bool fire = before == 0 && ev.time == 0;
        if (cur->loop) {
            // k is the first pass whose event lies after `before`: with length 1, event 0.25 and
            // the clock going from 1.2 to 1.3, k is 1 and the event fires at 1.25. One Tick fires
            // it at most once.
            const double k = std::floor((before - ev.time) / len) + 1;
            fire |= ev.time + k * len > before && ev.time + k * len <= stateTime_;
        } else {
            fire |= ev.time > before && ev.time <= stateTime_;
        }
        if (!fire) continue;
        bool bound = false;
        for (const auto& c : Owner()->Components())
            if (auto* b = dynamic_cast<Behaviour*>(c.get())) bound |= b->Invoke(ev.operation);
        if (!bound) Log::Warn("animator " + Owner()->name + ": no operation " + ev.operation);
        // The remaining events belong to the state just left, and Enter has already shown the new
        // one's frame.
        if (Current() != here) return;  // the event played another state
    }
    ShowFrame();
}

}  // namespace bd
