#include "audio/audio_manager.h"

#include "platform/log.h"

namespace bd {

void AudioManager::Awake() {
    // Kept first, so that the duplicate check below also sees a registry that came with an
    // earlier scene; a second registry then removes itself.
    DontDestroyOnLoad(gameObject());
    ClaimSingleInstance(instance, *this);
}

Sound* AudioManager::Find(std::vector<Sound>& list, std::string_view name) {
    for (Sound& s : list)
        if (s.name == name) return &s;
    return nullptr;
}

AudioSource& AudioManager::SourceOf(Sound& s, bool music) {
    if (AudioSource* existing = s.audioSource.Get()) {
        // A track released for another song's is decoded again when it is asked for again.
        if (!existing->clip && !s.clipName.empty()) {
            s.audioclip = Audio::LoadClip(s.clipName);
            existing->clip = s.audioclip;
        }
        return *existing;
    }
    if (!s.audioclip && !s.clipName.empty()) s.audioclip = Audio::LoadClip(s.clipName);
    AudioSource& src = gameObject().AddComponent<AudioSource>();
    s.audioSource = &src;
    src.clip = s.audioclip;
    src.volume = s.volume;
    src.pitch = s.pitch;
    src.loop = s.loop;
    src.ignorePause = s.ignorePause;
    src.bus = music ? AudioBus::Music : AudioBus::Effects;
    if (musicQuiet_ && music) {
        quietened_.push_back({&src, src.volume});
        src.volume = 0;
    }
    return src;
}

void AudioManager::QuietenMusic(bool quiet) {
    if (quiet == musicQuiet_) return;
    musicQuiet_ = quiet;
    if (!quiet) {
        for (const Quietened& q : quietened_)
            if (AudioSource* src = q.source.Get()) src->SetVolume(q.volume);
        quietened_.clear();
        return;
    }
    // Of the `sounds`, those marked as music; every song track.
    for (std::vector<Sound>* list : {&sounds, &songs, &voices}) {
        for (Sound& s : *list) {
            AudioSource* src = s.audioSource.Get();
            if (!src || (list == &sounds && !s.music)) continue;
            quietened_.push_back({src, src->volume});
            src->SetVolume(0);
        }
    }
}

void AudioManager::Play(std::string_view soundName) {
    Sound* s = Find(sounds, soundName);
    if (!s) {
        Log::Warn("Sound Not Found");
        Log::Debug("no sound called " + std::string(soundName));
        return;
    }
    SourceOf(*s, s->music).Play();  // from the start, also when it is already sounding
}

void AudioManager::Stop(std::string_view soundName) {
    Sound* s = Find(sounds, soundName);
    if (!s) {
        Log::Warn("Sound Not Found");
        Log::Debug("no sound called " + std::string(soundName));
        return;
    }
    if (AudioSource* src = s->audioSource.Get()) src->Stop();
}

bool AudioManager::Playing(std::string_view soundName) {
    Sound* s = Find(sounds, soundName);
    AudioSource* src = s ? s->audioSource.Get() : nullptr;
    return src && src->IsPlaying();
}

namespace {

// "tin-cup-rally-Inst" -> "tin-cup-rally": the song a track belongs to.
std::string_view SongOf(std::string_view track) {
    for (std::string_view suffix : {std::string_view("-Inst"), std::string_view("-Voices")})
        if (track.ends_with(suffix)) return track.substr(0, track.size() - suffix.size());
    return track;
}

}  // namespace

void AudioManager::ReleaseTracksBut(std::string_view song) {
    for (std::vector<Sound>* list : {&songs, &voices}) {
        for (Sound& s : *list) {
            if (SongOf(s.name) == song) continue;
            AudioSource* src = s.audioSource.Get();
            if (src && src->IsPlaying()) continue;
            if (!s.audioclip && !(src && src->clip)) continue;
            if (src) src->clip.reset();
            s.audioclip.reset();
            Audio::ForgetClip(s.clipName);
        }
    }
}

AudioSource* AudioManager::GetAudioSource(std::string_view soundName) {
    auto& list = soundName.find("Inst") != std::string_view::npos ? songs : voices;
    Sound* s = Find(list, soundName);
    if (!s) {
        Log::Warn("Sound Not Found");
        Log::Debug("no track called " + std::string(soundName));
        return nullptr;
    }
    // One song's tracks at a time stay loaded: a run that plays every song keeps the memory of
    // one, not of all (a song decoded whole is tens of megabytes; a streamed one still holds
    // its two files open with a decoder each).
    ReleaseTracksBut(SongOf(soundName));
    return &SourceOf(*s, true);
}

void PlaySound(std::string_view name) {
    if (AudioManager* audio = AudioManager::instance.Get()) audio->Play(name);
}

void StopSound(std::string_view name) {
    if (AudioManager* audio = AudioManager::instance.Get()) audio->Stop(name);
}

}  // namespace bd
