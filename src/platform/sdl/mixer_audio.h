#pragma once
// The audio device of the window face: SDL2_mixer with one mixer channel per audio source.
// Short clips (WAV, short Ogg Vorbis) are decoded whole into chunks in the device's format and
// start at once. Long Ogg Vorbis tracks (a song's two tracks, the menu music) are streamed: their
// channel plays a silent looping chunk whose every piece an effect fills from the file's decoder,
// so the mixer's volume, pause and halt treat them like any other channel while only the headers
// and a few kilobytes of decoder state stay in memory. Decoding runs on the mixing thread; the
// file is opened when the clip is loaded (off the main thread). Streams played in the same frame
// start on the same sample of their files.
// Where each playing source is, is counted from the frames the mixer actually took (an effect on
// its channel), stamped with the performance counter; between two mixing buffers the position
// moves on with the real clock, never past what was mixed and never backwards. What is published
// is what is heard: the output latency the device can know (the driver's queue of buffers ahead
// of the one being mixed) is subtracted.
// The global pause pauses every channel but those of sources that ignore it, all in one mixing
// buffer; a held source played during the pause is paused before it is ever mixed. A streamed
// track does not stop mid-waveform: it fades out over its next kPauseFadeFrames and then holds
// its place (its channel plays silence, and no frame of the file is taken), and on resume it
// fades in over as many; every track does so in the same buffer, so they stay on one sample.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/clock_follower.h"

struct Mix_Chunk;

namespace bd {

class MixerAudio final : public AudioDevice {
public:
    // Opens the mixer on SDL's audio device; when that fails, IsOpen() is false and Error() says why.
    static constexpr int kBufferFrames = 1024;  // 23.2 ms at 44.1 kHz (docs/architecture.md: why not 512)
    explicit MixerAudio(int frequency = 44100, int bufferFrames = kBufferFrames);
    ~MixerAudio() override;
    MixerAudio(const MixerAudio&) = delete;
    MixerAudio& operator=(const MixerAudio&) = delete;

    bool IsOpen() const { return open_; }
    const std::string& Error() const { return error_; }
    int Frequency() const { return frequency_; }
    int Channels() const { return channels_; }
    int VoiceCount() const { return static_cast<int>(voices_.size()); }
    // Seconds from a sample's mixing to its being heard: the buffers the driver keeps queued
    // ahead of the one being mixed (SDL reports none itself; see LatencyBuffersFor).
    double OutputLatency() const;
    // Frames per mixing buffer as the device really asks for them (the requested size until the
    // first buffer has been mixed).
    int BufferFrames() const;
    // Mixing callbacks so far, and those that came more than one buffer late (a device that
    // queues two buffers would have run dry): what an underrun soak counts.
    std::int64_t Callbacks() const { return mixing_.callbacks.load(); }
    std::int64_t LateCallbacks() const { return mixing_.late.load(); }
    double WorstCallbackGap() const;  // seconds
    // How many buffers a driver keeps queued ahead of the one being mixed: 0 for the disk and
    // dummy drivers (a buffer is "heard" as it is written), 1 for the sound-card drivers.
    static int LatencyBuffersFor(const std::string& driver);

    std::shared_ptr<AudioClip> Load(const std::filesystem::path& file, std::string name) override;
    void Play(AudioSource& source) override;
    void Stop(AudioSource& source) override;
    void SetVolume(AudioSource& source) override;
    void SetGlobalPause(bool paused) override;
    void Tick(double realDelta) override;
    void Forget(AudioSource& source) override;
    // Follows the longest track playing (the song's instrumental in a battle).
    double ClockCorrection(double realDelta) override;

    // A streamed track's fade at a pause and a resume: 256 frames, 5.8 ms at 44.1 kHz.
    static constexpr int kPauseFadeFrames = 256;
    // The gain of the fade's frame `i` (0 to kPauseFadeFrames - 1): falling to 0 as it pauses,
    // rising from 0 as it resumes.
    static float PauseFadeGain(int i, bool resuming);

    // Ogg Vorbis clips at least this long are streamed; shorter ones are decoded whole.
    static constexpr double kStreamFrom = 8.0;  // seconds
    // Whether a loaded clip plays from its file as it plays (false: decoded whole).
    static bool IsStreamed(const AudioClip& clip);

    // What the post-mix callback learns about the device (mixing thread writes, any reads).
    struct Mixing {
        int bytesPerFrame = 4;
        std::atomic<int> frames{0};                 // frames of the latest buffer
        std::atomic<std::uint64_t> last{0};         // performance counter of the latest callback
        std::atomic<std::int64_t> callbacks{0};     // buffers mixed so far (counted after each)
        std::atomic<std::int64_t> late{0};
        std::atomic<std::uint64_t> worstGap{0};     // performance counter ticks
        int frequency = 44100;
    };

    struct Stream;  // a streamed clip's decoding on a channel (mixer_audio.cpp)

    // One mixer channel and what the mixing thread counts on it.
    struct Voice {
        Voice();
        ~Voice();
        int channel = 0;
        int bytesPerFrame = 4;
        const Mixing* mixing = nullptr;
        std::atomic<std::int64_t> mixed{0};        // frames taken from the clip since Play
        std::atomic<std::int64_t> lastBuffer{0};   // of those, frames taken in the latest buffer
        std::atomic<std::int64_t> lastCallback{-1};  // Mixing::callbacks when it was taken
        std::atomic<std::uint64_t> stamp{0};       // performance counter of the latest buffer
        AudioSource* owner = nullptr;              // main thread only
        std::int64_t published = 0;                // frames last published (never goes back)
        std::uint64_t playId = 0;                  // a new id at every Play (main thread only)
        double playTime = 0;                       // Time::time (scaled) of that Play
        std::uint64_t playFrame = 0;               // Time::frameCount of that Play
        std::unique_ptr<Stream> stream;            // set while a streamed clip plays on it
        int pieceFrames = 0;                       // mixing thread: file frames in the stream's piece
    };

private:
    int VoiceFor(AudioSource& source);
    std::int64_t HeardFrames(const Voice& v, std::uint64_t now) const;
    // Whether the mixer still takes the source's sound (a stream past its file's end does not).
    bool Sounding(const Voice& v) const;
    bool StartStream(AudioSource& source, Voice& v);
    // Halts the channel and gives a stream's decoder back to its clip.
    void Halt(Voice& v);

    bool open_ = false;
    std::string error_;
    int frequency_ = 44100;
    int channels_ = 2;
    int bytesPerFrame_ = 4;
    std::uint16_t format_ = 0;
    std::uint32_t mixerDevice_ = 0;  // SDL's id of the mixer's device (0: not known; nothing is locked)
    Mix_Chunk* silence_ = nullptr;  // what a streamed clip's channel plays (its effect fills it)
    std::vector<std::uint8_t> silenceData_;
    bool paused_ = false;
    std::uint64_t resumedAt_ = 0;
    bool pitchWarned_ = false;
    int requestedFrames_ = kBufferFrames;
    int latencyBuffers_ = 1;
    Mixing mixing_;
    std::vector<std::unique_ptr<Voice>> voices_;
    ClockFollower follower_;
    std::uint64_t nextPlayId_ = 1;
};

}  // namespace bd
