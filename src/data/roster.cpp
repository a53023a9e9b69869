/*
 * Builds the list of story weeks by probing for numbered records, then answers lookups of weeks
 * and songs over that list. Load makes the list, and Current holds one shared copy until the
 * version of the resource roots changes. A broken week keeps its slot with its error in place of
 * its data, so a week's number is also its index. The lookups by song therefore skip broken weeks,
 * and SongAt goes through Playable before it reads a song list.
 */
#include "data/roster.h"

#include "platform/log.h"
#include "platform/resources.h"

namespace bd {

namespace roster {

// The index in the array is the answer: "no-time" stands second, so it gives week 1.
std::optional<int> FreePlayWeek(std::string_view song) {
    for (size_t i = 0; i < kFreePlaySongs.size(); ++i)
        if (kFreePlaySongs[i] == song) return static_cast<int>(i);
    return std::nullopt;
}

std::string RecordName(int n) { return "week" + std::to_string(n); }

}  // namespace roster

Roster Roster::Load() {
    Roster r;
    for (int n = 0;; ++n) {
        RosterWeek entry;
        entry.number = n;
        entry.recordName = roster::RecordName(n);
        // Probing before loading tells the end of the list from a broken record: only an absent
        // one stops the loop.
        if (!Resources::Find("Weeks/" + entry.recordName)) break;
        entry.week = LoadWeek(entry.recordName);
        if (!entry.week) {
            for (const std::string& e : entry.week.error().lines) Log::Error("week roster: " + e);
            Log::Error("week roster: week " + std::to_string(n) + " cannot be played; the other weeks can");
        }
        // Pushed even when broken, since Playable uses the week number as an index; leaving out
        // week 2 would make week 3 answer for it.
        r.weeks_.push_back(std::move(entry));
    }
    if (r.weeks_.empty()) Log::Warn("week roster: no week records found");
    return r;
}

const Roster& Roster::Current() {
    static std::optional<Roster> current;
    static std::uint64_t readFor = 0;
    // A reload assigns over the same object, so week pointers got from Playable must not be kept
    // across a change of roots.
    if (!current || readFor != Resources::RootsVersion()) {
        readFor = Resources::RootsVersion();
        current = Load();
    }
    return *current;
}

Result<const Week*> Roster::Playable(int n) const {
    if (n < 0 || n >= Count()) return Error("Weeks/" + roster::RecordName(n) + ": no such resource");
    const RosterWeek& w = weeks_[static_cast<size_t>(n)];
    if (!w.Playable()) return w.week.error();
    return &*w.week;
}

std::vector<std::string> Roster::WeeksNames() const {
    std::vector<std::string> names;
    for (const RosterWeek& w : weeks_) names.push_back(w.recordName);
    return names;
}

std::optional<Roster::SongPlace> Roster::FindSong(std::string_view song) const {
    for (const RosterWeek& w : weeks_) {
        if (!w.week) continue;
        const auto& songs = w.week->songs;
        for (size_t i = 0; i < songs.size(); ++i)
            if (songs[i] == song) return SongPlace{w.number, static_cast<int>(i)};
    }
    return std::nullopt;
}

std::optional<Roster::SongPlace> Roster::FreePlaySong(std::string_view song) const {
    if (const std::optional<int> week = roster::FreePlayWeek(song)) return SongPlace{*week, 0};
    return FindSong(song);
}

std::optional<Roster::SongPlace> Roster::BattlePlace(bool story, int week, int song, std::string_view songName) const {
    // The story's numbers pass through unchecked; SongAt is where a place outside the roster turns
    // into none.
    if (story) return SongPlace{week, song};
    return FreePlaySong(songName);
}

std::optional<std::string> Roster::SongAt(SongPlace place) const {
    const auto week = Playable(place.week);
    if (!week || place.position < 0 || static_cast<size_t>(place.position) >= (*week)->songs.size()) return std::nullopt;
    return (*week)->songs[static_cast<size_t>(place.position)];
}

std::vector<std::string> Roster::Songs() const {
    std::vector<std::string> songs;
    for (const RosterWeek& w : weeks_)
        if (w.week) songs.insert(songs.end(), w.week->songs.begin(), w.week->songs.end());
    return songs;
}

}  // namespace bd
