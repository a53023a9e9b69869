/*
 * Builds the sound registry and the run-state object when they are absent, then flushes creation
 * so both are awake on return. The registry is filled from the roster: an entry per effect name,
 * one looping menu track, and for each song one entry in songs and one in voices.
 */
#include "scenes/survivors.h"

#include <algorithm>

#include "audio/audio_manager.h"
#include "data/game_data.h"
#include "data/roster.h"
#include "platform/engine.h"

namespace bd::scenes {

namespace {

Sound Entry(std::string name, float volume = 1, bool loop = false) {
    Sound s;
    // The copy comes before the move on the next line, which may leave name empty.
    s.clipName = name;
    s.name = std::move(name);
    s.volume = volume;
    s.loop = loop;
    return s;
}

}  // namespace

void CreateSurvivors() {
    if (!AudioManager::instance) {
        GameObject& obj = GameObject::Create("AudioManager");
        auto& audio = obj.AddComponent<AudioManager>();
        for (std::string_view name : roster::kEffectNames) {
            Sound& effect = audio.sounds.emplace_back(Entry(std::string(name)));
            effect.ignorePause = std::find(roster::kPanelSounds.begin(), roster::kPanelSounds.end(), name) !=
                                 roster::kPanelSounds.end();
        }
        Sound& music = audio.sounds.emplace_back(Entry(std::string(roster::kMenuMusic), roster::kMenuMusicVolume, true));
        music.music = true;
        for (const std::string& song : Roster::Current().Songs()) {
            audio.songs.push_back(Entry(song + "-Inst"));
            audio.voices.push_back(Entry(song + "-Voices"));
        }
    }
    bool haveRunState = false;
    // GetComponent is asked of root objects here, so a GameData on a child object does not count.
    for (const auto& root : Engine::Get().Roots())
        haveRunState |= root->GetComponent<GameData>() != nullptr;
    if (!haveRunState) GameObject::Create("GameData").AddComponent<GameData>();
    // Awake now, so that both are marked to survive before the next scene switch.
    Engine::Get().FlushCreated();
}

}  // namespace bd::scenes
