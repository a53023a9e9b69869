// The simulated mediation SDK on its own: what each mode raises, in which order and when.
#include "ads_fixture.h"
#include "platform/widgets.h"

namespace bd::test {
namespace {

// Writes down every event the SDK raises.
struct EventLog {
    std::vector<std::string> lines;
    // The subscriptions capture this, so the log must not be moved and must outlive any event
    // raised while owner exists.
    explicit EventLog(AdSdk& sdk, const Object& owner) {
        AdEvents& e = sdk.events;
        On(e.bannerAdLoaded, owner, "banner loaded");
        On(e.bannerAdLoadFailed, owner, "banner load failed");
        On(e.bannerAdClicked, owner, "banner clicked");
        On(e.bannerAdLeftApplication, owner, "banner left application");
        On(e.interstitialAdReady, owner, "interstitial ready");
        On(e.interstitialAdLoadFailed, owner, "interstitial load failed");
        On(e.interstitialAdShowSucceeded, owner, "interstitial show succeeded");
        On(e.interstitialAdShowFailed, owner, "interstitial show failed");
        On(e.interstitialAdClicked, owner, "interstitial clicked");
        On(e.interstitialAdOpened, owner, "interstitial opened");
        On(e.interstitialAdClosed, owner, "interstitial closed");
        On(e.rewardedVideoAdOpened, owner, "video opened");
        On(e.rewardedVideoAdClosed, owner, "video closed");
        // This event and the reward below carry a value worth checking, so they write it into
        // their line; the others go through On, which records only a name.
        e.rewardedVideoAvailabilityChanged.Subscribe(
            owner, [this](bool a) { lines.push_back(std::string("video available ") + (a ? "true" : "false")); });
        On(e.rewardedVideoAdStarted, owner, "video started");
        On(e.rewardedVideoAdEnded, owner, "video ended");
        e.rewardedVideoAdRewarded.Subscribe(
            owner, [this](const AdPlacement& p) { lines.push_back("video rewarded " + p.placementName); });
        On(e.rewardedVideoAdShowFailed, owner, "video show failed");
    }
    template <class... A>
    void On(AdEvent<A...>& ev, const Object& owner, std::string what) {
        // Accepts whatever arguments the event has and ignores them. The name is captured by copy
        // because the parameter is gone when the event fires.
        ev.Subscribe(owner, [this, what](const A&...) { lines.push_back(what); });
    }
    // Returns the lines and leaves the list empty, so each call covers only what was raised since
    // the one before.
    std::vector<std::string> Take() { return std::exchange(lines, {}); }
};

using SimulatedSdk = AdsTest;

const std::vector<AdUnit> kAllUnits{AdUnit::RewardedVideo, AdUnit::Interstitial, AdUnit::Banner};

// Each mode goes through three phases: start and loading, an interstitial, then a rewarded video.
// The log is emptied after each, so every list must match in full and in order, and an extra event
// fails the test too.
TEST_F(SimulatedSdk, EachModeRaisesItsEventsInOrder) {
    struct Case {
        AdMode mode;
        std::vector<std::string> start, interstitial, video;
    };
    // NoFill and Fail part at loading: with NoFill the loads fail already, while with Fail they
    // succeed and only the shows fail. Skip differs from Fill only in the video, which closes
    // without the rewarded and ended events.
    const std::vector<Case> cases{
        {AdMode::Fill,
         {"video available true", "banner loaded", "interstitial ready"},
         {"interstitial opened", "interstitial show succeeded", "interstitial closed"},
         {"video available false", "video opened", "video started", "video rewarded DefaultRewardedVideo",
          "video ended", "video closed", "video available true"}},
        {AdMode::NoFill, {"video available false", "banner load failed", "interstitial load failed"},
         {"interstitial show failed"}, {"video show failed"}},
        {AdMode::Fail, {"video available true", "banner loaded", "interstitial ready"}, {"interstitial show failed"},
         {"video show failed"}},
        {AdMode::Skip,
         {"video available true", "banner loaded", "interstitial ready"},
         {"interstitial opened", "interstitial show succeeded", "interstitial closed"},
         {"video available false", "video opened", "video started", "video closed", "video available true"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(AdModeName(c.mode)));
        Engine::Get().Reset();
        SimulatedAdSdk& sim = Simulator(c.mode);
        GameObject& owner = GameObject::Create("Listener");
        EventLog log(sim, owner);
        sim.Init("key", kAllUnits);
        sim.LoadBanner(BannerSize::Smart, BannerPosition::Top, "DefaultBanner");
        sim.LoadInterstitial();
        RunFor(1.2);
        EXPECT_EQ(log.Take(), c.start);
        // Shows are asked for whether or not the SDK says one is there, to see what it answers.
        sim.ShowInterstitial("DefaultInterstitial");
        // Longer than the interstitial's count-down from 3, so the headless ad has closed itself
        // by the time the log is read. The video below gets 6 seconds for its count-down from 5.
        RunFor(4);
        EXPECT_EQ(log.Take(), c.interstitial);
        sim.ShowRewardedVideo("DefaultRewardedVideo");
        RunFor(6);
        EXPECT_EQ(log.Take(), c.video);
        EXPECT_FALSE(sim.FullScreenShowing());
        EXPECT_EQ(Engine::Get().Find("AdCard"), nullptr);
    }
}

// Showing changes the simulator's state inside the call, but the listeners hear of it on the next
// frame. Callers can therefore finish their own work before a handler runs.
TEST_F(SimulatedSdk, EventsArriveOnLaterFramesNeverInsideTheCall) {
    SimulatedAdSdk& sim = Simulator(AdMode::Fill);
    GameObject& owner = GameObject::Create("Listener");
    EventLog log(sim, owner);
    sim.Init("key", kAllUnits);
    Frames(3);
    // Throws away the events of the start, so that only those of the show remain.
    log.Take();
    sim.ShowRewardedVideo("DefaultRewardedVideo");
    EXPECT_TRUE(log.lines.empty());
    EXPECT_TRUE(sim.FullScreenShowing());
    Frames(1);
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"video available false", "video opened", "video started"}));
}

