// The simulated ad service's full-screen ads are closed and followed with a fingertip on a phone
// held sideways: Close (or Skip) and Learn more are large enough and apart (support/touch_targets.h).
#include "ads_fixture.h"
#include "platform/ad_sdk_sim.h"
#include "support/touch_targets.h"

namespace bd::test {
namespace {

class AdTouchTargets : public AdsTest {
protected:
    void SetUp() override {
        AdsTest::SetUp();
        Engine::Get().SetBackend(&window);  // the ad waits for the player, as in a window or a page
    }
    WindowLikeBackend window;
};

TEST_F(AdTouchTargets, TheInterstitialAndTheRewardedVideo) {
    SimulatedAdSdk& sim = Simulator(AdMode::Fill);
    sim.Init("key", {AdUnit::RewardedVideo, AdUnit::Interstitial, AdUnit::Banner});
    sim.LoadInterstitial();
    RunFor(1.1);
    sim.ShowInterstitial("DefaultInterstitial");
    Frames(1);
    ASSERT_TRUE(Engine::Get().Find("AdCloseButton"));
    EXPECT_GT(ExpectFingerSizedTargets("interstitial, counting down"), 0u);
    RunFor(10);
    EXPECT_GT(ExpectFingerSizedTargets("interstitial, ready to close"), 0u);
    Engine::Get().PushEvent({InputEvent::Kind::ClickNamed, 0, {}, "AdCloseButton"});
    Frames(2);
    ASSERT_FALSE(sim.FullScreenShowing());
    sim.ShowRewardedVideo("DefaultRewardedVideo");
    RunFor(1);
    ASSERT_TRUE(Engine::Get().Find("AdCloseButton"));
    EXPECT_GT(ExpectFingerSizedTargets("rewarded video"), 0u);
}

}  // namespace
}  // namespace bd::test
