/*
 * Sources keep their own play flag and position, while the engine's audio device does the
 * sounding. Play ends any earlier run and rewinds before it checks the clip; Stop and SetVolume
 * reach the device only while the source plays. Clips are loaded by name through one process-wide
 * cache, so sources asking for the same name share one object.
 */
#include "platform/audio.h"

#include <map>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/resources.h"
#include "platform/world.h"

namespace bd {

AudioSource::~AudioSource() {
    // DeviceStopped clears only the flag, so a voice number may remain after playing ends.
    if (playing_ || voice >= 0) Engine::Get().Audio().Forget(*this);
}

void AudioSource::Play() {
    auto& device = Engine::Get().Audio();
    if (playing_) device.Stop(*this);
    position_ = 0;
    if (!clip || clip->length <= 0) {
        Log::Warn("audio source on " + (Owner() ? Owner()->name : std::string("?")) + ": no clip to play");
        playing_ = false;
        return;
    }
    playing_ = true;
    device.Play(*this);
}

void AudioSource::Stop() {
    if (!playing_) return;
    playing_ = false;
    position_ = 0;
    Engine::Get().Audio().Stop(*this);
}

void AudioSource::SetVolume(float v) {
    volume = v;
    if (playing_) Engine::Get().Audio().SetVolume(*this);
}

namespace Audio {
namespace {
std::map<std::string, std::shared_ptr<AudioClip>, std::less<>>& Cache() {
    static std::map<std::string, std::shared_ptr<AudioClip>, std::less<>> cache;
    return cache;
}
}  // namespace

std::shared_ptr<AudioClip> LoadClip(std::string_view name) {
    auto& cache = Cache();
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    std::shared_ptr<AudioClip> clip;
    // Where both forms exist, the .wav wins.
    for (const char* ext : {".wav", ".ogg"}) {
        if (auto file = Resources::Find("audio/" + std::string(name) + ext)) {
            clip = Engine::Get().Audio().Load(*file, std::string(name));
            break;
        }
    }
    // A miss is cached too, as a clip of length 0: its error is logged once until the cache is
    // cleared, and Play refuses it.
    if (!clip) {
        Log::Error("audio clip " + std::string(name) + " not found under audio/ in any resource root");
        clip = std::make_shared<AudioClip>();
        clip->name = std::string(name);
    }
    cache.emplace(std::string(name), clip);
    return clip;
}

// Sources still holding a clip keep it alive.
void ClearClipCache() { Cache().clear(); }

void SetPause(bool paused) {
    World::Get().audioPaused = paused;
    Engine::Get().Audio().SetGlobalPause(paused);
}

bool Paused() { return World::Get().audioPaused; }
}  // namespace Audio

}  // namespace bd
