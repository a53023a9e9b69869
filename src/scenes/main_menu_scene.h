#pragma once
// The menu scene "MainMenu", laid out as its author would: the main page (play, story mode, free
// play), the story-mode page (a title entry and a track list per week, the difficulties, start,
// unlock and play-once buttons), the out-of-coins panel, the free-play page with its scrolling
// list of every song, the coin balance, the loading panel and the scene's ad managers, all bound
// to the menu controller `Loader`.
namespace bd::scenes {

inline constexpr const char* kMenuScene = "MainMenu";

// The names scripts and tests click.
inline constexpr const char* kPlayButton = "PlayButton";
inline constexpr const char* kStoryModeButton = "StoryModeButton";
inline constexpr const char* kFreePlayButton = "FreePlayButton";
inline constexpr const char* kStoryBackButton = "StoryBackButton";
inline constexpr const char* kFreePlayBackButton = "FreePlayBackButton";
inline constexpr const char* kImportButton = "ImportButton";  // the free-play page's Import (where files can be picked)
inline constexpr const char* kNextWeekButton = "NextWeekButton";
inline constexpr const char* kPreviousWeekButton = "PreviousWeekButton";
inline constexpr const char* kRightDifficultyButton = "RightDifficultyButton";
inline constexpr const char* kLeftDifficultyButton = "LeftDifficultyButton";
inline constexpr const char* kStartWeekButton = "StartWeekButton";
inline constexpr const char* kUnlockButton = "UnlockButton";
inline constexpr const char* kWatchAdButton = "WatchAdButton";
inline constexpr const char* kOutOfCoinsWatchButton = "OutOfCoinsWatchButton";
inline constexpr const char* kOutOfCoinsCloseButton = "OutOfCoinsCloseButton";
inline constexpr const char* kOutOfCoinsPanel = "OutOfCoinsPanel";
inline constexpr const char* kFreePlayList = "FreePlayList";
inline constexpr const char* kMessagePanel = "MessagePanel";
inline constexpr const char* kMessageCloseButton = "MessageCloseButton";

void RegisterMainMenuScene();

}  // namespace bd::scenes
