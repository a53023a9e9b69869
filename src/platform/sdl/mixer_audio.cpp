#include "platform/sdl/mixer_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "platform/log.h"
#include "platform/time.h"

namespace bd {

namespace {

// A decoded clip as the device keeps it in AudioClip::deviceData.
struct MixerClip {
    Mix_Chunk* chunk = nullptr;
    ~MixerClip() {
        if (chunk) Mix_FreeChunk(chunk);
    }
};

constexpr int kFirstVoices = 64;  // grown on demand, so every source gets a channel of its own

// Runs on the mixing thread for each piece of a channel's chunk it mixes (a looping chunk that
// wraps inside one buffer comes as two pieces): counts the frames and stamps the buffer.
void SDLCALL CountMixedFrames(int, void*, int len, void* udata) {
    auto* v = static_cast<MixerAudio::Voice*>(udata);
    const std::int64_t frames = len / v->bytesPerFrame;
    const std::uint64_t now = SDL_GetPerformanceCounter();
    const std::uint64_t before = v->stamp.load(std::memory_order_relaxed);
    const bool sameBuffer = before != 0 && now - before < SDL_GetPerformanceFrequency() / 2000;
    if (sameBuffer) v->lastBuffer.fetch_add(frames, std::memory_order_relaxed);
    else v->lastBuffer.store(frames, std::memory_order_relaxed);
    v->mixed.fetch_add(frames, std::memory_order_relaxed);
    v->stamp.store(now, std::memory_order_release);
}

// Runs on the mixing thread once per device buffer, paused or not: learns the buffer's size and
// watches how regularly the device asks.
void SDLCALL WatchMixing(void* udata, Uint8*, int len) {
    auto* m = static_cast<MixerAudio::Mixing*>(udata);
    const int frames = len / m->bytesPerFrame;
    const std::uint64_t now = SDL_GetPerformanceCounter();
    const std::uint64_t before = m->last.exchange(now);
    m->frames.store(frames);
    m->callbacks.fetch_add(1);
    if (before == 0 || frames <= 0) return;
    const std::uint64_t gap = now - before;
    const std::uint64_t buffer = SDL_GetPerformanceFrequency() * static_cast<std::uint64_t>(frames) /
                                 static_cast<std::uint64_t>(std::max(1, m->frequency));
    if (gap > 2 * buffer) m->late.fetch_add(1);
    std::uint64_t worst = m->worstGap.load();
    while (gap > worst && !m->worstGap.compare_exchange_weak(worst, gap)) {
    }
}

Mix_Chunk* ChunkOf(const AudioSource& s) {
    if (!s.clip || !s.clip->deviceData) return nullptr;
    return static_cast<MixerClip*>(s.clip->deviceData.get())->chunk;
}

int MixVolume(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

}  // namespace

MixerAudio::MixerAudio(int frequency, int bufferFrames) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error_ = std::string("SDL cannot start audio: ") + SDL_GetError();
        return;
    }
    if ((Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG) == 0)
        Log::Warn(std::string("audio: no Ogg Vorbis decoder (") + Mix_GetError() + "); only WAV clips will load");
    if (Mix_OpenAudio(frequency, MIX_DEFAULT_FORMAT, 2, bufferFrames) != 0) {
        error_ = std::string("SDL_mixer cannot open the audio device: ") + Mix_GetError();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    Uint16 format = 0;
    Mix_QuerySpec(&frequency_, &format, &channels_);
    bytesPerFrame_ = std::max(1, channels_ * static_cast<int>(SDL_AUDIO_BITSIZE(format)) / 8);
    open_ = true;
    requestedFrames_ = bufferFrames;
    mixing_.bytesPerFrame = bytesPerFrame_;
    mixing_.frequency = frequency_;
    Mix_SetPostMix(WatchMixing, &mixing_);
    Mix_AllocateChannels(kFirstVoices);
    for (int i = 0; i < kFirstVoices; ++i) {
        auto v = std::make_unique<Voice>();
        v->channel = i;
        v->bytesPerFrame = bytesPerFrame_;
        voices_.push_back(std::move(v));
    }
    const char* driver = SDL_GetCurrentAudioDriver();
    latencyBuffers_ = LatencyBuffersFor(driver ? driver : "");
    Log::Info("audio: SDL_mixer on '" + std::string(driver ? driver : "?") + "' at " + std::to_string(frequency_) +
              " Hz, " + std::to_string(channels_) + " channels, buffers of " + std::to_string(bufferFrames) +
              " frames, " + std::to_string(latencyBuffers_) + " queued ahead");
}

MixerAudio::~MixerAudio() {
    if (!open_) return;
    Mix_SetPostMix(nullptr, nullptr);
    Mix_HaltChannel(-1);
    for (auto& v : voices_)
        if (v->owner) v->owner->voice = -1;
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int MixerAudio::LatencyBuffersFor(const std::string& driver) {
    // The disk driver writes each buffer as it is mixed and the dummy one drops it: nothing is
    // queued. SDL's sound-card drivers keep the buffer being played while the next is mixed
    // (ALSA: two periods; PulseAudio: a target of one buffer), so a mixed buffer is heard one
    // buffer later. What the server or the hardware adds beyond that SDL does not report: the
    // player's offset covers it.
    if (driver == "disk" || driver == "dummy") return 0;
    return 1;
}

int MixerAudio::BufferFrames() const {
    const int frames = mixing_.frames.load();
    return frames > 0 ? frames : requestedFrames_;
}

double MixerAudio::OutputLatency() const {
    return static_cast<double>(latencyBuffers_) * BufferFrames() / std::max(1, frequency_);
}

double MixerAudio::WorstCallbackGap() const {
    return static_cast<double>(mixing_.worstGap.load()) / static_cast<double>(SDL_GetPerformanceFrequency());
}

std::shared_ptr<AudioClip> MixerAudio::Load(const std::filesystem::path& file, std::string name) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    if (!open_) {
        Log::Error("audio: cannot load " + file.string() + ": the mixer is not open");
        return clip;
    }
    SDL_RWops* rw = SDL_RWFromFile(file.string().c_str(), "rb");
    if (!rw) {
        Log::Error("audio: cannot open " + file.string() + ": " + SDL_GetError());
        return clip;
    }
    // Closed here: SDL_mixer 2.6 leaves the file open when it cannot decode it.
    Mix_Chunk* chunk = Mix_LoadWAV_RW(rw, 0);
    SDL_RWclose(rw);
    if (!chunk) {
        Log::Error("audio: cannot decode " + file.string() + ": " + Mix_GetError());
        return clip;
    }
    // The chunk is in the device's format: its length is bytes over bytes per frame.
    clip->frequency = frequency_;
    clip->channels = channels_;
    clip->frames = chunk->alen / bytesPerFrame_;
    clip->length = static_cast<double>(clip->frames) / frequency_;
    auto data = std::make_shared<MixerClip>();
    data->chunk = chunk;
    clip->deviceData = std::move(data);
    return clip;
}

int MixerAudio::VoiceFor(AudioSource& source) {
    if (source.voice >= 0 && source.voice < VoiceCount() && voices_[source.voice]->owner == &source) return source.voice;
    auto it = std::find_if(voices_.begin(), voices_.end(), [](const auto& v) { return v->owner == nullptr; });
    if (it == voices_.end()) {
        const int before = VoiceCount();
        const int after = before * 2;
        Mix_AllocateChannels(after);
        for (int i = before; i < after; ++i) {
            auto v = std::make_unique<Voice>();
            v->channel = i;
            v->bytesPerFrame = bytesPerFrame_;
            voices_.push_back(std::move(v));
        }
        it = voices_.begin() + before;
    }
    (*it)->owner = &source;
    source.voice = (*it)->channel;
    return source.voice;
}

void MixerAudio::Play(AudioSource& source) {
    Mix_Chunk* chunk = ChunkOf(source);
    if (!open_ || !chunk) {
        Log::Warn("audio: " + (source.clip ? source.clip->name : std::string("a source")) + " has no decoded sound to play");
        source.DeviceStopped();
        return;
    }
    if (source.pitch != 1 && !pitchWarned_) {
        pitchWarned_ = true;
        Log::Warn("audio: pitch is not supported by the SDL_mixer device; sources play at their own speed");
    }
    const int ch = VoiceFor(source);
    Voice& v = *voices_[ch];
    // Halting first also drops the channel's effects, so the counter is registered on a quiet
    // channel and counts this play from its very first buffer.
    Mix_HaltChannel(ch);
    v.mixed.store(0);
    v.lastBuffer.store(0);
    v.stamp.store(0);
    v.playId = nextPlayId_++;
    v.playTime = Time::time;
    v.published = 0;
    Mix_RegisterEffect(ch, CountMixedFrames, nullptr, &v);
    Mix_Volume(ch, MixVolume(source.volume));
    if (Mix_PlayChannel(ch, chunk, source.loop ? -1 : 0) < 0) {
        Log::Error("audio: cannot play " + source.clip->name + ": " + Mix_GetError());
        source.DeviceStopped();
        return;
    }
    if (paused_) Mix_Pause(ch);  // started during the global pause: it waits like the rest
    source.DeviceSetPosition(0);
}

void MixerAudio::Stop(AudioSource& source) {
    if (source.voice < 0 || source.voice >= VoiceCount() || voices_[source.voice]->owner != &source) return;
    Mix_HaltChannel(source.voice);
    voices_[source.voice]->published = 0;
}

void MixerAudio::SetVolume(AudioSource& source) {
    if (source.voice < 0 || source.voice >= VoiceCount() || voices_[source.voice]->owner != &source) return;
    Mix_Volume(source.voice, MixVolume(source.volume));
}

void MixerAudio::SetGlobalPause(bool paused) {
    if (!open_ || paused == paused_) return;
    paused_ = paused;
    if (paused) {
        Mix_Pause(-1);
        Mix_PauseMusic();
    } else {
        resumedAt_ = SDL_GetPerformanceCounter();
        Mix_Resume(-1);
        Mix_ResumeMusic();
    }
}

std::int64_t MixerAudio::HeardFrames(const Voice& v, std::uint64_t now) const {
    const std::uint64_t stamp = v.stamp.load(std::memory_order_acquire);
    const std::int64_t mixed = v.mixed.load(std::memory_order_relaxed);
    if (stamp == 0) return 0;
    // The latest buffer starts to sound when it is mixed; it is heard over its own duration.
    const std::int64_t start = std::max<std::int64_t>(0, mixed - v.lastBuffer.load(std::memory_order_relaxed));
    const double since = now > stamp ? static_cast<double>(now - stamp) / static_cast<double>(SDL_GetPerformanceFrequency()) : 0;
    const auto moved = static_cast<std::int64_t>(since * frequency_);
    return std::clamp(start + moved, start, mixed);
}

void MixerAudio::Tick(double) {
    if (!open_ || paused_) return;  // paused sources hold their place
    const std::uint64_t now = SDL_GetPerformanceCounter();
    const auto latency = static_cast<std::int64_t>(std::llround(OutputLatency() * frequency_));
    for (auto& vp : voices_) {
        Voice& v = *vp;
        AudioSource* s = v.owner;
        if (!s || !s->IsPlaying() || !s->clip) continue;
        const bool mixing = Mix_Playing(v.channel) != 0;
        // Right after a resume, hold until the mixer has taken a buffer again.
        if (mixing && resumedAt_ != 0 && v.stamp.load(std::memory_order_acquire) < resumedAt_) continue;
        const std::int64_t total = s->clip->frames;
        // Heard: what has left the mixer less what the driver still holds.
        std::int64_t heard = std::max(HeardFrames(v, now) - latency, v.published);
        heard = std::max<std::int64_t>(heard, 0);
        if (!mixing) {
            // The chunk has been mixed to its end: the source stops once that end is heard too.
            if (s->loop || heard >= total || v.mixed.load() < total) {
                s->DeviceStopped();
                s->DeviceSetPosition(0);
                v.published = 0;
                continue;
            }
        }
        v.published = heard;
        const std::int64_t inClip = total > 0 ? (s->loop ? heard % total : std::min(heard, total)) : 0;
        s->DeviceSetPosition(static_cast<double>(inClip) / frequency_);
    }
}

double MixerAudio::ClockCorrection(double realDelta) {
    if (!open_) return 0;
    if (paused_) return 0;  // everything holds; the follower keeps its place for the resume
    const Voice* followed = nullptr;
    for (const auto& vp : voices_) {
        const AudioSource* s = vp->owner;
        if (!s || !s->IsPlaying() || !s->clip || s->loop || Mix_Playing(vp->channel) == 0) continue;
        if (!followed || s->clip->length > followed->owner->clip->length) followed = vp.get();
    }
    ClockFollower::Sample sample;
    if (followed) {
        // Every Play is a new track for the follower, also the same clip played again.
        sample.track = followed->playId;
        sample.place = Time::time - followed->playTime;
        const std::uint64_t stamp = followed->stamp.load(std::memory_order_acquire);
        // Nothing mixed yet, or counts stale right after a resume: nothing to measure this frame.
        if (stamp != 0 && !(resumedAt_ != 0 && stamp < resumedAt_)) {
            const double mixed = static_cast<double>(HeardFrames(*followed, SDL_GetPerformanceCounter())) / frequency_;
            sample.heard = mixed - OutputLatency() - Audio::PlayerOffset();
        }
    }
    return follower_.Step(realDelta, Time::timeScale, sample);
}

void MixerAudio::Forget(AudioSource& source) {
    if (source.voice < 0 || source.voice >= VoiceCount()) return;
    Voice& v = *voices_[source.voice];
    if (v.owner == &source) {
        Mix_HaltChannel(v.channel);
        v.owner = nullptr;
        v.published = 0;
    }
    source.voice = -1;
}

}  // namespace bd
