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
    ++paramChanges_;
    for (auto& [n, v] : params_)
        if (n == parameter) { v = value; return; }
    if (controller) {
        bool known = false;
        for (const auto& p : controller->parameters) known |= (p == parameter);
        if (!known) Log::Warn("animator " + Owner()->name + ": no parameter " + std::string(parameter));
    }
    params_.emplace_back(std::string(parameter), value);
}

bool Animator::GetBool(std::string_view parameter) const {
    for (const auto& [n, v] : params_)
        if (n == parameter) return v;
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

void Animator::FollowController() {
    if (keptController_ == controller) return;
    // Kept alive here, so that a later controller can never reuse its address unnoticed.
    keptController_ = controller;
    cachedEnters_ = ~std::uint64_t{0};
    quiet_ = false;
}

const AnimState* Animator::Current() {
    // The state is looked up by name once per state entered (or controller swapped), not per frame.
    FollowController();
    if (cachedEnters_ != enters_) {
        cachedEnters_ = enters_;
        cached_ = controller ? controller->FindState(state_) : nullptr;
    }
    return cached_;
}

bool Animator::StillQuiet(const AnimState* cur) {
    FollowController();
    if (!quiet_ || quietEnters_ != enters_ || quietParams_ != paramChanges_) return false;
    // A transition held back only by its exit time may go once the pass is over.
    return !(quietUntilExit_ && cur && stateTime_ >= cur->length);
}

void Animator::ShowFrame() {
    const AnimState* s = Current();
    if (!s || s->frames.empty()) return;
    // Components are only ever added, so the answer holds while their count is the same.
    if (rendererSeenAt_ != Owner()->Components().size()) {
        rendererSeenAt_ = Owner()->Components().size();
        sprite_ = Owner()->GetComponent<SpriteRenderer>();
        image_ = sprite_ ? nullptr : Owner()->GetComponent<Image>();
    }
    SpriteRenderer* sr = sprite_;
    Image* img = image_;
    if (!sr && !img) return;
    double t = stateTime_;
    size_t i = 0;  // a state of one picture always shows it
    if (s->frames.size() > 1) {
        if (s->length > 0) t = s->loop ? std::fmod(t, s->length) : std::min(t, s->length);
        i = s->length > 0 ? static_cast<size_t>(t / s->length * static_cast<double>(s->frames.size())) : 0;
        if (i >= s->frames.size()) i = s->frames.size() - 1;
    }
    std::string& shown = sr ? sr->sprite : img->sprite;
    if (shown != s->frames[i]) shown = s->frames[i];
}

void Animator::Tick(double dt) {
    if (!controller) return;
    if (!entered_) {
        if (controller->defaultState.empty()) return;
        Enter(controller->defaultState);
    }
    // Transitions on parameters: the first that holds wins (one per frame). Whether one holds
    // depends only on the state, the parameters and whether the pass is over, so after a frame
    // in which none did they are not looked at again until one of those changes.
    const AnimState* cur = Current();
    if (!StillQuiet(cur)) {
        bool untilExit = false;
        bool taken = false;
        for (const auto& t : controller->transitions) {
            if (!t.from.empty() && t.from != state_) continue;
            if (t.from.empty() && t.to == state_) continue;
            if (t.hasExitTime && cur && stateTime_ < cur->length) { untilExit = true; continue; }
            bool ok = true;
            for (const auto& c : t.conditions) ok &= (GetBool(c.parameter) == c.value);
            if (!ok || (t.conditions.empty() && !t.hasExitTime)) continue;
            Enter(t.to);
            cur = Current();
            taken = true;
            break;
        }
        quiet_ = !taken;
        quietEnters_ = enters_;
        quietParams_ = paramChanges_;
        quietUntilExit_ = untilExit;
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
            const double k = std::floor((before - ev.time) / len) + 1;
            fire |= ev.time + k * len > before && ev.time + k * len <= stateTime_;
        } else {
            fire |= ev.time > before && ev.time <= stateTime_;
        }
        if (!fire) continue;
        bool bound = false;
        // Index loop: an operation may add behaviours.
        for (size_t bi = 0; bi < Owner()->Behaviours().size(); ++bi) bound |= Owner()->Behaviours()[bi]->Invoke(ev.operation);
        if (!bound) Log::Warn("animator " + Owner()->name + ": no operation " + ev.operation);
        if (Current() != here) return;  // the event played another state
    }
    ShowFrame();
}

}  // namespace bd
