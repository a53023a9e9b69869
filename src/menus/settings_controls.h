#pragma once
// What a settings page's controls need at run time: a text that shows a value read from the
// settings (written again when the page shows and after each change the page makes).
#include <functional>
#include <string>

#include "platform/object.h"
#include "platform/widgets.h"

namespace bd {

class BoundText : public Behaviour {
public:
    std::function<std::string()> source;
    Ref<Text> text;

    void OnEnable() override { Refresh(); }
    void Refresh() {
        if (text && source) text->text = source();
    }
    // Every bound text under `root`, shown or not, reads its value again.
    static void RefreshAll(GameObject& root);
};

}  // namespace bd
