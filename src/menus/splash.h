#pragma once
// The title screen: plays the title music (it plays on into the menu until a story start stops
// it), opens week 0 on every start, and on the player's press loads the menu scene "MainMenu"
// behind its loading text and slider.
#include <memory>

#include "platform/animator.h"
#include "platform/object.h"
#include "platform/routine.h"
#include "platform/scene.h"
#include "platform/widgets.h"

namespace bd {

class Splash : public Behaviour {
public:
    Ref<Animator> pressEnter;  // the "press to start" animation, with the bool "EnterPressed"
    Ref<Text> loadingTxt;      // the loading text; its object is hidden until the menu loads
    Ref<Slider> slider;        // the loading slider

    // "Splash-Intro", and "unlocked" under "week0", so week 0 is open even after the store was
    // emptied.
    void Start() override;
    // The start button (also Enter, and a tap anywhere on the title).
    void MainMenu();
    // Loads "MainMenu" behind the loading text and slider.
    Routine LoadMainMenu();

private:
    std::shared_ptr<AsyncOperation> async;  // the menu's load
    bool loading_ = false;
};

}  // namespace bd
