#pragma once
// The audio device of the window face: SDL2_mixer with one mixer channel per audio source.
// Clips are decoded whole (WAV, Ogg Vorbis) into chunks in the device's format. Where each
// playing source is, is counted from the frames the mixer actually took from its chunk (an
// effect on its channel), stamped with the performance counter; between two mixing buffers the
// position moves on with the real clock, never past what was mixed and never backwards.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/clock_follower.h"

namespace bd {

class MixerAudio final : public AudioDevice {
public:
    // Opens the mixer on SDL's audio device; when that fails, IsOpen() is false and Error() says why.
    explicit MixerAudio(int frequency = 44100, int bufferFrames = 1024);
    ~MixerAudio() override;
    MixerAudio(const MixerAudio&) = delete;
    MixerAudio& operator=(const MixerAudio&) = delete;

    bool IsOpen() const { return open_; }
    const std::string& Error() const { return error_; }
    int Frequency() const { return frequency_; }
    int Channels() const { return channels_; }
    int VoiceCount() const { return static_cast<int>(voices_.size()); }

    std::shared_ptr<AudioClip> Load(const std::filesystem::path& file, std::string name) override;
    void Play(AudioSource& source) override;
    void Stop(AudioSource& source) override;
    void SetVolume(AudioSource& source) override;
    void SetGlobalPause(bool paused) override;
    void Tick(double realDelta) override;
    void Forget(AudioSource& source) override;
    // Follows the longest track playing (the song's instrumental in a battle).
    double ClockCorrection(double realDelta) override;

    // One mixer channel and what the mixing thread counts on it.
    struct Voice {
        int channel = 0;
        int bytesPerFrame = 4;
        std::atomic<std::int64_t> mixed{0};        // frames taken from the chunk since Play
        std::atomic<std::int64_t> lastBuffer{0};   // of those, frames taken in the latest buffer
        std::atomic<std::uint64_t> stamp{0};       // performance counter of the latest buffer
        AudioSource* owner = nullptr;              // main thread only
        std::int64_t published = 0;                // frames last published (never goes back)
        std::uint64_t playId = 0;                  // a new id at every Play (main thread only)
    };

private:
    int VoiceFor(AudioSource& source);
    std::int64_t HeardFrames(const Voice& v, std::uint64_t now) const;

    bool open_ = false;
    std::string error_;
    int frequency_ = 44100;
    int channels_ = 2;
    int bytesPerFrame_ = 4;
    bool paused_ = false;
    std::uint64_t resumedAt_ = 0;
    bool pitchWarned_ = false;
    std::vector<std::unique_ptr<Voice>> voices_;
    ClockFollower follower_;
    std::uint64_t nextPlayId_ = 1;
};

}  // namespace bd
