/*
 * Follows SdkInitializer through its first frame and beyond. On that frame it starts the SDK one
 * ad unit at a time, validates the integration, reports the stored consent and leaves sdkInitDone
 * true, the flag the ad managers wait for. The recording SDK shows the order of the calls, and the
 * simulated one shows the consent it ends up holding.
 */
#include "ads_fixture.h"
#include "platform/scene.h"

namespace bd::test {
namespace {

using SdkStart = AdsTest;

TEST_F(SdkStart, StartsEachUnitOnItsOwnThenChecksReportsStoredConsentAndRaisesTheFlag) {
    RecordingAdSdk& sdk = InstallRecorder();
    Make<SdkInitializer>("SdkInitializer").adMediationAppKey = "key-1";
    EXPECT_TRUE(sdk.calls.empty()) << "nothing before the first frame";
    EXPECT_FALSE(SdkInitializer::sdkInitDone);
    Frames(1);
    // The recorder joins the units of one Init call without a gap, so a single call for all three
    // would read "Init key-1 rewardedinterstitialbanner".
    EXPECT_EQ(sdk.calls, (std::vector<std::string>{"Init key-1 rewarded", "Init key-1 interstitial", "Init key-1 banner",
                                                   "ValidateIntegration", "SetConsent false"}));
    EXPECT_TRUE(SdkInitializer::sdkInitDone);
}

// Only a consent the player gave reaches the SDK: "GDPRSET" must hold exactly 1.
TEST_F(SdkStart, ReportsTheConsentStoredUnderGdprset) {
    struct Case {
        std::optional<int> stored;
        const char* reported;
    };
    // The missing key has to be the first case, because the later ones write GDPRSET and nothing
    // in the loop removes it.
    for (const Case& c : {Case{std::nullopt, "SetConsent false"}, Case{1, "SetConsent true"}, Case{0, "SetConsent false"},
                          Case{2, "SetConsent false"}}) {
        Engine::Get().Reset();
        RecordingAdSdk& sdk = InstallRecorder();
        if (c.stored) Store::Instance().SetInt("GDPRSET", *c.stored);
        Make<SdkInitializer>("SdkInitializer");
        Frames(1);
        ASSERT_FALSE(sdk.calls.empty());
        // The consent report is the last call of the start, so the calls before it need no
        // comparison.
        EXPECT_EQ(sdk.calls.back(), c.reported) << "GDPRSET " << (c.stored ? std::to_string(*c.stored) : "missing");
    }
}

// Nothing is stored under GDPRSET here, so the change from false to true comes from ReportConsent
// alone.
TEST_F(SdkStart, AgreeingLaterReportsConsentAtOnce) {
    SimulatedAdSdk& sim = Simulator(AdMode::Fill);
    Make<SdkInitializer>("SdkInitializer");
    Frames(1);
    ASSERT_EQ(sim.Consent(), std::optional<bool>(false));
    SdkInitializer::ReportConsent();
    EXPECT_EQ(sim.Consent(), std::optional<bool>(true));
}

TEST_F(SdkStart, TheStarterSurvivesSceneChanges) {
    SceneManager::Register({"AdsStartA", [] { GameObject::Create("SdkInitializer").AddComponent<SdkInitializer>(); }, {}});
    SceneManager::Register({"AdsStartB", [] {}, {}});
    SceneManager::LoadScene("AdsStartA");
    Frames(2);
    ASSERT_TRUE(SdkInitializer::sdkInitDone);
    // The second scene's builder creates nothing, so a starter found afterwards must have been
    // carried over from the first.
    SceneManager::LoadScene("AdsStartB");
    Frames(2);
    GameObject* starter = Engine::Get().Find("SdkInitializer");
    ASSERT_NE(starter, nullptr);
    EXPECT_NE(starter->GetComponent<SdkInitializer>(), nullptr);
    EXPECT_TRUE(SdkInitializer::sdkInitDone);
    SceneManager::ClearRegistry();
}

}  // namespace
}  // namespace bd::test
