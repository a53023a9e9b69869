#pragma once
// A player that never misses, for checks and benchmarks: it presses each arrow's lane on the frame
// in which the arrow is nearest its fixed arrow's centre (shifted by `offsetMs` of the arrow's
// travel; negative is early), through the same input path as a key, and releases it after the
// note's hold. Before the song it reads the story's dialogue: each line once it is fully typed is
// followed by a tap of "submit" (Enter), as a reader would. Call AfterFrame() once after every
// frame: its presses reach the next frame's input step, which judges what this frame left on screen.
#include <string>
#include <vector>

#include "platform/object.h"

namespace bd {

class Autoplay {
public:
    double offsetMs = 0;

    void AfterFrame();
    int Presses() const { return presses_; }
    // For each arrow pressed for: the instrumental's playback position in the frame whose
    // picture the press judges, less its note's time (and less offsetMs). What a player hears
    // against what the game judged.
    struct Timing {
        int notes = 0;
        double meanMs = 0;
        double worstMs = 0;  // largest |error|
    };
    Timing JudgedTiming() const;

    // Taps "submit" once the dialogue's current line is fully typed; true while a dialogue shows.
    // Used by AfterFrame before the song starts, and by runs that start a battle without autoplay.
    static bool ContinueDialogue();

private:
    struct Release {
        int lane;
        double at;  // song seconds
    };
    std::vector<Ref<GameObject>> handled_;  // arrows already pressed for
    std::vector<Release> releases_;
    bool held_[4] = {false, false, false, false};
    int presses_ = 0;
    int timed_ = 0;
    double errorSum_ = 0, errorWorst_ = 0;
};

}  // namespace bd