// Headless, a shown ad runs on real time and closes itself: a frozen game does not hold it.
TEST_F(SimulatedSdk, HeadlessAdsCountDownOnRealTimeAndCloseThemselves) {
    SimulatedAdSdk& sim = Simulator(AdMode::Fill);
    sim.Init("key", kAllUnits);
    Frames(2);
    // Stops scaled time before the video is shown; the count-down below has to go on all the same.
    Time::timeScale = 0;
    sim.ShowRewardedVideo("DefaultRewardedVideo");
    Frames(2);
    // The text rounds the remaining seconds up. Two frames in, slightly less than 5 are left and
    // it reads 5; two seconds later slightly less than 3 are left and it reads 3.
    EXPECT_EQ(sim.CountDownText(), "Reward in 5");
    RunFor(2);
    EXPECT_EQ(sim.CountDownText(), "Reward in 3");
    // About 5.1 seconds in, the reward is earned but the ad is still up. Half a second later, at
    // about 5.6, it has closed itself.
    RunFor(3.1);
    EXPECT_EQ(sim.CountDownText(), "Reward earned");
    EXPECT_TRUE(sim.FullScreenShowing());
    RunFor(0.5);
    EXPECT_FALSE(sim.FullScreenShowing());

    sim.LoadInterstitial();
    RunFor(1.1);
    ASSERT_TRUE(sim.IsInterstitialReady());
    sim.ShowInterstitial("DefaultInterstitial");
    Frames(1);
    EXPECT_EQ(sim.CountDownText(), "Close in 3");
    EXPECT_FALSE(sim.IsInterstitialReady()) << "an interstitial is shown once";
    // The same short stay applies here: the count-down from 3 plus about half a second.
    RunFor(3.55);
    EXPECT_FALSE(sim.FullScreenShowing());
}

// In a window the player closes the ad: an interstitial once its count-down is over; a video at
// any moment, forfeiting the reward when it is skipped.
class SimulatorInWindow : public AdsTest {
protected:
    // The base class installs its headless face first, so the replacement has to come after it.
    // From then on IsHeadless answers false and the simulator leaves the closing to the player.
    void SetUp() override {
        AdsTest::SetUp();
        Engine::Get().SetBackend(&window);
    }
    // The base TearDown takes the backend away from the engine before this member is destroyed.
    WindowLikeBackend window;
};

// Plays one interstitial and one video by clicks alone. The first cannot be closed until its
// count-down is over; the second can be skipped at once, at the price of its reward.
TEST_F(SimulatorInWindow, ThePlayerClosesTheAd) {
    SimulatedAdSdk& sim = Simulator(AdMode::Fill);
    GameObject& owner = GameObject::Create("Listener");
    EventLog log(sim, owner);
    sim.Init("key", kAllUnits);
    sim.LoadInterstitial();
    RunFor(1.1);
    log.Take();

    // Queues a click on the object of that name and runs the frame that handles it.
    auto click = [](const char* name) {
        Engine::Get().PushEvent({InputEvent::Kind::ClickNamed, 0, {}, name});
        Engine::Get().Frame();
    };
    sim.ShowInterstitial("DefaultInterstitial");
    Frames(1);
    // This pointer leads into the shown ad, so it is used only until that ad is closed.
    auto* close = Engine::Get().Find("AdCloseButton")->GetComponent<Button>();
    EXPECT_FALSE(close->interactable);
    // The button is not interactable yet, so this click must change nothing.
    click("AdCloseButton");
    EXPECT_TRUE(sim.FullScreenShowing());
    RunFor(10);
    EXPECT_TRUE(sim.FullScreenShowing()) << "a window never closes the ad by itself";
    EXPECT_TRUE(close->interactable);
    // This click is reported as an event but leaves the ad open; it takes the next one to close
    // it.
    click("AdLearnMore");
    click("AdCloseButton");
    Frames(1);
    EXPECT_FALSE(sim.FullScreenShowing());
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"interstitial opened", "interstitial show succeeded",
                                                    "interstitial clicked", "interstitial closed"}));

    sim.ShowRewardedVideo("DefaultRewardedVideo");
    RunFor(2);
    // Looked up afresh, because the button found earlier belonged to the interstitial. Two seconds
    // into a count-down from 5 the button already works, and its label says what closing costs.
    auto* skip = Engine::Get().Find("AdCloseButton");
    ASSERT_NE(skip, nullptr);
    EXPECT_EQ(skip->GetComponentInChildren<Text>()->text, "Skip");
    click("AdCloseButton");
    Frames(1);
    // No rewarded or ended event is in the list, yet the video becomes available again as it does
    // after a full view.
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"video available false", "video opened", "video started",
                                                    "video closed", "video available true"}));
}

