#include "audio/audio_manager.h"

#include "platform/log.h"

namespace bd {

void AudioManager::Awake() {
    // Kept first, so that the duplicate check below also sees a registry that came with an
    // earlier scene; a second registry then removes itself.
    DontDestroyOnLoad(gameObject());
    if (instance && instance.Get() != this) {
        Destroy(Owner());
        return;
    }
    instance = this;
}

Sound* AudioManager::Find(std::vector<Sound>& list, std::string_view name) {
    for (Sound& s : list)
        if (s.name == name) return &s;
    return nullptr;
}

AudioSource& AudioManager::SourceOf(Sound& s) {
    if (AudioSource* existing = s.audioSource.Get()) return *existing;
    if (!s.audioclip && !s.clipName.empty()) s.audioclip = Audio::LoadClip(s.clipName);
    AudioSource& src = gameObject().AddComponent<AudioSource>();
    s.audioSource = &src;
    src.clip = s.audioclip;
    src.volume = s.volume;
    src.pitch = s.pitch;
    src.loop = s.loop;
    return src;
}

void AudioManager::Play(std::string_view soundName) {
    Sound* s = Find(sounds, soundName);
    if (!s) {
        Log::Warn("Sound Not Found");
        Log::Debug("no sound called " + std::string(soundName));
        return;
    }
    SourceOf(*s).Play();  // from the start, also when it is already sounding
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

AudioSource* AudioManager::GetAudioSource(std::string_view soundName) {
    auto& list = soundName.find("Inst") != std::string_view::npos ? songs : voices;
    Sound* s = Find(list, soundName);
    if (!s) {
        Log::Warn("Sound Not Found");
        Log::Debug("no track called " + std::string(soundName));
        return nullptr;
    }
    return &SourceOf(*s);
}

}  // namespace bd
