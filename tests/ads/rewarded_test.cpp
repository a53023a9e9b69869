// Rewarded videos and full-screen ads end to end: the managers on the simulated SDK.
#include "ads_fixture.h"

namespace bd::test {
namespace {

using FullScreen = AdsTest;

// Keeps the answers in the order they come, so no answer, one answer and a repeated answer can be
// told apart. The callback captures this, so the object must stay in place for as long as a video
// may still answer.
struct Answers {
    std::vector<bool> got;
    rewardedCallBack Callback() {
        return [this](bool v) { got.push_back(v); };
    }
};

// Compares the whole list of answers, so a second answer fails the test just as a wrong one does.
TEST_F(FullScreen, EachModeAnswersARewardedVideoAtMostOnce) {
    struct Case {
        AdMode mode;
        std::vector<bool> answers;
    };
    // No video available (nofill): no answer at all. A failed show or a skipped video: false.
    for (const Case& c : {Case{AdMode::Fill, {true}}, Case{AdMode::NoFill, {}}, Case{AdMode::Fail, {false}},
                          Case{AdMode::Skip, {false}}}) {
        SCOPED_TRACE(std::string(AdModeName(c.mode)));
        Engine::Get().Reset();
        Simulator(c.mode);
        StartAds();
        Answers answers;
        RewardedVideoAdManager::Instance->ShowRewardedVideoAd(answers.Callback());
        // Outlasts a full video, whose count-down starts at 5, and leaves time for an unwanted
        // second answer. With NoFill, the wait is what shows that no answer comes.
        RunFor(8);
        EXPECT_EQ(answers.got, c.answers);
        EXPECT_EQ(Time::timeScale, 1.0f);
        EXPECT_FALSE(Audio::Paused());
    }
}

// The simulator raises the reward before it closes the video. The manager therefore has to
// remember the reward and give its answer at the close, when the game is running again.
TEST_F(FullScreen, TheAnswerComesOnceTheVideoHasLeftTheScreen) {
    SimulatedAdSdk& sim = Simulator(AdMode::Fill);
    StartAds();
    Answers answers;
    RewardedVideoAdManager::Instance->ShowRewardedVideoAd(answers.Callback());
    // The time limit is measured on the unscaled clock, so this wait also ends while the ad has
    // the game frozen.
    ASSERT_TRUE(RunUntil([&] { return sim.CountDownText() == "Reward earned"; }, 6));
    Frames(2);
    EXPECT_TRUE(answers.got.empty()) << "the reward is reported while the video is still on screen";
    EXPECT_EQ(Time::timeScale, 0.0f);
    ASSERT_TRUE(RunUntil([&] { return !answers.got.empty(); }, 1));
    EXPECT_FALSE(sim.FullScreenShowing());
    EXPECT_EQ(Time::timeScale, 1.0f);
}

// A reward remembered from the first video must not pay for the second.
TEST_F(FullScreen, ASecondVideoPaysOnlyOnItsOwnReward) {
    SimulatedAdSdk& sim = Simulator(AdMode::Fill);
    StartAds();
    Answers first, second;
    RewardedVideoAdManager::Instance->ShowRewardedVideoAd(first.Callback());
    ASSERT_TRUE(RunUntil([&] { return !first.got.empty(); }, 7));
    ASSERT_TRUE(sim.IsRewardedVideoAvailable());

    RewardedVideoAdManager::Instance->ShowRewardedVideoAd(second.Callback());
    // Four seconds in, the count-down from 5 is still running, so an answer here could only come
    // from leftover state.
    RunFor(4);
    EXPECT_TRUE(second.got.empty()) << "paid before its own reward";
    ASSERT_TRUE(RunUntil([&] { return !second.got.empty(); }, 3));
    EXPECT_EQ(second.got, std::vector<bool>{true});
    EXPECT_EQ(first.got, std::vector<bool>{true}) << "the first answer came once";
}

// The game is already frozen when the ad opens. Closing sets the time scale to 1 and resumes the
// audio; it does not return to the state found at the opening, which was 0 and paused.
TEST_F(FullScreen, AVideoOverAFrozenGameLeavesItRunningWhenItCloses) {
    for (AdMode mode : {AdMode::Fill, AdMode::Skip}) {  // with and without the reward
        SCOPED_TRACE(std::string(AdModeName(mode)));
        Engine::Get().Reset();
        SimulatedAdSdk& sim = Simulator(mode);
        StartAds();
        // Frozen the way the revive count-down freezes the battle.
        Time::timeScale = 0;
        Audio::SetPause(true);
        RewardedVideoAdManager::Instance->ShowRewardedVideoAd([](bool) {});
        ASSERT_TRUE(RunUntil([&] { return sim.FullScreenShowing(); }, 1));
        ASSERT_TRUE(RunUntil([&] { return !sim.FullScreenShowing(); }, 7));
        // The simulator raises its events on frames, not inside calls, so the closing gets one
        // more frame to reach the manager.
        Frames(1);
        EXPECT_EQ(Time::timeScale, 1.0f);
        EXPECT_FALSE(Audio::Paused());
        const double before = Time::time;
        Frames(10);
        EXPECT_GT(Time::time, before) << "scaled time runs again";
    }
}

// The closing handler displays the banner without regard to who hid it. Here the banner was hidden
// before the ad opened, and it is still visible afterwards.
TEST_F(FullScreen, AnAdClosingAfterTheBannerWasHiddenShowsItAgain) {
    SimulatedAdSdk& sim = Simulator(AdMode::Fill);
    StartAds();
    RunFor(1.2);  // banner loaded, interstitial ready
    ASSERT_TRUE(sim.BannerVisible());
    for (int kind = 0; kind < 2; ++kind) {
        SCOPED_TRACE(kind == 0 ? "interstitial" : "rewarded video");
        BannerAdManager::Instance->HideBannerAd();  // as the battle's end does
        ASSERT_FALSE(sim.BannerVisible());
        if (kind == 0) InterstitialAdManager::Instance->ShowInterstitial();
        else RewardedVideoAdManager::Instance->ShowRewardedVideoAd([](bool) {});
        // The ad covers the screen as soon as the call returns, but its events come on the next
        // frame. That is why the frozen time is checked only after a frame.
        ASSERT_TRUE(sim.FullScreenShowing());
        Frames(1);
        EXPECT_EQ(Time::timeScale, 0.0f);
        ASSERT_TRUE(RunUntil([&] { return !sim.FullScreenShowing(); }, 7));
        Frames(1);
        EXPECT_TRUE(sim.BannerVisible());
        // ShowInterstitial requested this load when it showed the ad.
        RunFor(1.1);  // the next interstitial is ready
    }
}

// With nothing ready, the call shows nothing and leaves time running, but still requests a load.
// The second call, 1.1 seconds later, finds an ad and shows it.
TEST_F(FullScreen, ShowInterstitialWithNoneReadyGoesOnAtOnceAndTheLoadArrives) {
    SimulatedAdSdk& sim = Simulator(AdMode::Fill);
    StartAds();
    ASSERT_FALSE(sim.IsInterstitialReady()) << "the managers' first load is still under way";
    InterstitialAdManager::Instance->ShowInterstitial();
    EXPECT_FALSE(sim.FullScreenShowing());
    Frames(1);
    EXPECT_EQ(Time::timeScale, 1.0f);
    RunFor(1.1);
    EXPECT_TRUE(sim.IsInterstitialReady());
    InterstitialAdManager::Instance->ShowInterstitial();
    EXPECT_TRUE(sim.FullScreenShowing());
}

}  // namespace
}  // namespace bd::test
