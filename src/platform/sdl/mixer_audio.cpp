#include "platform/sdl/mixer_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/log.h"
#include "platform/sdl/vorbis_stream.h"
#include "platform/time.h"

namespace bd {

namespace {

// A clip as the device keeps it in AudioClip::deviceData: decoded whole into a chunk, or
// streamed from its file.
struct MixerClip {
    Mix_Chunk* chunk = nullptr;
    bool streamed = false;
    std::filesystem::path file;
    // A decoder on the file, ready for the clip's next play; `idleUsed` when it has played
    // before (it is rewound on the mixing thread as that play starts). Main thread only.
    std::unique_ptr<VorbisStream> idle;
    bool idleUsed = false;
    ~MixerClip() {
        if (chunk) Mix_FreeChunk(chunk);
    }
};

constexpr int kFirstVoices = 64;  // grown on demand, so every source gets a channel of its own
constexpr int kSilenceFrames = 4096;  // the silent chunk a streamed clip's channel loops
constexpr int kDecodeFrames = 1024;   // frames decoded at a time

}  // namespace

// A streamed clip playing on a voice. Set up on the main thread while the channel is halted;
// from Mix_PlayChannel until the channel is halted again only the mixing thread touches it
// (besides the atomics).
struct MixerAudio::Stream {
    std::shared_ptr<MixerClip> clip;
    std::unique_ptr<VorbisStream> decoder;
    SDL_AudioStream* convert = nullptr;  // when the file's rate or the device's format differs
    bool loop = false;
    bool rewind = false;
    bool started = false;
    bool drained = false;                // the converter has been flushed at the file's end
    const Voice* alignWith = nullptr;    // another stream played in the same frame
    int fileChannels = 1;
    int deviceChannels = 2;
    int bytesPerFrame = 4;
    std::uint8_t silence = 0;
    std::vector<std::int16_t> decoded;
    std::vector<std::uint8_t> dropped;
    // The global pause as this stream follows it: written on the main thread under the mixing
    // lock, read and moved on by the mixing thread.
    enum Hold : int { kPlaying, kFadingOut, kHeld, kFadingIn };
    std::atomic<int> hold{kPlaying};
    std::atomic<bool> ended{false};      // the file has been played to its end
    std::atomic<bool> failed{false};     // it could not be decoded further
    bool failureLogged = false;          // main thread
    ~Stream() {
        if (convert) SDL_FreeAudioStream(convert);
    }
};

MixerAudio::Voice::Voice() = default;
MixerAudio::Voice::~Voice() = default;

namespace {

// Decodes the next piece of the file; at its end a looping stream starts over. Returns the
// frames decoded into st.decoded (0: the end).
int DecodeMore(MixerAudio::Stream& st, int frames) {
    st.decoded.resize(static_cast<size_t>(frames * st.fileChannels));
    for (int rewinds = 0; rewinds < 2; ++rewinds) {
        const int got = st.decoder->Read(st.decoded.data(), frames);
        if (got > 0) return got;
        if (got < 0) {
            st.failed.store(true);
            return 0;
        }
        if (!st.loop || !st.decoder->Rewind()) return 0;
    }
    return 0;  // an empty file that loops
}

// Fills `frames` frames in the device's format from the file; past its end, silence.
void Produce(MixerAudio::Stream& st, std::uint8_t* out, int frames) {
    const int bytes = frames * st.bytesPerFrame;
    int filled = 0;
    if (!st.convert) {
        // The file's rate and 16-bit samples: only the channels are laid out for the device.
        auto* dst = reinterpret_cast<std::int16_t*>(out);
        int done = 0;
        while (done < frames && !st.failed.load(std::memory_order_relaxed)) {
            const int got = DecodeMore(st, std::min(kDecodeFrames, frames - done));
            if (got == 0) break;
            const std::int16_t* src = st.decoded.data();
            std::int16_t* to = dst + static_cast<std::ptrdiff_t>(done) * st.deviceChannels;
            if (st.fileChannels == st.deviceChannels) {
                std::memcpy(to, src, static_cast<size_t>(got * st.fileChannels) * sizeof(std::int16_t));
            } else {
                for (int f = 0; f < got; ++f)
                    for (int c = 0; c < st.deviceChannels; ++c)
                        to[f * st.deviceChannels + c] = src[f * st.fileChannels + c % st.fileChannels];
            }
            done += got;
        }
        filled = done * st.bytesPerFrame;
    } else {
        while (SDL_AudioStreamAvailable(st.convert) < bytes && !st.drained) {
            const int got = st.failed.load(std::memory_order_relaxed) ? 0 : DecodeMore(st, kDecodeFrames);
            if (got > 0) {
                SDL_AudioStreamPut(st.convert, st.decoded.data(), got * st.fileChannels * static_cast<int>(sizeof(std::int16_t)));
            } else {
                SDL_AudioStreamFlush(st.convert);
                st.drained = true;
            }
        }
        filled = std::max(0, SDL_AudioStreamGet(st.convert, out, bytes));
    }
    if (filled < bytes) {
        std::memset(out + filled, st.silence, static_cast<size_t>(bytes - filled));
        st.ended.store(true, std::memory_order_release);
    }
}

// Frames the voice had been given before the buffer being mixed now.
std::int64_t FramesBeforeThisBuffer(const MixerAudio::Voice& v) {
    const std::int64_t mixed = v.mixed.load(std::memory_order_relaxed);
    if (v.lastCallback.load(std::memory_order_relaxed) == v.mixing->callbacks.load(std::memory_order_relaxed))
        return mixed - v.lastBuffer.load(std::memory_order_relaxed);
    return mixed;
}

// Multiplies the first `frames` frames of a 16-bit piece by the pause's fade.
void Fade(std::uint8_t* piece, int frames, int channels, bool resuming) {
    auto* s = reinterpret_cast<std::int16_t*>(piece);
    for (int f = 0; f < frames; ++f) {
        const float g = MixerAudio::PauseFadeGain(f, resuming);
        for (int c = 0; c < channels; ++c) {
            std::int16_t& x = s[f * channels + c];
            x = static_cast<std::int16_t>(std::lround(x * g));
        }
    }
}

// Runs on the mixing thread for each piece of a streamed clip's channel, before the counter:
// writes the file's next frames over the silent chunk, and tells the counter how many it took.
void SDLCALL FeedStream(int, void* stream, int len, void* udata) {
    auto* v = static_cast<MixerAudio::Voice*>(udata);
    MixerAudio::Stream& st = *v->stream;
    auto* out = static_cast<std::uint8_t*>(stream);
    const int frames = len / st.bytesPerFrame;
    // Held by the pause: silence, and the file stays where it is.
    const int hold = st.hold.load(std::memory_order_acquire);
    if (hold == MixerAudio::Stream::kHeld) {
        std::memset(out, st.silence, static_cast<size_t>(len));
        v->pieceFrames = 0;
        return;
    }
    // 16-bit samples only: another format pauses without its fade.
    const bool fades = st.silence == 0 && st.bytesPerFrame == 2 * st.deviceChannels;
    if (hold == MixerAudio::Stream::kFadingOut) {
        // The next few frames of the file, fading to silence; then the stream holds.
        const int faded = std::min(frames, MixerAudio::kPauseFadeFrames);
        if (!st.started || !fades) {
            std::memset(out, st.silence, static_cast<size_t>(len));
            v->pieceFrames = 0;
        } else {
            Produce(st, out, faded);
            Fade(out, faded, st.deviceChannels, false);
            std::memset(out + faded * st.bytesPerFrame, st.silence, static_cast<size_t>(len - faded * st.bytesPerFrame));
            v->pieceFrames = faded;
        }
        st.hold.store(MixerAudio::Stream::kHeld, std::memory_order_release);
        return;
    }
    v->pieceFrames = frames;
    if (!st.started) {
        st.started = true;
        if (st.rewind && !st.decoder->Rewind()) st.failed.store(true);
        // Played in the same frame as another stream that the mixer has already begun: this one
        // begins at the same place of its own file, so the two stay on the same sample.
        if (st.alignWith) {
            const std::int64_t ahead = FramesBeforeThisBuffer(*st.alignWith);
            if (ahead > 0) {
                st.dropped.resize(static_cast<size_t>(kDecodeFrames * st.bytesPerFrame));
                for (std::int64_t left = ahead; left > 0; left -= kDecodeFrames)
                    Produce(st, st.dropped.data(), static_cast<int>(std::min<std::int64_t>(left, kDecodeFrames)));
                v->mixed.fetch_add(ahead, std::memory_order_relaxed);
            }
        }
    }
    Produce(st, out, frames);
    if (hold == MixerAudio::Stream::kFadingIn) {
        if (fades) Fade(out, std::min(frames, MixerAudio::kPauseFadeFrames), st.deviceChannels, true);
        st.hold.store(MixerAudio::Stream::kPlaying, std::memory_order_release);
    }
}

// Runs on the mixing thread for each piece of a channel's sound it mixes (a looping chunk that
// wraps inside one buffer comes as two pieces): counts the frames and stamps the buffer.
void SDLCALL CountMixedFrames(int, void*, int len, void* udata) {
    auto* v = static_cast<MixerAudio::Voice*>(udata);
    // A stream counts the file's frames it took (none while the pause holds it).
    const std::int64_t frames = v->stream ? v->pieceFrames : len / v->bytesPerFrame;
    const std::uint64_t now = SDL_GetPerformanceCounter();
    // The post-mix callback counts a buffer once all channels are mixed: pieces that see the same
    // count belong to the same buffer.
    const std::int64_t buffer = v->mixing->callbacks.load(std::memory_order_relaxed);
    if (v->lastCallback.load(std::memory_order_relaxed) == buffer) v->lastBuffer.fetch_add(frames, std::memory_order_relaxed);
    else v->lastBuffer.store(frames, std::memory_order_relaxed);
    v->lastCallback.store(buffer, std::memory_order_relaxed);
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

MixerClip* ClipOf(const AudioSource& s) {
    if (!s.clip || !s.clip->deviceData) return nullptr;
    return static_cast<MixerClip*>(s.clip->deviceData.get());
}

int MixVolume(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

// SDL keeps at most this many audio devices open; their ids are 1 to this.
constexpr SDL_AudioDeviceID kDeviceIds = 16;

// The statuses of every device id, to find the one SDL_mixer opens: it keeps that id to itself,
// and the device's lock is the only one its mixing callback runs under.
std::vector<SDL_AudioStatus> DeviceStatuses() {
    std::vector<SDL_AudioStatus> out;
    for (SDL_AudioDeviceID id = 1; id <= kDeviceIds; ++id) out.push_back(SDL_GetAudioDeviceStatus(id));
    return out;
}

// Holds the mixing thread off while a few mixer calls must take effect in the same buffer (a
// device id of 0 locks nothing).
class MixingLock {
public:
    explicit MixingLock(SDL_AudioDeviceID device) : device_(device) { SDL_LockAudioDevice(device_); }
    ~MixingLock() { SDL_UnlockAudioDevice(device_); }
    MixingLock(const MixingLock&) = delete;
    MixingLock& operator=(const MixingLock&) = delete;

private:
    SDL_AudioDeviceID device_;
};

}  // namespace

MixerAudio::MixerAudio(int frequency, int bufferFrames) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error_ = std::string("SDL cannot start audio: ") + SDL_GetError();
        return;
    }
    if ((Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG) == 0)
        Log::Warn(std::string("audio: no Ogg Vorbis decoder (") + Mix_GetError() + "); only WAV clips will load");
    const std::vector<SDL_AudioStatus> before = DeviceStatuses();
    if (Mix_OpenAudio(frequency, MIX_DEFAULT_FORMAT, 2, bufferFrames) != 0) {
        error_ = std::string("SDL_mixer cannot open the audio device: ") + Mix_GetError();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    // SDL_mixer's device is the one that was closed before it opened and plays now.
    const std::vector<SDL_AudioStatus> after = DeviceStatuses();
    int opened = 0;
    for (SDL_AudioDeviceID id = 1; id <= kDeviceIds; ++id) {
        if (before[id - 1] != SDL_AUDIO_STOPPED || after[id - 1] == SDL_AUDIO_STOPPED) continue;
        mixerDevice_ = id;
        ++opened;
    }
    if (opened != 1) {
        mixerDevice_ = 0;
        Log::Warn("audio: cannot tell which audio device the mixer opened; a pause may take effect one buffer apart "
                  "on different channels");
    }
    Uint16 format = 0;
    Mix_QuerySpec(&frequency_, &format, &channels_);
    format_ = format;
    bytesPerFrame_ = std::max(1, channels_ * static_cast<int>(SDL_AUDIO_BITSIZE(format)) / 8);
    silenceData_.assign(static_cast<size_t>(kSilenceFrames * bytesPerFrame_), format == AUDIO_U8 ? 0x80 : 0);
    silence_ = Mix_QuickLoad_RAW(silenceData_.data(), static_cast<Uint32>(silenceData_.size()));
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
        v->mixing = &mixing_;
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
    for (auto& v : voices_) {
        if (v->owner) v->owner->voice = -1;
        v->stream.reset();
    }
    if (silence_) Mix_FreeChunk(silence_);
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
    if (file.extension() == ".ogg") {
        // Only the headers are read here; a long track stays in its file and is decoded as it plays.
        auto opened = VorbisStream::Open(file);
        if (!opened) {
            Log::Error("audio: cannot decode " + file.string() + ": " + opened.error().Text("; "));
            return clip;
        }
        std::unique_ptr<VorbisStream> stream = *std::move(opened);
        if (stream->Rate() > 0 && stream->Channels() > 0 &&
            static_cast<double>(stream->Frames()) >= kStreamFrom * stream->Rate()) {
            clip->frequency = frequency_;
            clip->channels = channels_;
            clip->frames = stream->Rate() == frequency_
                               ? stream->Frames()
                               : static_cast<std::int64_t>(std::llround(static_cast<double>(stream->Frames()) * frequency_ / stream->Rate()));
            clip->length = static_cast<double>(clip->frames) / frequency_;
            auto data = std::make_shared<MixerClip>();
            data->streamed = true;
            data->file = file;
            data->idle = std::move(stream);
            clip->deviceData = std::move(data);
            Log::Info("audio: " + clip->name + " streams from " + file.string());
            return clip;
        }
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
            v->mixing = &mixing_;
            voices_.push_back(std::move(v));
        }
        it = voices_.begin() + before;
    }
    (*it)->owner = &source;
    source.voice = (*it)->channel;
    return source.voice;
}

float MixerAudio::PauseFadeGain(int i, bool resuming) {
    const float t = static_cast<float>(std::clamp(i, 0, kPauseFadeFrames - 1) + 1) / kPauseFadeFrames;
    return resuming ? t : 1.0f - t;
}

bool MixerAudio::IsStreamed(const AudioClip& clip) {
    return clip.deviceData && static_cast<const MixerClip*>(clip.deviceData.get())->streamed;
}

bool MixerAudio::Sounding(const Voice& v) const {
    if (Mix_Playing(v.channel) == 0) return false;
    return !(v.stream && v.stream->ended.load(std::memory_order_acquire));
}

void MixerAudio::Halt(Voice& v) {
    Mix_HaltChannel(v.channel);
    if (!v.stream) return;
    // The mixing thread is done with it: the decoder waits in its clip for the next play.
    MixerClip& clip = *v.stream->clip;
    if (!clip.idle && !v.stream->failed.load()) {
        clip.idle = std::move(v.stream->decoder);
        clip.idleUsed = true;
    }
    v.stream.reset();
}

bool MixerAudio::StartStream(AudioSource& source, Voice& v) {
    auto clip = std::static_pointer_cast<MixerClip>(source.clip->deviceData);
    auto st = std::make_unique<Stream>();
    st->clip = clip;
    if (clip->idle) {
        st->decoder = std::move(clip->idle);
        st->rewind = clip->idleUsed;
    } else {
        // The clip is already playing on another source: this play gets a decoder of its own.
        auto opened = VorbisStream::Open(clip->file);
        if (!opened) {
            Log::Error("audio: cannot play " + source.clip->name + " from " + clip->file.string() + ": " +
                       opened.error().Text("; "));
            return false;
        }
        st->decoder = *std::move(opened);
    }
    st->loop = source.loop;
    st->fileChannels = st->decoder->Channels();
    st->deviceChannels = channels_;
    st->bytesPerFrame = bytesPerFrame_;
    st->silence = format_ == AUDIO_U8 ? 0x80 : 0;
    if (st->decoder->Rate() != frequency_ || format_ != AUDIO_S16SYS) {
        st->convert = SDL_NewAudioStream(AUDIO_S16SYS, static_cast<Uint8>(st->fileChannels), st->decoder->Rate(), format_,
                                         static_cast<Uint8>(channels_), frequency_);
        if (!st->convert) {
            Log::Error("audio: cannot convert " + source.clip->name + " for the device: " + SDL_GetError());
            clip->idle = std::move(st->decoder);
            return false;
        }
    }
    for (const auto& other : voices_) {
        if (other.get() == &v || !other->stream || other->stream->alignWith || other->playFrame != Time::frameCount) continue;
        if (!other->owner || !other->owner->IsPlaying()) continue;
        st->alignWith = other.get();
        break;
    }
    v.stream = std::move(st);
    Mix_RegisterEffect(v.channel, FeedStream, nullptr, &v);
    return true;
}

void MixerAudio::Play(AudioSource& source) {
    MixerClip* clip = ClipOf(source);
    if (!open_ || !clip || (!clip->chunk && !clip->streamed)) {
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
    Halt(v);
    v.mixed.store(0);
    v.lastBuffer.store(0);
    v.lastCallback.store(-1);
    v.stamp.store(0);
    v.playId = nextPlayId_++;
    v.playTime = Time::time;
    v.playFrame = Time::frameCount;
    v.published = 0;
    // A stream's effect writes the file's sound over the silent chunk before the counter counts it.
    if (clip->streamed && !StartStream(source, v)) {
        source.DeviceStopped();
        return;
    }
    Mix_RegisterEffect(ch, CountMixedFrames, nullptr, &v);
    Mix_Volume(ch, MixVolume(source.HeardVolume()));
    Mix_Chunk* chunk = clip->streamed ? silence_ : clip->chunk;
    {
        // Started during the global pause, it waits like the rest: paused before the mixing
        // thread can take a single buffer of it.
        const bool held = paused_ && !source.ignorePause;
        MixingLock lock(held ? mixerDevice_ : 0);
        if (Mix_PlayChannel(ch, chunk, source.loop || clip->streamed ? -1 : 0) < 0) {
            Log::Error("audio: cannot play " + source.clip->name + ": " + Mix_GetError());
            Halt(v);
            source.DeviceStopped();
            return;
        }
        if (held && v.stream) v.stream->hold.store(Stream::kHeld);
        else if (held) Mix_Pause(ch);
    }
    source.DeviceSetPosition(0);
}

void MixerAudio::Stop(AudioSource& source) {
    if (source.voice < 0 || source.voice >= VoiceCount() || voices_[source.voice]->owner != &source) return;
    Halt(*voices_[source.voice]);
    voices_[source.voice]->published = 0;
}

void MixerAudio::SetVolume(AudioSource& source) {
    if (source.voice < 0 || source.voice >= VoiceCount() || voices_[source.voice]->owner != &source) return;
    Mix_Volume(source.voice, MixVolume(source.HeardVolume()));
}

void MixerAudio::SetGlobalPause(bool paused) {
    if (!open_ || paused == paused_) return;
    paused_ = paused;
    // Every channel pauses (or resumes) in the same mixing buffer, so tracks stay on one sample.
    MixingLock lock(mixerDevice_);
    if (paused) {
        // Sources that ignore the pause play on; a channel nobody owns is halted anyway.
        for (const auto& v : voices_) {
            if (v->owner && v->owner->ignorePause) continue;
            if (v->stream && Mix_Playing(v->channel)) v->stream->hold.store(Stream::kFadingOut);
            else Mix_Pause(v->channel);
        }
        Mix_PauseMusic();
    } else {
        resumedAt_ = SDL_GetPerformanceCounter();
        for (const auto& v : voices_) {
            if (v->stream) {
                // A fade that has not begun yet is simply called off.
                int hold = v->stream->hold.load();
                if (hold == Stream::kFadingOut) v->stream->hold.store(Stream::kPlaying);
                else if (hold == Stream::kHeld) v->stream->hold.store(Stream::kFadingIn);
            }
            if (Mix_Paused(v->channel)) Mix_Resume(v->channel);
        }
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
    if (!open_) return;
    const std::uint64_t now = SDL_GetPerformanceCounter();
    const auto latency = static_cast<std::int64_t>(std::llround(OutputLatency() * frequency_));
    for (auto& vp : voices_) {
        Voice& v = *vp;
        AudioSource* s = v.owner;
        if (!s || !s->IsPlaying() || !s->clip) continue;
        if (paused_ && !s->ignorePause) continue;  // held sources hold their place
        const bool mixing = Sounding(v);
        if (v.stream && v.stream->failed.load() && !v.stream->failureLogged) {
            v.stream->failureLogged = true;
            Log::Error("audio: " + s->clip->name + " cannot be decoded further; it ends where it is");
        }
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
                if (v.stream) Halt(v);  // its channel still plays the silent chunk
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
        if (!s || !s->IsPlaying() || !s->clip || s->loop || !Sounding(*vp)) continue;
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
        Halt(v);
        v.owner = nullptr;
        v.published = 0;
    }
    source.voice = -1;
}

}  // namespace bd
