/*
 * Keeps a tally of frames while a scene change is watched and turns it into one log line.
 * LoadBegan or Switched is called during a frame and FrameEnded at its end, so the frame in which
 * the load began or the scene switched is counted too. Before the switch the watch has no frame
 * limit.
 */
#include "platform/sdl/scene_change_frames.h"

#include <algorithm>
#include <cstdio>

namespace bd {

namespace {

std::string Ms(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", seconds * 1000);
    return text;
}

}  // namespace

void SceneChangeFrames::Restart() {
    watching_ = true;
    scene_.clear();
    framesSinceSwitch_ = -1;
    frames_ = 0;
    longFrames_ = 0;
    longest_ = {};
    switchedThisFrame_ = false;
}

std::optional<std::string> SceneChangeFrames::LoadBegan() {
    std::optional<std::string> cut;
    if (watching_ && framesSinceSwitch_ >= 0 && frames_ > 0) cut = Report();
    Restart();
    return cut;
}

void SceneChangeFrames::Switched(std::string name) {
    if (!watching_) Restart();  // a switch nobody saw the load of
    scene_ = std::move(name);
    framesSinceSwitch_ = 0;
    switchedThisFrame_ = true;
}

std::optional<std::string> SceneChangeFrames::FrameEnded(double interval, double work, const Phases& phases) {
    if (!watching_) return std::nullopt;
    ++frames_;
    if (interval > kLongFrame) ++longFrames_;
    // Only a strictly longer frame replaces the record, so the first of equals stays.
    if (interval > longest_.interval) longest_ = Frame{interval, work, phases, switchedThisFrame_};
    switchedThisFrame_ = false;
    // The switch frame makes the count 1, so the report comes when it reaches 31: that frame and
    // 30 after it.
    if (framesSinceSwitch_ < 0 || ++framesSinceSwitch_ <= kFramesAfter) return std::nullopt;
    watching_ = false;
    return Report();
}

std::string SceneChangeFrames::Report() const {
    const Frame& f = longest_;
    // Clamped because separately measured phases may add up to slightly more than the work.
    const double rest = std::max(0.0, f.work - f.phases.pictures - f.phases.draw - f.phases.present);
    return "window: scene change to " + scene_ + ": longest frame " + Ms(f.interval) + " ms" +
           (f.switched ? " (the switch)" : "") + ", working " + Ms(f.work) + " ms: pictures " + Ms(f.phases.pictures) +
           ", draw " + Ms(f.phases.draw) + ", present " + Ms(f.phases.present) + ", game " + Ms(rest) + "; " +
           std::to_string(longFrames_) + " of " + std::to_string(frames_) + " frames over " + Ms(kLongFrame) + " ms";
}

}  // namespace bd
