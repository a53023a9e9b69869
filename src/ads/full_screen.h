#pragma once
// What every full-screen ad does to the game: while it is on screen the game is frozen (time
// scale 0, all audio paused) and the banner is hidden; when it leaves, the game runs again and
// the banner comes back. Without a live banner manager the banner steps are skipped.
namespace bd::ads {

void FreezeForFullScreenAd();
// Always back to time scale 1, whatever it was before the ad.
void ResumeAfterFullScreenAd();

}  // namespace bd::ads
