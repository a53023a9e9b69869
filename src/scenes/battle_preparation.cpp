#include "scenes/battle_preparation.h"

#include <optional>
#include <string>

#include "data/game_data.h"
#include "data/roster.h"
#include "platform/audio.h"
#include "platform/log.h"

namespace bd::scenes {

std::vector<std::function<void()>> PrepareBattle() {
    // The song is found here, on the main thread, from the run state as the battle will read it;
    // the steps only decode its tracks.
    std::string song;
    const Roster& roster = Roster::Current();
    const bool story = GameData::gameMode == kStoryMode;
    const std::optional<int> weekNumber = story ? GameData::weekID : roster::FreePlayWeek(GameData::songName);
    const int position = story ? GameData::songID : 0;
    if (weekNumber) {
        if (auto week = roster.Playable(*weekNumber); week && position >= 0 && static_cast<size_t>(position) < (*week)->songs.size())
            song = (*week)->songs[static_cast<size_t>(position)];
    }

    std::vector<std::function<void()>> steps;
    for (const char* track : {"-Inst", "-Voices"}) {
        steps.push_back([song, track] {
            if (song.empty()) return;  // the battle's set-up says what is wrong
            Audio::LoadClip(song + track);
        });
    }
    return steps;
}

}  // namespace bd::scenes
