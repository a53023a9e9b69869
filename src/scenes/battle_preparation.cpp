#include "scenes/battle_preparation.h"

#include <algorithm>
#include <optional>
#include <string>

#include "data/game_data.h"
#include "data/my_songs.h"
#include "data/player_settings.h"
#include "data/roster.h"
#include "platform/audio.h"
#include "platform/log.h"
#include "scenes/battle_dialogue.h"

namespace bd::scenes {

namespace {

// The song the battle will play, found from the run state where the battle's set-up finds it
// (`Roster::BattlePlace`). Empty when there is none (the set-up says what is wrong).
std::string NextBattleSong() {
    const Roster& roster = Roster::Current();
    // One of the player's own songs: its audio file is its one track.
    if (GameData::gameMode != kStoryMode && my_songs::IsMySong(GameData::songName)) {
        Result<MySong> song = my_songs::Find(my_songs::NameOf(GameData::songName));
        if (!song) return {};
        my_songs::RegisterTrack(*song, GameData::songName);
        return GameData::songName;
    }
    const auto place = roster.BattlePlace(GameData::gameMode == kStoryMode, GameData::weekID, GameData::songID,
                                          GameData::songName);
    if (!place) return {};
    return roster.SongAt(*place).value_or(std::string());
}

constexpr const char* kTracks[] = {"-Inst", "-Voices"};

}  // namespace

std::vector<std::function<void()>> PrepareBattle() {
    // The song is found here, on the main thread, from the run state as the battle will read it;
    // the steps only decode its tracks.
    const std::string song = NextBattleSong();
    const bool mine = my_songs::IsMySong(song);
    std::vector<std::function<void()>> steps;
    for (const char* track : kTracks) {
        steps.push_back([song, track, mine] {
            if (song.empty()) return;  // the battle's set-up says what is wrong
            if (mine && std::string_view(track) == "-Voices") return;  // an imported song has one track
            Audio::LoadClip(song + track);
        });
    }
    return steps;
}

std::vector<std::string> BattleFiles() {
    const std::string song = NextBattleSong();
    std::vector<std::string> files;
    // An imported song's audio is in the data folder already, not among the page's files.
    if (song.empty() || my_songs::IsMySong(song)) return files;
    for (const char* track : kTracks) files.push_back("audio/" + song + track);
    return files;
}

std::vector<std::string> BattlePictures() {
    // What every battle can show: the play field, the count-down and ratings, the HUD, its pause,
    // revive, result and loading panels with their buttons, and the player.
    // (The loading panel's two buttons are for a fetch that failed, in a web page.)
    std::vector<std::string> wanted{"arrow-*",         "fixed-arrow-*",       "note-impact-*",    "countdown-*",
                                    "rating-*",        "health-bar*",         "result-*",         "player-*",
                                    "icon-player-*",   "coin",                "slider-track",     "slider-fill",
                                    "panel-start",     "panel-pause",         "panel-out-of-health", "panel-result",
                                    "panel-loading",   "button-lane-*",       "button-primary",   "button-secondary",
                                    "button-pause",    "button-resume",       "button-restart",   "button-home",
                                    "button-next",     "button-gold",         "button-danger",    "letter-*",
                                    "button-pink",     "panel-hint",          "panel-score",      "lane-backdrop"};
    // The lanes' copies with shapes only for a player who asked for them.
    if (settings::LaneShapes()) wanted.push_back("shaped-*");
    // The week the battle sets up: the story's, or in free play the week the song belongs to.
    const Roster& roster = Roster::Current();
    const bool story = GameData::gameMode == kStoryMode;
    const auto place = roster.BattlePlace(story, GameData::weekID, GameData::songID, GameData::songName);
    std::optional<int> weekNumber = place ? std::optional<int>(place->week) : std::nullopt;
    // The player's own songs are played on the first week's stage.
    if (!story && my_songs::IsMySong(GameData::songName)) weekNumber = 0;
    const Week* week = nullptr;
    if (weekNumber)
        if (auto found = roster.Playable(*weekNumber)) week = *found;
    if (!week) return wanted;  // the set-up says what is wrong; what it draws is loaded as drawn
    // Template names are the pictures' own names or their prefixes ("opponent-busker" draws
    // "opponent-busker-sing" too; the player's icon template draws "icon-player-..."). Every
    // stage and opponent of the week is listed: which one a song shows follows the story's
    // switches as the battle sets up.
    auto add = [&wanted](const std::string& name) {
        if (!name.empty()) wanted.push_back(name + "*");
    };
    for (const auto& list : {week->backgrounds, week->players2, week->players2Icons})
        for (const std::string& name : list) add(name);
    add(week->player1);
    // The girlfriend stands on the stage of some story weeks only.
    if (story && roster::ShowsGirlfriend(*weekNumber)) add(week->girlfriend);
    if (story)
        for (std::string& name : DialoguePictures(GameData::weekID, GameData::songID)) wanted.push_back(std::move(name));
    return wanted;
}

}  // namespace bd::scenes
