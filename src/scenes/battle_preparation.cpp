#include "scenes/battle_preparation.h"

#include <algorithm>
#include <optional>
#include <string>

#include "data/game_data.h"
#include "data/roster.h"
#include "dialogue/dialogue_manager.h"
#include "platform/audio.h"
#include "platform/log.h"

namespace bd::scenes {

namespace {

// The song the battle will play, found from the run state as the battle's set-up finds it: the
// story's week and song number, or in free play where `Roster::FreePlaySong` places the song.
// Empty when there is none (the set-up says what is wrong).
std::string NextBattleSong() {
    const Roster& roster = Roster::Current();
    const std::optional<Roster::SongPlace> place =
        GameData::gameMode == kStoryMode ? std::optional<Roster::SongPlace>({GameData::weekID, GameData::songID})
                                         : roster.FreePlaySong(GameData::songName);
    if (!place) return {};
    auto week = roster.Playable(place->week);
    if (!week || place->position < 0 || static_cast<size_t>(place->position) >= (*week)->songs.size()) return {};
    return (*week)->songs[static_cast<size_t>(place->position)];
}

constexpr const char* kTracks[] = {"-Inst", "-Voices"};

}  // namespace

std::vector<std::function<void()>> PrepareBattle() {
    // The song is found here, on the main thread, from the run state as the battle will read it;
    // the steps only decode its tracks.
    const std::string song = NextBattleSong();
    std::vector<std::function<void()>> steps;
    for (const char* track : kTracks) {
        steps.push_back([song, track] {
            if (song.empty()) return;  // the battle's set-up says what is wrong
            Audio::LoadClip(song + track);
        });
    }
    return steps;
}

std::vector<std::string> BattleFiles() {
    const std::string song = NextBattleSong();
    std::vector<std::string> files;
    if (song.empty()) return files;
    for (const char* track : kTracks) files.push_back("audio/" + song + track);
    return files;
}

std::vector<std::string> BattlePictures() {
    std::vector<std::string> wanted{"arrow-*",   "fixed-arrow-*", "note-impact*",  "trail-*",  "countdown-*",
                                    "rating-*",  "health-bar*",   "result-*",      "player-*", "icon-player-*",
                                    "panel-*",   "button-*",      "slider-*",      "coin"};
    // The week the battle sets up: the story's, or in free play the week the song belongs to.
    const Roster& roster = Roster::Current();
    std::optional<int> weekNumber = GameData::weekID;
    if (GameData::gameMode != kStoryMode) {
        const auto place = roster.FreePlaySong(GameData::songName);
        weekNumber = place ? std::optional<int>(place->week) : std::nullopt;
    }
    const Week* week = nullptr;
    if (weekNumber)
        if (auto found = roster.Playable(*weekNumber)) week = *found;
    if (!week) return wanted;  // the set-up says what is wrong; what it draws is loaded as drawn
    // Template names are the pictures' own names or their prefixes ("opponent-busker" draws
    // "opponent-busker-sing" too; the player's icon template draws "icon-player-...").
    auto add = [&wanted](const std::string& name) {
        if (!name.empty()) wanted.push_back(name + "*");
    };
    for (const auto& list : {week->backgrounds, week->players2, week->players2Icons})
        for (const std::string& name : list) add(name);
    add(week->player1);
    add(week->girlfriend);
    if (GameData::gameMode == kStoryMode && DialogueManager::IsDialogueWeek(GameData::weekID)) {
        wanted.push_back("portrait-*");
        wanted.push_back("dialogue-box-*");
    }
    return wanted;
}

}  // namespace bd::scenes
