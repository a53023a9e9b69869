#pragma once
// Audio model: clips, sources and one global pause. The device behind it (silent headless, or
// SDL_mixer in a window) keeps each playing source's position.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/object.h"

namespace bd {

struct AudioClip {
    std::string name;
    double length = 0;       // seconds
    int frequency = 44100;
    int channels = 1;
    std::int64_t frames = 0;
    std::shared_ptr<void> deviceData;  // decoded samples, owned by the device
};

// What a source plays, for the player's two volumes: music (the menu music and the song tracks)
// or effects (every other sound).
enum class AudioBus { Effects, Music };

class AudioSource : public Component {
public:
    ~AudioSource() override;

    std::shared_ptr<AudioClip> clip;
    float volume = 1;
    float pitch = 1;
    bool loop = false;
    // Plays on through the global pause (a panel's click heard while the game is frozen); every
    // other source holds its place while the pause lasts, and one played during the pause waits
    // for its end without sounding first. Read when the source plays and when the pause begins.
    bool ignorePause = false;

    void Play();   // from the start
    void Stop();
    bool IsPlaying() const { return playing_; }
    double Time() const { return position_; }  // seconds into the clip

    void SetVolume(float v);
    AudioBus bus = AudioBus::Effects;
    // What the device plays it at: its volume times its bus's volume (0 while muted).
    float HeardVolume() const;

    // Device side.
    int voice = -1;
    std::uint64_t playId = 0;     // a new id at every Play, so a device can tell plays apart
    double playTime = 0;          // Time::time (scaled) of the frame that played it
    void DeviceSetPosition(double seconds) { position_ = seconds; }
    void DeviceStopped() { playing_ = false; }

private:
    bool playing_ = false;
    double position_ = 0;
};

class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    // Loads a clip from a file; on failure the clip has length 0 and the log says why.
    virtual std::shared_ptr<AudioClip> Load(const std::filesystem::path& file, std::string name) = 0;
    virtual void Play(AudioSource& source) = 0;
    virtual void Stop(AudioSource& source) = 0;
    virtual void SetVolume(AudioSource& source) = 0;
    virtual void SetGlobalPause(bool paused) = 0;
    // Once a frame: bring the playing sources' positions up to date.
    virtual void Tick(double realDelta) = 0;
    virtual void Forget(AudioSource& source) = 0;  // the source is going away
    // Seconds to add to this frame's real time so that the game's clock keeps with what is
    // heard of the longest track playing, less the player's offset (Audio::PlayerOffset).
    virtual double ClockCorrection(double /*realDelta*/) { return 0; }
};

// The audio device of the face frames run on now (CurrentBackend().Audio()).
AudioDevice& CurrentAudioDevice();

namespace Audio {
// Loads "audio/<name>.ogg" (or .wav) from the resources, or the file set for the name; cached by name.
std::shared_ptr<AudioClip> LoadClip(std::string_view name);
// The clip `name` is read from `file` (an imported song's audio) instead of the resources.
void SetClipFile(std::string_view name, std::filesystem::path file);
void ClearClipCache();
// Drops one clip from the cache; it is freed once nothing else holds it.
void ForgetClip(std::string_view name);
// The global pause of all audio: every source holds its place until resumed, but for those that
// ignore the pause (AudioSource::ignorePause).
void SetPause(bool paused);
bool Paused();
// The player's audio offset in seconds: the game's clock runs this far behind the music that is
// heard, so arrows meet their fixed arrows this much after the beat (negative: before it).
// Process-wide; applies to every track the clock follows from the next frame on.
void SetPlayerOffset(double seconds);
double PlayerOffset();
// The player's volume of a bus (0..1, clamped) and the mute of all sound. Process-wide; a change
// reaches the sources playing at once.
void SetBusVolume(AudioBus bus, float volume);
float BusVolume(AudioBus bus);
void SetMuted(bool muted);
bool Muted();
// What a bus is heard at now: its volume, or 0 while muted.
float BusGain(AudioBus bus);
}  // namespace Audio

}  // namespace bd
