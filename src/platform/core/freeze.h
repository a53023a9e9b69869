#pragma once
// The one owner of the game's freeze: scaled time (`Time::timeScale`) and the global pause of all
// audio. Whoever needs the game to stand still holds the freeze for its own reason and releases
// that reason when it is done; the game runs only when no holder remains. So a full-screen ad
// that closes while the pause panel shows, or a revive that ends while a video is on screen,
// never unfreezes the game under someone else's hold.
//
//     Freeze::Hold(FreezeHolder::Pause);     // time scale 0, audio paused
//     Freeze::Hold(FreezeHolder::Ad);
//     Freeze::Release(FreezeHolder::Ad);     // still frozen: the pause holds
//     Freeze::Release(FreezeHolder::Pause);  // time scale 1, audio runs again
//
// Holding a reason that is already held, or releasing one that is not, changes nothing. Nothing
// else in the game writes `Time::timeScale` or calls `Audio::SetPause` (only the engine demo
// shows the bare audio pause). An engine reset drops every holder.
#include <string>

namespace bd {

enum class FreezeHolder : unsigned {
    Pause,    // the battle's pause panel
    Revive,   // the out-of-health count-down and the wait for its video
    Ad,       // a full-screen ad on screen (interstitial or rewarded video)
    Loading,  // a loading panel while the next scene loads
    Tool,     // a tool scene's own freeze button (the ads test)
    Hint,     // a first-play hint waiting for the player's tap
    Away,     // the game is behind something else: its sound stops (its time runs on; a battle
              // holds Pause too, so its time stops with the panel)
};

namespace Freeze {
void Hold(FreezeHolder who);
void Release(FreezeHolder who);
bool Holds(FreezeHolder who);
// True while scaled time stands still: any holder but Away remains.
bool Frozen();
// The holders, for logs: "pause+ad", or "none".
std::string Holders();
// Engine reset: no holder remains and the game runs.
void Reset();
}  // namespace Freeze

}  // namespace bd