// Tells apart a banner that exists and one that is visible. Hiding keeps the banner, so displaying
// it brings it back; destroying ends it until the next load.
TEST_F(SimulatedSdk, BannerVisibilityFollowsLoadHideDisplayAndDestroy) {
    SimulatedAdSdk& sim = Simulator(AdMode::Fill);
    sim.Init("key", kAllUnits);
    // Find gives null for a hidden strip as well as for a destroyed one, so this tells only
    // whether it is on screen.
    auto stripShown = [] { return Engine::Get().Find("AdBanner") != nullptr; };

    sim.LoadBanner(BannerSize::Smart, BannerPosition::Top, "DefaultBanner");
    sim.HideBanner();  // hidden before it has loaded: it loads hidden
    RunFor(0.6);
    EXPECT_TRUE(sim.BannerExists());
    EXPECT_FALSE(sim.BannerVisible());
    EXPECT_FALSE(stripShown());
    sim.DisplayBanner();
    // No frame has run since DisplayBanner: for a loaded banner the change takes effect inside the
    // call.
    EXPECT_TRUE(sim.BannerVisible());
    EXPECT_TRUE(stripShown());
    // At the top of the screen, as wide as it.
    const Rect r = WidgetRect(*Engine::Get().Find("AdBanner"));
    // y grows upwards from the lower edge, so y + h is the strip's top and must equal the height
    // of the canvas.
    EXPECT_FLOAT_EQ(r.y + r.h, Canvas::kReferenceResolution.y);
    EXPECT_FLOAT_EQ(r.w, Canvas::kReferenceResolution.x);

    sim.DestroyBanner();
    EXPECT_FALSE(stripShown());
    sim.DisplayBanner();
    RunFor(1);
    EXPECT_FALSE(sim.BannerVisible()) << "a destroyed banner stays away until it is loaded again";
}

// Init is not called here. The loads are still answered, by failure events in the order they were
// requested, so a caller is not left waiting.
TEST_F(SimulatedSdk, RequestsBeforeTheUnitIsStartedFail) {
    SimulatedAdSdk& sim = Simulator(AdMode::Fill);
    GameObject& owner = GameObject::Create("Listener");
    EventLog log(sim, owner);
    EXPECT_FALSE(sim.IsRewardedVideoAvailable());
    sim.LoadInterstitial();
    sim.LoadBanner(BannerSize::Smart, BannerPosition::Top, "DefaultBanner");
    RunFor(1.5);
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"interstitial load failed", "banner load failed"}));
    EXPECT_FALSE(sim.IsInterstitialReady());
}

}  // namespace
}  // namespace bd::test

namespace bd::test {
namespace {

// A test's engine reset takes the simulator's objects; what was on screen or queued goes too, so
// no stale event reaches the next case.
TEST_F(SimulatedSdk, AnEngineResetDropsShownAdsAndPendingEvents) {
    SimulatedAdSdk& sim = Simulator(AdMode::Fill);
    sim.Init("key", kAllUnits);
    Frames(2);
    // No frame runs between these two requests and the reset, so the video's events and the load
    // are still pending when the reset comes.
    sim.ShowRewardedVideo("DefaultRewardedVideo");
    sim.LoadInterstitial();
    Engine::Get().Reset();

    GameObject& owner = GameObject::Create("Listener");
    // The listener joins after the reset, so it can hear only what is raised from here on. A video
    // left over would add its own lines, and a load left over would add a second "interstitial
    // ready".
    EventLog log(sim, owner);
    EXPECT_TRUE(sim.IsRewardedVideoAvailable()) << "the started units stay";
    EXPECT_FALSE(sim.FullScreenShowing());
    // A new load proves that the simulator still works after the reset without another Init.
    sim.LoadInterstitial();
    RunFor(1.2);
    EXPECT_EQ(log.Take(), std::vector<std::string>{"interstitial ready"});
}

}  // namespace
}  // namespace bd::test
