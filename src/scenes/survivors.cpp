#include "scenes/survivors.h"

#include "audio/audio_manager.h"
#include "data/game_data.h"
#include "data/week.h"
#include "platform/engine.h"
#include "platform/log.h"

namespace bd::scenes {

namespace {

Sound Entry(std::string name, float volume = 1, bool loop = false) {
    Sound s;
    s.clipName = name;
    s.name = std::move(name);
    s.volume = volume;
    s.loop = loop;
    return s;
}

// Every song of every week record, in week order.
std::vector<std::string> AllSongs() {
    std::vector<std::string> songs;
    for (int n = 0;; ++n) {
        WeekResult w = LoadWeek("week" + std::to_string(n));
        if (!w) {
            if (n == 0) Log::Warn("sound registry: no week records found; it holds no songs");
            break;
        }
        for (const std::string& s : w.week->songs) songs.push_back(s);
    }
    return songs;
}

}  // namespace

void CreateSurvivors() {
    if (!AudioManager::instance) {
        GameObject& obj = GameObject::Create("AudioManager");
        auto& audio = obj.AddComponent<AudioManager>();
        for (const char* name : {"Intro1", "Intro2", "Intro3", "IntroGo", "Confirm-Menu", "Cancel-Menu", "Pixel-Text"})
            audio.sounds.push_back(Entry(name));
        audio.sounds.push_back(Entry("Splash-Intro", 0.8f, true));
        for (const std::string& song : AllSongs()) {
            audio.songs.push_back(Entry(song + "-Inst"));
            audio.voices.push_back(Entry(song + "-Voices"));
        }
    }
    bool haveRunState = false;
    for (const auto& root : Engine::Get().Roots())
        haveRunState |= root->GetComponent<GameData>() != nullptr;
    if (!haveRunState) GameObject::Create("GameData").AddComponent<GameData>();
    // Awake now, so that both are marked to survive before the next scene switch.
    Engine::Get().FlushCreated();
}

}  // namespace bd::scenes
