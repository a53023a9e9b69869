/*
 * Translates one SDL event at a time into at most one engine event, keeping just enough state to
 * pair every press with its release. The mouse is pointer 0 and fingers take numbers from 1, while
 * keys are grouped by the action they hold. SetView must be called whenever the window or its
 * letterbox changes, since positions are converted with the values stored there. ReleaseAll
 * empties the held state, after which late releases from SDL find nothing to release and are
 * dropped.
 */
#include "platform/sdl/input_translator.h"

#include <algorithm>

namespace bd {

namespace {
constexpr int kMousePointer = 0;
}

void InputTranslator::SetView(int windowW, int windowH, const Letterbox& box) {
    // At least 1, because MouseToReference divides by both sizes.
    windowW_ = std::max(windowW, 1);
    windowH_ = std::max(windowH, 1);
    box_ = box;
}

const char* InputTranslator::ActionFor(const SDL_Keysym& key) {
    // Lanes by physical position, so D F J K sit under the same fingers on every layout.
    switch (key.scancode) {
        case SDL_SCANCODE_LEFT: case SDL_SCANCODE_D: return "left";
        case SDL_SCANCODE_DOWN: case SDL_SCANCODE_F: return "down";
        case SDL_SCANCODE_UP: case SDL_SCANCODE_J: return "up";
        case SDL_SCANCODE_RIGHT: case SDL_SCANCODE_K: return "right";
        case SDL_SCANCODE_ESCAPE: return "pause";
        case SDL_SCANCODE_RETURN: case SDL_SCANCODE_KP_ENTER: case SDL_SCANCODE_SPACE: return "submit";
        // Position wins over the letter: a key in a lane's place stays a lane even on a layout
        // that prints P there.
        default: break;
    }
    // Pause by the letter printed on the key.
    if (key.sym == SDLK_p) return "pause";
    return nullptr;
}

// With a window 1280 units wide and a drawable of 2560 pixels, kx is 2, so mouse x 100 becomes
// drawable pixel 200 before the letterbox maps it.
Vec2 InputTranslator::MouseToReference(int x, int y) const {
    // Mouse coordinates are window units; on a high-DPI screen the drawable has more pixels.
    const float kx = static_cast<float>(box_.drawableW) / static_cast<float>(windowW_);
    const float ky = static_cast<float>(box_.drawableH) / static_cast<float>(windowH_);
    return box_.ToReference({static_cast<float>(x) * kx, static_cast<float>(y) * ky});
}

// SDL gives touch positions as fractions of the window, so they scale straight to the drawable and
// the window size plays no part.
Vec2 InputTranslator::FingerToReference(float nx, float ny) const {
    return box_.ToReference({nx * static_cast<float>(box_.drawableW), ny * static_cast<float>(box_.drawableH)});
}

// Only a finger-down passes create; a motion or up from a finger not held gets -1, and the caller
// drops the event.
int InputTranslator::PointerForFinger(SDL_FingerID finger, bool create) {
    if (auto it = fingers_.find(finger); it != fingers_.end()) return it->second;
    if (!create) return -1;
    // With pointers 1 and 3 held, a new finger gets 2; starting at 1 leaves 0 to the mouse.
    int n = 1;  // the lowest number no finger holds
    while (std::any_of(fingers_.begin(), fingers_.end(), [n](const auto& f) { return f.second == n; })) ++n;
    fingers_[finger] = n;
    return n;
}

bool InputTranslator::Translate(const SDL_Event& e, std::vector<InputEvent>& out) {
    InputEvent ev;
    switch (e.type) {
        case SDL_QUIT:
            ev.kind = InputEvent::Kind::Quit;
            out.push_back(ev);
            return false;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // Touches reach us as fingers; the mouse copies SDL may make of them are dropped.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return false;
            const bool down = e.type == SDL_MOUSEBUTTONDOWN;
            // Downs and ups must alternate: a second down, or an up whose press ReleaseAll already
            // ended, goes no further.
            if (down == mouseDown_) return false;
            mouseDown_ = down;
            ev.kind = down ? InputEvent::Kind::PointerDown : InputEvent::Kind::PointerUp;
            ev.pointer = kMousePointer;
            ev.position = MouseToReference(e.button.x, e.button.y);
            out.push_back(ev);
            return false;
        }
        case SDL_MOUSEMOTION:
            // Only a held left button drags; touches arrive as finger motion.
            if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) return false;
            ev.kind = InputEvent::Kind::PointerMove;
            ev.pointer = kMousePointer;
            ev.position = MouseToReference(e.motion.x, e.motion.y);
            out.push_back(ev);
            return false;
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID || e.wheel.y == 0) return false;
            int mx = 0, my = 0;
            SDL_GetMouseState(&mx, &my);
            ev.kind = InputEvent::Kind::Scroll;
            ev.position = MouseToReference(mx, my);
            // A flipped wheel reports the opposite sign, so y = -1 with the flipped flag becomes
            // +1 notch.
            const int notches = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
            ev.delta = static_cast<float>(notches);
            out.push_back(ev);
            return false;
        }
        case SDL_FINGERMOTION: {
            const int pointer = PointerForFinger(e.tfinger.fingerId, false);
            if (pointer < 0) return false;
            ev.kind = InputEvent::Kind::PointerMove;
            ev.pointer = pointer;
            ev.position = FingerToReference(e.tfinger.x, e.tfinger.y);
            out.push_back(ev);
            return false;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERUP: {
            const bool down = e.type == SDL_FINGERDOWN;
            SetTouchScreen(true);
            const int pointer = PointerForFinger(e.tfinger.fingerId, down);
            if (pointer < 0) return false;
            // The number was looked up before this erase, so the up carries the same pointer as
            // its down, and the next finger may reuse it.
            if (!down) fingers_.erase(e.tfinger.fingerId);
            ev.kind = down ? InputEvent::Kind::PointerDown : InputEvent::Kind::PointerUp;
            ev.pointer = pointer;
            ev.position = FingerToReference(e.tfinger.x, e.tfinger.y);
            out.push_back(ev);
            return false;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const bool down = e.type == SDL_KEYDOWN;
            // Handled before the action table, and a held F11 toggles only once because its
            // repeats return false.
            if (down && e.key.keysym.scancode == SDL_SCANCODE_F11) return !e.key.repeat;
            if (e.key.repeat) return false;
            const char* action = ActionFor(e.key.keysym);
            if (!action) return false;
            // Left down fills the empty set and sends ActionDown; D down and Left up leave it
            // non-empty and send nothing; D up empties it and sends ActionUp.
            auto& held = keys_[action];
            const bool wasHeld = !held.empty();
            if (down) held.insert(e.key.keysym.scancode);
            else held.erase(e.key.keysym.scancode);
            if (wasHeld == !held.empty()) return false;  // another key still holds it, or a stray up
            ev.kind = down ? InputEvent::Kind::ActionDown : InputEvent::Kind::ActionUp;
            ev.name = action;
            out.push_back(ev);
            return false;
        }
        default:
            return false;
    }
}

void InputTranslator::ReleaseAll(std::vector<InputEvent>& out) {
    // Far outside the layout, so a release lands on no button and counts as no click.
    const Vec2 nowhere{-1e6f, -1e6f};
    if (mouseDown_) {
        mouseDown_ = false;
        out.push_back({InputEvent::Kind::PointerUp, kMousePointer, nowhere, {}});
    }
    for (const auto& [finger, pointer] : fingers_) out.push_back({InputEvent::Kind::PointerUp, pointer, nowhere, {}});
    fingers_.clear();
    // Emptied sets stay in the map, so actions nobody holds are skipped and get no stray ActionUp.
    for (auto& [action, held] : keys_) {
        if (held.empty()) continue;
        held.clear();
        out.push_back({InputEvent::Kind::ActionUp, 0, {}, action});
    }
}

}  // namespace bd
