// The managers against a recording SDK whose events the tests raise by hand.
#include "ads_fixture.h"

namespace bd::test {
namespace {

using Managers = AdsTest;

// With the flag down, the managers let five frames pass without a call or a subscription. One
// frame after it goes up, each has subscribed and made its first request, if it has one.
TEST_F(Managers, WaitForTheSdkThenSubscribeAndTakeTheirFirstAction) {
    RecordingAdSdk& sdk = InstallRecorder();
    Make<BannerAdManager>("BannerAdManager");
    Make<InterstitialAdManager>("InterstitialAdManager");
    Make<RewardedVideoAdManager>("RewardedVideoAdManager");
    Frames(5);
    EXPECT_TRUE(sdk.calls.empty()) << "nothing is asked of the SDK before it has been started";
    // One event per manager stands for all its subscriptions, here and after the flag is raised.
    EXPECT_EQ(sdk.events.bannerAdLoaded.Count(), 0u);
    EXPECT_EQ(sdk.events.interstitialAdClosed.Count(), 0u);
    EXPECT_EQ(sdk.events.rewardedVideoAdRewarded.Count(), 0u);

    SdkInitializer::sdkInitDone = true;
    Frames(1);
    // The banner is loaded and displayed at once; the interstitial loaded; the video does nothing.
    // (The interstitial manager's wait began at its activation, before the others' first frame.)
    EXPECT_EQ(sdk.calls, (std::vector<std::string>{"LoadInterstitial", "LoadBanner top DefaultBanner", "DisplayBanner"}));
    EXPECT_EQ(sdk.events.bannerAdLeftApplication.Count(), 1u);
    EXPECT_EQ(sdk.events.interstitialAdClosed.Count(), 1u);
    EXPECT_EQ(sdk.events.rewardedVideoAdShowFailed.Count(), 1u);
}

// ShowInterstitial asks whether an ad is ready, shows it if so, and requests a load either way.
// The recorder's answer is false until the test sets it, and recording a show does not use the ad
// up.
TEST_F(Managers, ShowInterstitialShowsOnlyWhenReadyAndAlwaysRequestsTheNextLoad) {
    RecordingAdSdk& sdk = InstallRecorder();
    SdkInitializer::sdkInitDone = true;
    auto& manager = Make<InterstitialAdManager>("InterstitialAdManager");
    Frames(1);
    // The manager's start has already requested a load. Clearing it leaves only the calls that
    // ShowInterstitial makes.
    sdk.calls.clear();

    manager.ShowInterstitial();  // none ready: the caller goes on at once
    EXPECT_EQ(sdk.calls, (std::vector<std::string>{"LoadInterstitial"}));
    EXPECT_EQ(Time::timeScale, 1.0f);

    sdk.calls.clear();
    sdk.interstitialReady = true;
    manager.ShowInterstitial();
    // The order counts: the show is requested first, then the load that replaces the ad.
    EXPECT_EQ(sdk.calls, (std::vector<std::string>{"ShowInterstitial DefaultInterstitial", "LoadInterstitial"}));
}

// The recorder raises nothing by itself, so the state can be checked between the freezing event
// and the closing one. Both kinds of ad must hide the banner, stop time and pause the audio, and
// then undo all three.
TEST_F(Managers, FullScreenAdsFreezeTheGameHideTheBannerAndBringEverythingBack) {
    RecordingAdSdk& sdk = InstallRecorder();
    SdkInitializer::sdkInitDone = true;
    Make<BannerAdManager>("BannerAdManager");
    Make<InterstitialAdManager>("InterstitialAdManager");
    Make<RewardedVideoAdManager>("RewardedVideoAdManager");
    Frames(2);

    // Holds references to the recorder's own events, so raising them here reaches the managers'
    // handlers.
    struct Case {
        const char* name;
        AdEvent<>& freeze;
        AdEvent<>& close;
    };
    for (const Case& c : {Case{"interstitial", sdk.events.interstitialAdShowSucceeded, sdk.events.interstitialAdClosed},
                          Case{"rewarded video", sdk.events.rewardedVideoAdOpened, sdk.events.rewardedVideoAdClosed}}) {
        SCOPED_TRACE(c.name);
        sdk.calls.clear();
        c.freeze.Raise();
        EXPECT_EQ(sdk.calls, (std::vector<std::string>{"HideBanner"}));
        EXPECT_EQ(Time::timeScale, 0.0f);
        EXPECT_TRUE(Audio::Paused());
        c.close.Raise();
        // The calls were not cleared after the freeze, so the earlier HideBanner is still first in
        // the list.
        EXPECT_EQ(sdk.calls, (std::vector<std::string>{"HideBanner", "DisplayBanner"}));
        EXPECT_EQ(Time::timeScale, 1.0f);
        EXPECT_FALSE(Audio::Paused());
    }
    // The interstitial's opened event is not what freezes the game.
    sdk.events.interstitialAdOpened.Raise();
    EXPECT_EQ(Time::timeScale, 1.0f);
}

// No BannerAdManager is made, so the handlers find no instance to call. They must still freeze and
// resume the game, and the empty call list at the end shows that they do not go to the SDK
// directly for the banner.
TEST_F(Managers, FullScreenHandlersWithoutABannerManagerSkipTheBanner) {
    RecordingAdSdk& sdk = InstallRecorder();
    SdkInitializer::sdkInitDone = true;
    Make<InterstitialAdManager>("InterstitialAdManager");
    Make<RewardedVideoAdManager>("RewardedVideoAdManager");
    Frames(2);
    sdk.calls.clear();
    sdk.events.interstitialAdShowSucceeded.Raise();
    EXPECT_EQ(Time::timeScale, 0.0f);
    sdk.events.interstitialAdClosed.Raise();
    sdk.events.rewardedVideoAdOpened.Raise();
    EXPECT_TRUE(Audio::Paused());
    sdk.events.rewardedVideoAdClosed.Raise();
    EXPECT_EQ(Time::timeScale, 1.0f);
    EXPECT_FALSE(Audio::Paused());
    EXPECT_TRUE(sdk.calls.empty());
}

// Each activation starts a new wait for the flag, and a completed wait subscribes. Hiding the
// object ends a pending wait but leaves finished subscriptions in place, so the count is 1 after
// the first round and 2 after the second.
TEST_F(Managers, InterstitialManagerSubscribesAgainOnEveryActivation) {
    RecordingAdSdk& sdk = InstallRecorder();
    Make<BannerAdManager>("BannerAdManager");
    auto& manager = Make<InterstitialAdManager>("InterstitialAdManager");
    // Hidden while it still waits for the SDK: that wait ends with the hiding.
    Frames(1);
    manager.gameObject().SetActive(false);
    manager.gameObject().SetActive(true);
    SdkInitializer::sdkInitDone = true;
    Frames(1);
    // Had the first wait lived on beside the second, this count would be 2.
    EXPECT_EQ(sdk.events.interstitialAdShowSucceeded.Count(), 1u);

    manager.gameObject().SetActive(false);
    manager.gameObject().SetActive(true);
    // Cleared after the reactivation and before the frame, so the load seen next comes from the
    // new wait.
    sdk.calls.clear();
    Frames(1);
    EXPECT_EQ(sdk.calls, (std::vector<std::string>{"LoadInterstitial"}));
    EXPECT_EQ(sdk.events.interstitialAdShowSucceeded.Count(), 2u);
    EXPECT_EQ(sdk.events.interstitialAdClosed.Count(), 2u);

    // Each handler runs twice; the end state is the same as once.
    sdk.calls.clear();
    sdk.events.interstitialAdShowSucceeded.Raise();
    EXPECT_EQ(sdk.calls, (std::vector<std::string>{"HideBanner", "HideBanner"}));
    EXPECT_EQ(Time::timeScale, 0.0f);
    EXPECT_TRUE(Audio::Paused());
    sdk.events.interstitialAdClosed.Raise();
    EXPECT_EQ(Time::timeScale, 1.0f);
    EXPECT_FALSE(Audio::Paused());
    // Only the last call is compared: whatever the doubled handlers did before it, the banner ends
    // up displayed.
    EXPECT_EQ(sdk.calls.back(), "DisplayBanner");
}

// The subscriptions are tied to the manager's object and go with it. Without that, an event raised
// later would run a handler on a destroyed component.
TEST_F(Managers, AManagerWhoseObjectIsGoneHearsNoMoreEvents) {
    RecordingAdSdk& sdk = InstallRecorder();
    SdkInitializer::sdkInitDone = true;
    auto& manager = Make<InterstitialAdManager>("InterstitialAdManager");
    Frames(1);
    ASSERT_EQ(sdk.events.interstitialAdShowSucceeded.Count(), 1u);
    Destroy(manager.Owner());
    // The frame lets the destruction run its course before the subscriptions are counted.
    Frames(1);
    EXPECT_EQ(sdk.events.interstitialAdShowSucceeded.Count(), 0u);
    sdk.events.interstitialAdShowSucceeded.Raise();
    EXPECT_EQ(Time::timeScale, 1.0f);
}

// One instance per class: a second one destroys its own object while the first lives, and takes
// over once the first one's object is gone.
template <class T>
class SingleInstance : public AdsTest {};
using ManagerKinds = ::testing::Types<BannerAdManager, InterstitialAdManager, RewardedVideoAdManager>;
// Runs the test below once for each of the three manager classes, each of which has its own static
// Instance.
TYPED_TEST_SUITE(SingleInstance, ManagerKinds);

TYPED_TEST(SingleInstance, SecondInstanceDestroysItselfUntilTheFirstIsGone) {
    // The base class of a typed test depends on the type parameter, so fixture members need
    // this->, and Make needs the template keyword to parse.
    RecordingAdSdk& sdk = this->InstallRecorder();
    SdkInitializer::sdkInitDone = true;
    TypeParam& first = this->template Make<TypeParam>("First");
    EXPECT_EQ(TypeParam::Instance.Get(), &first);
    // The returned reference is dropped on purpose: this object is destroyed within the next
    // frames.
    this->template Make<TypeParam>("Second");
    this->Frames(2);
    EXPECT_EQ(TypeParam::Instance.Get(), &first);
    EXPECT_EQ(Engine::Get().Find("Second"), nullptr);
    // The duplicate never subscribed: one subscription for the live manager.
    EXPECT_EQ(sdk.events.rewardedVideoAdOpened.Count() + sdk.events.interstitialAdReady.Count() +
                  sdk.events.bannerAdLoaded.Count(),
              1u);

    Destroy(first.Owner());
    this->Frames(1);
    // The test does not clear Instance itself; it reads as empty once its object is gone, which is
    // what lets the third one stay.
    EXPECT_FALSE(TypeParam::Instance);
    TypeParam& third = this->template Make<TypeParam>("Third");
    this->Frames(1);
    EXPECT_EQ(TypeParam::Instance.Get(), &third);
    EXPECT_NE(Engine::Get().Find("Third"), nullptr);
}

}  // namespace
}  // namespace bd::test
