#pragma once
// The roster: every fact about the game's weeks and sounds, in one place. The week records are
// read once (again only when the resource roots change) and shared by the battle, the menus, the
// sound registry, the command line and the content generator.
//
// The one error rule: records are "Weeks/week0", "Weeks/week1", ... up to the first number that
// has no record. A record that is there but cannot be read (or whose lists do not fit together)
// is reported by name once, when the roster is read, and its week cannot be played; every other
// week plays, keeps its place and keeps its tracks in the sound registry.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/week.h"
#include "platform/result.h"

namespace bd {

namespace roster {

// The three songs the battle names for free play; position i is the week it comes from (its
// first song). Every other song of a week plays in free play too (`Roster::FreePlaySong`).
inline constexpr std::array<std::string_view, 3> kFreePlaySongs = {"tutorial", "no-time", "rusher"};
// The coin price of each week, by week number (the menu's `weekCoinsWorth`).
inline constexpr std::array<std::int32_t, 9> kWeekCoinsWorth = {0,     3000,  6000,  10000, 15000,
                                                                21000, 28000, 36000, 45000};
// The short sounds of the sound registry, and the menu music.
inline constexpr std::array<std::string_view, 7> kEffectNames = {"Intro1",       "Intro2",      "Intro3",    "IntroGo",
                                                                 "Confirm-Menu", "Cancel-Menu", "Pixel-Text"};
inline constexpr std::string_view kMenuMusic = "Splash-Intro";
// The effects the panels' buttons play: they sound through a freeze (the pause panel's own
// click, its buttons while a full-screen ad holds, a week's start under the loading panel).
inline constexpr std::array<std::string_view, 2> kPanelSounds = {"Confirm-Menu", "Cancel-Menu"};
// The settings page's calibration metronome: one click every kMetronomePeriodMs from
// kMetronomeFirstMs, kMetronomeClicks of them (every fourth accented), then a short silence.
inline constexpr std::string_view kMetronome = "Metronome";
inline constexpr int kMetronomeFirstMs = 1000;
inline constexpr int kMetronomePeriodMs = 600;
inline constexpr int kMetronomeClicks = 28;
inline constexpr float kMenuMusicVolume = 0.8f;

// Story weeks that place the girlfriend: week 2 and weeks 6 on.
constexpr bool ShowsGirlfriend(int week) { return week == 2 || week > 5; }
// The week position of one of the three free-play songs (its week's first); none for any other.
// Free play plays every song of every week: `Roster::FreePlaySong` is where it is played from.
std::optional<int> FreePlayWeek(std::string_view song);
// The record name of week `n` ("week3"), loaded from "Weeks/" + that name.
std::string RecordName(int n);

}  // namespace roster

// One week of the roster.
struct RosterWeek {
    int number = 0;
    std::string recordName;          // "week3"
    Result<Week> week{Error()};      // the record, or why it cannot be read (lines naming it)
    bool Playable() const { return week.ok(); }
};

class Roster {
public:
    // Reads every week record under the current resource roots, logging each broken record.
    static Roster Load();
    // The roster of the current resource roots: read on first use, again after the roots change.
    static const Roster& Current();

    const std::vector<RosterWeek>& Weeks() const { return weeks_; }
    int Count() const { return static_cast<int>(weeks_.size()); }
    // Week `n`, or an error naming why it cannot be played (no such record, or a broken one).
    Result<const Week*> Playable(int n) const;
    // The record names in week order (the menu's `weeksNames`).
    std::vector<std::string> WeeksNames() const;
    // Every song of every playable week, in week order.
    std::vector<std::string> Songs() const;
    // Where a song is: the first playable week that lists it, and its position there.
    struct SongPlace {
        int week = 0;
        int position = 0;
    };
    std::optional<SongPlace> FindSong(std::string_view song) const;
    // Where a free-play battle of `song` is played from: each of the three free-play songs from
    // its week's first place, any other song from where `FindSong` finds it; none for a song in
    // no playable week. The free-play list, the battle's set-up and the command line ask this.
    std::optional<SongPlace> FreePlaySong(std::string_view song) const;
    // Where the battle of a run state plays, as its set-up and its scene's preparation both read
    // it: the story's week and song number, or in free play where `FreePlaySong` plays the song
    // from; none for a free-play song in no playable week.
    std::optional<SongPlace> BattlePlace(bool story, int week, int song, std::string_view songName) const;
    // The name of the song at a place; none when its week cannot be played or has no such song.
    std::optional<std::string> SongAt(SongPlace place) const;

private:
    std::vector<RosterWeek> weeks_;
};

}  // namespace bd
