#include "menus/free_play_cursor.h"

#include <algorithm>

namespace bd {

int FreePlayCursor::EntryCount() const { return entries ? static_cast<int>(entries->ChildCount()) : 0; }

GameObject* FreePlayCursor::Entry(int index) const {
    if (!entries || index < 0 || index >= EntryCount()) return nullptr;
    return entries->Child(static_cast<size_t>(index));
}

void FreePlayCursor::Tint(GameObject* entry, bool on) {
    Button* b = entry ? entry->GetComponent<Button>() : nullptr;
    if (!b) return;
    // The resting colour comes from a default Button, not from what the entry had before.
    const Color locked = Button{}.disabledColor;
    b->normalColor = on ? highlightColor : Color::White();
    // A locked entry stays see-through, but takes the highlight's colour too.
    b->disabledColor = on ? Color{highlightColor.r, highlightColor.g, highlightColor.b, 0.8f} : locked;
}

void FreePlayCursor::OnEnable() {
    Tint(Entry(index_), false);
    index_ = 0;
    if (list) list->SetOffset(0);
    Place();
}

void FreePlayCursor::Move(int step) {
    const int n = EntryCount();
    // Without entries the clamp's upper bound would be -1, below its lower one, which std::clamp
    // does not allow.
    if (n == 0) return;
    Tint(Entry(index_), false);
    index_ = std::clamp(index_ + step, 0, n - 1);
    Place();
}

void FreePlayCursor::Place() {
    GameObject* entry = Entry(index_);
    if (!entry) return;
    Tint(entry, true);
    // A row is at least rowHeight high; a taller one (a song of one's own) is shown whole.
    const float high = std::max(rowHeight, entry->rect.sizeDelta.y);
    if (list) list->Reveal(-entry->rect.anchoredPosition.y - high / 2, high);
}

void FreePlayCursor::Choose() {
    GameObject* entry = Entry(index_);
    Button* b = entry ? entry->GetComponent<Button>() : nullptr;
    // A locked entry does nothing, as a tap on it would.
    if (b && b->interactable) b->Click();
}

}  // namespace bd
