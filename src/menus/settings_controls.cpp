/*
 * Walks an object tree depth first, refreshing an object's bound texts before its children's.
 */
#include "menus/settings_controls.h"

namespace bd {

void BoundText::RefreshAll(GameObject& root) {
    for (const auto& c : root.Components())
        if (auto* b = dynamic_cast<BoundText*>(c.get())) b->Refresh();
    for (const auto& child : root.Children()) RefreshAll(*child);
}

}  // namespace bd
