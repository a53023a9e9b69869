#pragma once
// A scene for checking the ads by eye and by script: the SDK starter, the three ad managers, a
// clock that runs on scaled time (so a freeze shows), the last SDK events, and one button per ad
// operation. `beatduel --ads-demo [--headless] [--ads MODE]` runs it.
#include <string>

namespace bd::scenes {

inline constexpr const char* kAdsTestScene = "AdsTest";

struct AdsTestReport {
    int interstitialsShown = 0;   // show-succeeded events
    int videosAnsweredTrue = 0;
    int videosAnsweredFalse = 0;
    int bannersLoaded = 0;
    std::string Summary() const;  // also says the time scale and the audio pause at that moment
};

// Registers the scene; the report fills in as it runs.
void RegisterAdsTestScene(AdsTestReport& report);

// What a headless run does without a script of its own: an interstitial, a rewarded video, a
// freeze with a video shown over it, the banner hidden and shown, then quit (times in seconds).
const char* AdsTestDefaultScript();

}  // namespace bd::scenes
