#pragma once
// The sound registry: every sound the game's own code starts is found here by name. Effects and
// the menu music are played and stopped by name; a battle asks for the audio sources of its
// song's instrumental ("<song>-Inst") and voice ("<song>-Voices") tracks and drives them itself.
// One registry lives for the whole process (it survives scene changes).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio.h"
#include "platform/object.h"

namespace bd {

// One entry of the registry.
struct Sound {
    std::string name;                       // compared exactly, case included
    std::shared_ptr<AudioClip> audioclip;   // the clip; loaded from `clipName` on first use if empty
    float volume = 1;
    float pitch = 1;
    bool loop = false;
    Ref<AudioSource> audioSource;           // made on first use, then kept for the registry's life

    // Resource name of the clip ("audio/<clipName>.wav"). Clips load when the entry is first used,
    // so that a registry naming every song of the game does not decode them all at start-up.
    std::string clipName;
    // Music (the menu music; every song track is music too): quietened with the rest while the
    // registry's music is quiet.
    bool music = false;
    // A panel's click (the menus' and the pause and revive panels' buttons): heard at once also
    // while the game is frozen; every other sound holds with the global pause.
    bool ignorePause = false;
};

class AudioManager : public Behaviour {
public:
    static inline Ref<AudioManager> instance;

    std::vector<Sound> sounds;  // effects and menu music: Play, Stop
    std::vector<Sound> songs;   // "<song>-Inst"
    std::vector<Sound> voices;  // "<song>-Voices"

    void Awake() override;

    // Plays the `sounds` entry from the start of its clip ("Sound Not Found" when there is none).
    void Play(std::string_view soundName);
    // Stops the `sounds` entry; one that never played has nothing to stop.
    void Stop(std::string_view soundName);
    // Whether the `sounds` entry is sounding now (false for one that never played or is unknown).
    bool Playing(std::string_view soundName);
    // The audio source of a track, made if needed but not played: searched in `songs` when the
    // name contains "Inst", otherwise in `voices`. Nullptr (and "Sound Not Found") when absent.
    AudioSource* GetAudioSource(std::string_view soundName);
    // Lets go of the decoded clips of every song but `song` (tracks still playing are kept);
    // GetAudioSource does this, so only one song's tracks stay decoded.
    void ReleaseTracksBut(std::string_view song);

    // Quietens every music the registry plays (the `sounds` entries marked as music and every
    // song track) to silence, or gives each the volume it had when quietened. A source made
    // while the music is quiet starts silent and is given its entry's volume back with the rest.
    void QuietenMusic(bool quiet);
    bool MusicQuiet() const { return musicQuiet_; }

private:
    static Sound* Find(std::vector<Sound>& list, std::string_view name);
    // The entry's source, made if needed; `music` says whether it is quietened with the music.
    AudioSource& SourceOf(Sound& s, bool music);

    bool musicQuiet_ = false;
    struct Quietened {
        Ref<AudioSource> source;
        float volume;  // what it is given back
    };
    std::vector<Quietened> quietened_;
};

// Plays a sound of the registry; nothing when no registry is alive (a scene without one, a test).
void PlaySound(std::string_view name);
// Stops it; nothing when no registry is alive.
void StopSound(std::string_view name);

}  // namespace bd
