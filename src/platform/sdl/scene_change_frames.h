#pragma once
// Times the window's frames around each scene change, from the frame its load begins to a
// number of frames after the new scene's first one, and reports the longest of them with what
// its time went to: a stall at a scene change is what a player feels, and this says where it is.
#include <cstdint>
#include <optional>
#include <string>

namespace bd {

class SceneChangeFrames {
public:
    // Frames after the switch that still count: the new scene's first half second, when its
    // behaviours start and its texts are laid out for the first time.
    static constexpr int kFramesAfter = 30;
    static constexpr double kLongFrame = 1.0 / 30;  // two frames of a 60 Hz display

    // Where a frame's time went, in seconds (the rest is the game itself: input, behaviours,
    // the switch and the new scene's build).
    struct Phases {
        double pictures = 0;  // pictures made into textures and released
        double draw = 0;      // the painter and the texts
        double present = 0;   // showing the frame
    };

    // A scene's load began during the current frame. A change still watched is reported now (the
    // frames it had so far) when its scene has started; a load not yet switched starts afresh.
    std::optional<std::string> LoadBegan();
    // The scene `name` started during the current frame.
    void Switched(std::string name);

    // The current frame has ended: `interval` seconds since the previous frame began (what the
    // player sees), `work` of them spent working rather than waiting for the display. When this
    // was the last frame of a scene change, returns the line that reports it.
    std::optional<std::string> FrameEnded(double interval, double work, const Phases& phases);

    bool Watching() const { return watching_; }

private:
    std::string Report() const;
    void Restart();

    struct Frame {
        double interval = 0, work = 0;
        Phases phases;
        bool switched = false;
    };
    bool watching_ = false;
    bool switchedThisFrame_ = false;
    std::string scene_;
    int framesSinceSwitch_ = -1;  // < 0: the scene has not started yet
    int frames_ = 0;
    int longFrames_ = 0;
    Frame longest_;
};

}  // namespace bd
