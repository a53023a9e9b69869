#pragma once
// A health-bar icon: shows its winning or losing picture as the bar's value moves.
#include <string>

#include "platform/object.h"
#include "platform/widgets.h"

namespace bd {

class IconSpritesManager : public Behaviour {
public:
    std::string winingIcon, losingIcon;  // pictures, set in the icon template
    bool isBoyfriend = false;            // the player's icon (true) or the opponent's

    void Start() override;
    void Update() override;

private:
    Ref<Slider> slider;
    Ref<Image> icon;
};

}  // namespace bd
