#pragma once
// The run state: process-wide values that the menu fills before it loads the battle scene and
// that the battle reads and updates. One set for the whole process, read and assigned directly.
// Text values start empty, integers at 0, the flag false; Reset() puts them all back so.
//
// GameData is also the behaviour of the object that carries it: on creation it marks that object
// to survive scene changes, and does nothing else. A second such object is harmless.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/object.h"

namespace bd {

// Game modes and difficulty names, as GameData holds them.
inline constexpr std::string_view kStoryMode = "StoryMode";
inline constexpr std::string_view kFreePlay = "FreePlay";
inline constexpr std::string_view kEasy = "easy";
inline constexpr std::string_view kNormal = "normal";
inline constexpr std::string_view kHard = "hard";

class GameData : public Behaviour {
public:
    void Awake() override;

    // Every value back to what a new process starts with (a test, before its run).
    static void Reset();

    static inline std::string gameMode;        // "StoryMode" or "FreePlay"
    static inline std::string gameDiffucltie;  // "easy", "normal" or "hard" (story battles)
    static inline std::string player2;         // not used by the game
    static inline std::string songName;        // the free-play song chosen in the menu
    static inline std::int32_t weekID = 0;     // the story week shown, then played
    static inline std::int32_t songID = 0;     // position of the song in the story week
    static inline std::int32_t backgroundID = 0;  // which of the week's stages to build
    static inline std::int32_t player2ID = 0;     // which of the week's opponents to build
    static inline bool AdsWatched = false;     // the week was started through the play-once video
    static inline std::int32_t sick = 0;       // rating counters of this battle
    static inline std::int32_t good = 0;
    static inline std::int32_t combo = 0;
    static inline std::int32_t bad = 0;
    static inline std::int32_t miss = 0;       // arrows that left their fixed arrow unhit
    static inline std::int32_t score = 0;      // the battle's result score
    static inline std::int32_t weekScore = 0;  // running total of the story week's results
    // The coins this battle paid: zeroed at its start, set by the result to its reward and raised
    // by the four-times claim. Read by the battle report; the balance itself lives in the store.
    static inline std::int32_t coins = 0;
    // Why the last battle could not be played (its set-up failed); empty otherwise. The menu the
    // battle goes back to can show it.
    static inline std::string battleError;
};

}  // namespace bd
