#pragma once
// The keyboard's way through the free-play list: Up and Down move a highlight over the entries
// (the list scrolls to keep it in view), Enter plays the highlighted entry when it is open. The
// highlight is a warmer tint of the entry's own picture, so the list holds only its entries.
#include "platform/object.h"
#include "platform/widgets.h"

namespace bd {

class FreePlayCursor : public Behaviour {
public:
    Ref<ScrollRect> list;
    Ref<GameObject> entries;  // holds the song entries, in order
    float rowHeight = 112;
    Color highlightColor = Color::Hex(0xffb040);

    // The page opens with the first entry highlighted and the list at its top.
    void OnEnable() override;
    void Move(int step);
    void Choose();
    int Highlighted() const { return index_; }

private:
    int EntryCount() const;
    GameObject* Entry(int index) const;
    void Place();
    void Tint(GameObject* entry, bool on);
    int index_ = 0;
};

}  // namespace bd
