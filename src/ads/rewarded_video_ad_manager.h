#pragma once
// Full-screen videos that pay the player a reward. A show answers its caller at most once, from a
// timed routine on this manager, once the video has left the screen: true when the SDK reported
// the video's reward.
#include <functional>
#include <string>

#include "platform/object.h"
#include "platform/routine.h"

namespace bd {

struct AdError;
struct AdPlacement;

// The answer of a rewarded video: true when the reward was earned. Called at most once per show,
// on the main thread; never called when no video was available.
using rewardedCallBack = std::function<void(bool val)>;

class RewardedVideoAdManager : public Behaviour {
public:
    // The live rewarded-video manager, or empty.
    static inline Ref<RewardedVideoAdManager> Instance;

    // Shows a video if one is available and answers `callBack` when it is over: true when its
    // reward was reported before it closed, false when the show failed or the video closed
    // without a reward. With no video available nothing happens and no answer comes; the result
    // says whether a video was asked for, so a caller can tell the player there is none.
    bool ShowRewardedVideoAd(rewardedCallBack callBack);

    void Awake() override;
    void Start() override;

private:
    Routine waitThenFireEvents();
    Routine waitTillRewardedAdFinished(rewardedCallBack callBack);

    void RewardedVideoAdOpenedEvent();
    void RewardedVideoAdClickedEvent(const AdPlacement&) {}
    void RewardedVideoAdClosedEvent();
    void RewardedVideoAvailabilityChangedEvent(bool) {}
    void RewardedVideoAdStartedEvent() {}
    void RewardedVideoAdEndedEvent() {}
    void RewardedVideoAdRewardedEvent(const AdPlacement&);
    void RewardedVideoAdShowFailedEvent(const AdError&);

    std::string rewardedVideoAdID = "DefaultRewardedVideo";
    bool rewardedFinished = false;  // the SDK reported the reward of the video being shown
    bool rewardedFailed = false;    // the video being shown failed to show
    bool rewardedClosed = false;    // the video being shown has left the screen
    RoutineHandle waiting_;         // the wait of the video being shown
    bool duplicate_ = false;
};

}  // namespace bd
