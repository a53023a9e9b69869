#pragma once
// Audio with no sound card: nothing is heard, but every playing source's position advances with
// the frame clock exactly as it would on a speaker (through the global pause only for the sources
// that ignore it), and clip lengths come from the files.
#include "platform/audio.h"
#include "platform/clock_follower.h"

namespace bd {

class SilentAudio final : public AudioDevice {
public:
    std::shared_ptr<AudioClip> Load(const std::filesystem::path& file, std::string name) override;
    void Play(AudioSource&) override {}
    void Stop(AudioSource&) override {}
    void SetVolume(AudioSource&) override {}
    void SetGlobalPause(bool paused) override { paused_ = paused; }
    void Tick(double realDelta) override;
    void Forget(AudioSource&) override {}
    // The silent card's clock is the frame clock, so the follower only has work to do when the
    // player's offset moves the beat (with no offset it is not asked).
    double ClockCorrection(double realDelta) override;

private:
    bool paused_ = false;
    ClockFollower follower_;
};

}  // namespace bd
