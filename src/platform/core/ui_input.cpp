#include "platform/ui_input.h"

#include <algorithm>
#include <cmath>

#include "platform/log.h"
#include "platform/world.h"

namespace bd {

namespace {

GameObject* FindIn(GameObject& g, std::string_view name) {
    if (!g.ActiveInHierarchy()) return nullptr;
    if (g.name == name) return &g;
    for (const auto& c : g.Children())
        if (GameObject* f = FindIn(*c, name)) return f;
    return nullptr;
}

// Walks a canvas in tree order (the drawing order) and keeps the last button that `takes`: the one
// drawn on top. A shown modal panel covers everything drawn before it, so what was found until
// then is dropped and `blocked` tells the caller to look at no lower canvas.
template <class Takes>
void TopButton(GameObject& g, const Takes& takes, Button*& top, bool& blocked) {
    if (!g.ActiveInHierarchy()) return;
    if (g.GetComponent<ModalPanel>()) {
        top = nullptr;
        blocked = true;
    }
    if (auto* b = g.GetComponent<Button>(); b && b->interactable && takes(*b)) top = b;
    for (const auto& c : g.Children()) TopButton(*c, takes, top, blocked);
}

// Whether a point on `g` is cut off by a scrolling list above it (outside the list's viewport).
bool ClippedAt(const GameObject& g, Vec2 p) {
    for (const GameObject* a = g.Parent(); a; a = a->Parent())
        if (a->GetComponent<ScrollRect>() && !WidgetRect(*a).Contains(p)) return true;
    return false;
}

void ScrollRectsUnder(GameObject& g, Vec2 p, ScrollRect*& top) {
    if (!g.ActiveInHierarchy()) return;
    if (auto* s = g.GetComponent<ScrollRect>(); s && WidgetRect(g).Contains(p) && !ClippedAt(g, p)) top = s;
    for (const auto& c : g.Children()) ScrollRectsUnder(*c, p, top);
}

// Where `g` sits in the tree: its index among the roots, then among its parent's children at
// each level down. Tree order (the order of a walk from the roots) is the order of these paths.
// Empty when `g` is not in the tree.
std::vector<size_t> TreePath(const GameObject& g) {
    std::vector<size_t> path;
    for (const GameObject* at = &g; at; at = at->Parent()) {
        const auto& siblings = at->Parent() ? at->Parent()->Children() : World::Get().roots;
        auto it = std::find_if(siblings.begin(), siblings.end(), [at](const auto& u) { return u.get() == at; });
        if (it == siblings.end()) return {};
        path.push_back(static_cast<size_t>(it - siblings.begin()));
    }
    std::reverse(path.begin(), path.end());
    return path;
}

// The shown canvases that are not inside another one (an object's first canvas), in tree order.
// They come from the world's list of canvases rather than from a walk over every object.
std::vector<std::pair<Canvas*, GameObject*>> ShownCanvases() {
    World& w = World::Get();
    w.canvases.Compact();
    std::vector<std::pair<std::vector<size_t>, std::pair<Canvas*, GameObject*>>> found;
    for (Canvas* c : w.canvases.items) {
        GameObject* g = c->Owner();
        if (!g->ActiveInHierarchy() || g->GetComponent<Canvas>() != c) continue;
        bool inside = false;
        for (const GameObject* a = g->Parent(); a && !inside; a = a->Parent())
            inside = !a->ActiveInHierarchy() || a->GetComponent<Canvas>();
        if (inside) continue;
        std::vector<size_t> path = TreePath(*g);
        if (!path.empty()) found.push_back({std::move(path), {c, g}});
    }
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::pair<Canvas*, GameObject*>> out;
    out.reserve(found.size());
    for (auto& f : found) out.push_back(f.second);
    return out;
}

// Shown canvases, topmost first: higher sort order, then later in tree order.
std::vector<std::pair<Canvas*, GameObject*>> CanvasesTopFirst() {
    std::vector<std::pair<Canvas*, GameObject*>> all = ShownCanvases();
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

GameObject* FindActive(std::string_view name) {
    for (const auto& r : World::Get().roots)
        if (GameObject* f = FindIn(*r, name)) return f;
    return nullptr;
}

namespace {

// The topmost button that `takes`, canvas by canvas from the top, stopping at a modal canvas or
// a modal panel (then `stopped` is set).
template <class Takes>
Button* TopButtonOnScreen(const Takes& takes, bool* stopped = nullptr) {
    for (const auto& [canvas, obj] : CanvasesTopFirst()) {
        Button* top = nullptr;
        bool blocked = false;
        TopButton(*obj, takes, top, blocked);
        if (top) return top;
        if (canvas->modal || blocked) {
            if (stopped) *stopped = true;
            return nullptr;
        }
    }
    return nullptr;
}

}  // namespace

Button* ButtonAt(Vec2 p) {
    // A button without an area answers only its keys: no point is on it.
    return TopButtonOnScreen([p](const Button& b) {
        const Rect r = TouchRect(b);
        return r.w > 0 && r.h > 0 && r.Contains(p) && !ClippedAt(*b.Owner(), p);
    });
}

bool Clickable(std::string_view name) {
    GameObject* g = FindActive(name);
    Button* b = g ? g->GetComponent<Button>() : nullptr;
    if (!b || !b->interactable) return false;
    bool covered = false;
    TopButtonOnScreen([b](const Button& button) { return &button == b; }, &covered);
    if (covered) return false;
    // A button with an area is reached by a tap at its centre only when nothing is drawn over it
    // there (a loading panel, a pop-up); a key's button has no area and no such test.
    Rect r = TouchRect(*b);
    if (r.w <= 0 || r.h <= 0) return true;
    // In a scrolling list only the part inside the list's view is there to tap; an entry scrolled
    // wholly out of view is still reachable (the list scrolls to it), as a script's click on it is.
    for (const GameObject* a = g->Parent(); a; a = a->Parent()) {
        if (!a->GetComponent<ScrollRect>()) continue;
        const Rect view = WidgetRect(*a);
        const float x0 = std::max(r.x, view.x), y0 = std::max(r.y, view.y);
        const float x1 = std::min(r.x + r.w, view.x + view.w), y1 = std::min(r.y + r.h, view.y + view.h);
        if (x1 <= x0 || y1 <= y0) return true;
        r = Rect{x0, y0, x1 - x0, y1 - y0};
    }
    return ButtonAt(r.Center()) == b;
}

namespace {

// The buttons with an area in `g`'s tree, in tree order; a shown modal panel drops those found
// before it (it covers them) and sets `blocked`.
void ButtonsWithArea(GameObject& g, std::vector<Button*>& found, bool& blocked) {
    if (!g.ActiveInHierarchy()) return;
    if (g.GetComponent<ModalPanel>()) {
        found.clear();
        blocked = true;
    }
    if (auto* b = g.GetComponent<Button>()) {
        const Rect r = TouchRect(*b);
        if (r.w > 0 && r.h > 0) found.push_back(b);
    }
    for (const auto& c : g.Children()) ButtonsWithArea(*c, found, blocked);
}

// The part of `r` inside every scrolling list above `g`; empty (zero size) when none is.
Rect InsideLists(const GameObject& g, Rect r) {
    for (const GameObject* a = g.Parent(); a; a = a->Parent()) {
        if (!a->GetComponent<ScrollRect>()) continue;
        const Rect view = WidgetRect(*a);
        const float x0 = std::max(r.x, view.x), y0 = std::max(r.y, view.y);
        const float x1 = std::min(r.x + r.w, view.x + view.w), y1 = std::min(r.y + r.h, view.y + view.h);
        if (x1 <= x0 || y1 <= y0) return {r.x, r.y, 0, 0};
        r = Rect{x0, y0, x1 - x0, y1 - y0};
    }
    return r;
}

}  // namespace

std::vector<TouchTarget> TouchTargets() {
    std::vector<TouchTarget> out;
    for (const auto& [canvas, obj] : CanvasesTopFirst()) {
        std::vector<Button*> found;
        bool blocked = false;
        ButtonsWithArea(*obj, found, blocked);
        for (auto it = found.rbegin(); it != found.rend(); ++it) {
            const Rect area = TouchRect(**it);
            const Rect shown = InsideLists(*(*it)->Owner(), area);
            if (shown.w > 0 && shown.h > 0) out.push_back({*it, area, shown});
        }
        if (canvas->modal || blocked) break;
    }
    return out;
}

ScrollRect* ScrollRectAt(Vec2 p) {
    for (const auto& [canvas, obj] : CanvasesTopFirst()) {
        ScrollRect* top = nullptr;
        ScrollRectsUnder(*obj, p, top);
        if (top) return top;
        if (canvas->modal) return nullptr;
    }
    return nullptr;
}

void UiInput::Dispatch(const InputEvent& e) {
    switch (e.kind) {
        case InputEvent::Kind::PointerDown:
            if (Button* b = ButtonAt(e.position)) {
                pointerButtons_.emplace_back(e.pointer, b);
                b->Press();
            }
            if (ScrollRect* view = ScrollRectAt(e.position))
                drags_.push_back({e.pointer, view, e.position.y, view->Offset(), false});
            break;
        case InputEvent::Kind::PointerMove:
            for (Drag& d : drags_) {
                if (d.pointer != e.pointer || !d.view) continue;
                const float dy = e.position.y - d.startY;
                constexpr float kDragStart = 12;  // reference pixels: less is a shaky tap
                if (!d.dragging && std::abs(dy) >= kDragStart) {
                    d.dragging = true;
                    // A drag is not a tap: what the pointer went down on is let go without a click.
                    for (auto it = pointerButtons_.begin(); it != pointerButtons_.end(); ++it) {
                        if (it->first != e.pointer) continue;
                        Ref<Button> b = it->second;
                        pointerButtons_.erase(it);
                        if (b) b->Release(false);
                        break;
                    }
                }
                // Moving the finger up moves the list up with it.
                if (d.dragging) d.view->SetOffset(d.startOffset + dy);
            }
            break;
        case InputEvent::Kind::Scroll:
            // Turning the wheel away from the player goes back towards the top of the list.
            if (ScrollRect* view = ScrollRectAt(e.position)) view->ScrollBy(-e.delta * view->wheelStep);
            break;
        case InputEvent::Kind::PointerUp:
            std::erase_if(drags_, [&](const Drag& d) { return d.pointer == e.pointer; });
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
            // The last button in tree order bound to the action: the one drawn on top, as a tap
            // would find.
            Button* b = TopButtonOnScreen([&e](const Button& button) {
                return std::find(button.actions.begin(), button.actions.end(), e.name) != button.actions.end();
            });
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
                // The release clicks only a button still there to be pressed: one hidden, locked or
                // covered by a panel since the key went down (the pause button once the health has
                // run out) is let go without a click.
                if (b) {
                    Button* held = b.Get();
                    b->Release(TopButtonOnScreen([held](const Button& button) { return &button == held; }) == held);
                }
                break;
            }
            break;
        case InputEvent::Kind::ClickNamed: {
            GameObject* g = FindActive(e.name);
            Button* b = g ? g->GetComponent<Button>() : nullptr;
            if (!b) { Log::Warn("click: no active button called " + e.name); break; }
            // A script's click is a tap on that button: a modal panel or canvas over it takes it.
            bool covered = false;
            if (b->interactable) TopButtonOnScreen([b](const Button& button) { return &button == b; }, &covered);
            if (covered) {
                Log::Warn("click: " + e.name + " is covered by a modal panel or canvas");
                break;
            }
            b->Click();
            break;
        }
        case InputEvent::Kind::Quit:
        case InputEvent::Kind::FocusLost:
        case InputEvent::Kind::FocusGained:
            break;  // the frame loop's own
    }
}

void UiInput::LetGo() {
    for (auto& [pointer, b] : pointerButtons_)
        if (b) b->Release(false);
    for (auto& [name, b] : actionButtons_)
        if (b) b->Release(false);
    Clear();
}

void UiInput::Clear() {
    pointerButtons_.clear();
    actionButtons_.clear();
    drags_.clear();
}

}  // namespace bd
