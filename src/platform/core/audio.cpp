#include "platform/audio.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <optional>

#include "platform/log.h"
#include "platform/resources.h"
#include "platform/time.h"
#include "platform/world.h"

namespace bd {

AudioSource::~AudioSource() {
    if (playing_ || voice >= 0) CurrentAudioDevice().Forget(*this);
}

void AudioSource::Play() {
    auto& device = CurrentAudioDevice();
    if (playing_) device.Stop(*this);
    position_ = 0;
    if (!clip || clip->length <= 0) {
        Log::Warn("audio source on " + (Owner() ? Owner()->name : std::string("?")) + ": no clip to play");
        playing_ = false;
        return;
    }
    playing_ = true;
    static std::uint64_t nextPlayId = 1;
    playId = nextPlayId++;
    playTime = Time::time;
    device.Play(*this);
}

void AudioSource::Stop() {
    if (!playing_) return;
    playing_ = false;
    position_ = 0;
    CurrentAudioDevice().Stop(*this);
}

void AudioSource::SetVolume(float v) {
    volume = v;
    if (playing_) CurrentAudioDevice().SetVolume(*this);
}

float AudioSource::HeardVolume() const { return volume * Audio::BusGain(bus); }

namespace Audio {
namespace {
float busVolume[2] = {1, 1};
bool muted = false;

// Gives every playing source the volume it is heard at now.
void VolumesChanged() {
    for (AudioSource* s : World::Get().sources.items)
        if (s && s->IsPlaying()) CurrentAudioDevice().SetVolume(*s);
}
}  // namespace

void SetBusVolume(AudioBus bus, float volume) {
    busVolume[static_cast<int>(bus)] = std::clamp(volume, 0.0f, 1.0f);
    VolumesChanged();
}
float BusVolume(AudioBus bus) { return busVolume[static_cast<int>(bus)]; }
void SetMuted(bool m) {
    muted = m;
    VolumesChanged();
}
bool Muted() { return muted; }
float BusGain(AudioBus bus) { return muted ? 0.0f : busVolume[static_cast<int>(bus)]; }

namespace {
std::map<std::string, std::shared_ptr<AudioClip>, std::less<>>& Cache() {
    static std::map<std::string, std::shared_ptr<AudioClip>, std::less<>> cache;
    return cache;
}

// A scene's preparation decodes clips on the loader's thread while the main thread may load
// others: the cache is shared under this lock, never held while a file decodes.
std::mutex& CacheLock() {
    static std::mutex lock;
    return lock;
}
// Clips that come from a file of their own rather than the resources (a player's imported song).
std::map<std::string, std::filesystem::path, std::less<>>& Files() {
    static std::map<std::string, std::filesystem::path, std::less<>> files;
    return files;
}
}  // namespace

void SetClipFile(std::string_view name, std::filesystem::path file) {
    std::lock_guard<std::mutex> hold(CacheLock());
    Files()[std::string(name)] = std::move(file);
}

std::shared_ptr<AudioClip> LoadClip(std::string_view name) {
    auto& cache = Cache();
    {
        std::lock_guard<std::mutex> hold(CacheLock());
        if (auto it = cache.find(name); it != cache.end()) return it->second;
    }
    std::shared_ptr<AudioClip> clip;
    std::optional<std::filesystem::path> own;
    {
        std::lock_guard<std::mutex> hold(CacheLock());
        if (auto it = Files().find(name); it != Files().end()) own = it->second;
    }
    if (own) clip = CurrentAudioDevice().Load(*own, std::string(name));
    // Ogg first: where a track is there in both forms, the compressed one can stream as it plays.
    for (const char* ext : {".ogg", ".wav"}) {
        if (clip) break;
        if (auto file = Resources::Find("audio/" + std::string(name) + ext)) {
            clip = CurrentAudioDevice().Load(*file, std::string(name));
            break;
        }
    }
    if (!clip) {
        Log::Error("audio clip " + std::string(name) + " not found under audio/ in any resource root");
        clip = std::make_shared<AudioClip>();
        clip->name = std::string(name);
    }
    std::lock_guard<std::mutex> hold(CacheLock());
    // Decoded on two threads at once: the first one in is the one everybody shares.
    return cache.emplace(std::string(name), clip).first->second;
}

void ForgetClip(std::string_view name) {
    std::lock_guard<std::mutex> hold(CacheLock());
    if (auto it = Cache().find(name); it != Cache().end()) Cache().erase(it);
}

void ClearClipCache() {
    std::lock_guard<std::mutex> hold(CacheLock());
    Cache().clear();
}

void SetPause(bool paused) {
    World::Get().audioPaused = paused;
    CurrentAudioDevice().SetGlobalPause(paused);
}

bool Paused() { return World::Get().audioPaused; }

namespace {
double playerOffset = 0;
}

void SetPlayerOffset(double seconds) { playerOffset = seconds; }
double PlayerOffset() { return playerOffset; }
}  // namespace Audio

}  // namespace bd
