#pragma once
// What every full-screen ad does to the game: while it is on screen the ad holds the freeze
// (time scale 0, all audio paused) and the banner is hidden; when it leaves, the ad releases its
// hold and the banner comes back. Without a live banner manager the banner steps are skipped.
namespace bd::ads {

void FreezeForFullScreenAd();
// The game runs again only when no other holder (pause, revive, loading) remains.
void ResumeAfterFullScreenAd();

}  // namespace bd::ads
