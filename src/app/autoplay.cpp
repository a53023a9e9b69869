/*
 * Plays the battle by reading the scene after a frame and pushing input events for the next one.
 * AfterFrame first taps through the dialogue, then lets go of lanes whose hold is over, and last
 * looks for arrows to press. The held lanes, pending releases and arrows already handled carry
 * over between calls.
 */
#include "app/autoplay.h"

#include <algorithm>
#include <cmath>

#include "battle/arrow.h"
#include "battle/arrow_controller.h"
#include "battle/game_manager.h"
#include "dialogue/dialogue_manager.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/time.h"

namespace bd {

namespace {

constexpr const char* kActions[4] = {"left", "down", "up", "right"};

void Push(InputEvent::Kind kind, int lane) {
    InputEvent e;
    e.kind = kind;
    e.name = kActions[lane];
    Engine::Get().PushEvent(std::move(e));
}

// The battle scene's dialogue manager while it shows, else nullptr.
DialogueManager* ShownDialogue() {
    for (const auto& root : Engine::Get().Roots()) {
        if (!root->ActiveInHierarchy() || root->IsDestroyPending()) continue;
        DialogueManager* d = root->GetComponentInChildren<DialogueManager>();
        if (d && d->Owner()->ActiveInHierarchy()) return d;
    }
    return nullptr;
}

}  // namespace

bool Autoplay::ContinueDialogue() {
    DialogueManager* dialogue = ShownDialogue();
    if (!dialogue) return false;
    if (!dialogue->Typing()) {
        InputEvent e;
        e.kind = InputEvent::Kind::ActionDown;
        e.name = "submit";
        Engine::Get().PushEvent(e);
        e.kind = InputEvent::Kind::ActionUp;
        Engine::Get().PushEvent(std::move(e));
    }
    return true;
}

Autoplay::Timing Autoplay::JudgedTiming() const {
    Timing t;
    t.notes = timed_;
    // The sums are in seconds, the results in milliseconds: errors adding up to 0.03 over 3 notes
    // give a mean of 10.
    if (timed_ > 0) t.meanMs = errorSum_ / timed_ * 1000;
    t.worstMs = errorWorst_ * 1000;
    return t;
}

void Autoplay::AfterFrame() {
    GameManager* gm = GameManager::instance.Get();
    if (gm && !gm->gameStarted) ContinueDialogue();
    ArrowController* spawner = ArrowController::instance.Get();
    if (!gm || !spawner || spawner->controls.size() < 4) return;
    const double now = gm->SongTime();

    for (size_t i = 0; i < releases_.size();) {
        if (releases_[i].at <= now) {
            if (held_[releases_[i].lane]) Push(InputEvent::Kind::ActionUp, releases_[i].lane);
            held_[releases_[i].lane] = false;
            releases_.erase(releases_.begin() + static_cast<long>(i));
        } else {
            ++i;
        }
    }
    std::erase_if(handled_, [](const Ref<GameObject>& r) { return !r; });

    // The next frame's travel is not known yet: take this frame's step as its estimate.
    const double dt = Time::deltaTime;
    // With no step, an arrow's present and predicted distances are equal, so the test below would
    // press for each arrow at once, however far away.
    if (dt <= 0) return;
    float laneX[4];
    float fixedY = 0;
    for (int lane = 0; lane < 4; ++lane) {
        GameObject* fixed = spawner->controls[static_cast<size_t>(lane)].Get();
        if (!fixed) return;
        const Vec3 at = fixed->Position();
        laneX[lane] = at.x;
        fixedY = at.y;
    }
    for (const auto& root : Engine::Get().Roots()) {
        if (root->tag != "Arrow" || root->IsDestroyPending()) continue;
        Arrow* arrow = root->GetComponent<Arrow>();
        if (!arrow || arrow->isPaused) continue;
        GameObject* obj = root.get();
        if (std::find(handled_.begin(), handled_.end(), obj) != handled_.end()) continue;
        // The offset becomes a distance along the travel: speed 5 and 20 ms move the target 0.1
        // further on.
        const double target = fixedY + arrow->speed * offsetMs / 1000.0;
        const Vec3 at = obj->Position();
        // With target 4 and a step of 0.5, an arrow at 3.7 waits (0.3 now, 0.2 next); at 4.2 it is
        // pressed (0.2 now, 0.7 next).
        const double y = at.y;
        // Nearest now: the next frame would leave it at least as far from the target.
        if (std::fabs(y - target) > std::fabs(y + arrow->speed * dt - target)) continue;
        int lane = 0;
        for (int l = 1; l < 4; ++l)
            if (std::fabs(at.x - laneX[l]) < std::fabs(at.x - laneX[lane])) lane = l;
        // A lane still down from an earlier note is let go first, so that this note gets a press
        // of its own.
        if (held_[lane]) Push(InputEvent::Kind::ActionUp, lane);
        Push(InputEvent::Kind::ActionDown, lane);
        held_[lane] = true;
        ++presses_;
        handled_.emplace_back(obj);
        // Notes without a time, or pressed while the instrumental is not playing, count as presses
        // but not in the timing.
        if (arrow->noteTime >= 0 && gm->songInst && gm->songInst->IsPlaying()) {
            const double error = gm->songInst->Time() - arrow->noteTime - offsetMs / 1000.0;
            ++timed_;
            errorSum_ += error;
            errorWorst_ = std::max(errorWorst_, std::fabs(error));
            if (std::fabs(error) > 0.020)
                Log::Debug("autoplay: the note at " + std::to_string(arrow->noteTime) + " s was judged at playback " +
                          std::to_string(gm->songInst->Time()) + " s, song time " + std::to_string(now) + " s");
        }
        const double hold = arrow->trail ? arrow->trail->time : 0;
        // An earlier note's release left in the list would cut this hold short. Without a trail
        // the hold is zero, and the release goes out on a later call.
        std::erase_if(releases_, [lane](const Release& r) { return r.lane == lane; });
        releases_.push_back({lane, now + hold});
    }
}

}  // namespace bd
