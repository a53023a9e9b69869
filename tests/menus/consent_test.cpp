// The consent scene: asked once and never again, the order of the agreement's steps, either
// order of the two controllers' first frames, the privacy policy, and GDPRctrl's differences.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "ads/sdk_initializer.h"
#include "data/progress_keys.h"
#include "menus/consent_common.h"
#include "menus/consent_gdpr.h"
#include "menus/consent_gdpr_ctrl.h"
#include "platform/ad_sdk_sim.h"
#include "platform/resources.h"
#include "platform/scene.h"
#include "scenes/consent_scene.h"
#include "scenes/survivors.h"
#include "startup_fixture.h"

namespace bd::test {
namespace {

// Counts the title's first frames (a stand-in for "Splash", so the consent screen is seen alone).
class TitleProbe : public Behaviour {
public:
    // Static, so the count outlives the scene's objects; a test that starts a second run has to
    // set it back to 0 itself.
    static inline int starts = 0;
    void Start() override { ++starts; }
};

// Notes the saved consent at the moment its object is hidden.
class HideProbe : public Behaviour {
public:
    // The -1 means that the object was never hidden, which a stored value of 0 or 1 cannot be
    // confused with.
    static inline int consentWhenHidden = -1;
    void OnDisable() override { consentWhenHidden = Store::Instance().GetInt(progress::kConsent); }
};

class Consent : public StartupTest {
protected:
    void SetUp() override {
        StartupTest::SetUp();
        TitleProbe::starts = 0;
        HideProbe::consentWhenHidden = -1;
        // The consent scene loads its next scene by name, so registering this small one as
        // "Splash" is enough to catch the change.
        SceneManager::Register({"Splash", [] { GameObject::Create("Title").AddComponent<TitleProbe>(); }, {}});
    }
    void TearDown() override {
        SceneManager::ClearRegistry();
        StartupTest::TearDown();
    }
    // The cast holds only while the simulated SDK is the one in use. An empty optional equals
    // neither true nor false, so the checks below also fail if no answer was ever reported.
    std::optional<bool> AdConsent() { return static_cast<SimulatedAdSdk&>(AdSdk::Get()).Consent(); }
};

TEST_F(Consent, AskedOnTheFirstRunOnlyAndASecondStartReachesTheTitleOnItsThirdFrame) {
    StartGame();
    // Thirty frames are ten times what a run with stored consent needs to reach the title, so a
    // scene still standing here is waiting for the player.
    Frames(30);
    EXPECT_TRUE(Shown(scenes::kConsentPanel));
    EXPECT_EQ(Scene(), scenes::kConsentScene) << "no title before the player agreed";
    EXPECT_EQ(Push().starts, std::vector<std::string>{"beatduel-push"});
    EXPECT_TRUE(SdkInitializer::sdkInitDone);
    EXPECT_EQ(AdConsent(), false) << "the ad SDK hears no consent that was not given";

    Click(scenes::kAgreeButton);
    EXPECT_TRUE(log.Contains("Agreed"));
    EXPECT_EQ(Saved().GetInt(progress::kConsent), 1);
    EXPECT_FALSE(Shown(scenes::kConsentPanel));
    EXPECT_EQ(AdConsent(), true) << "reported at once, not on the next start";
    ASSERT_TRUE(RunUntil([] { return TitleProbe::starts == 1; }, 3));

    // The next start of the program.
    TitleProbe::starts = 0;
    // Only what was saved carries the agreement over to this start; the test does not click the
    // button again.
    StartGame();
    Frame();
    EXPECT_FALSE(Shown(scenes::kConsentPanel)) << "never asked again";
    EXPECT_EQ(AdConsent(), true) << "the starter reports the stored answer";
    EXPECT_EQ(Push().starts, std::vector<std::string>{"beatduel-push"}) << "the push SDK starts on every run";
    Frame();
    EXPECT_EQ(TitleProbe::starts, 0) << "the consent scene shows for two frames";
    Frame();
    EXPECT_EQ(TitleProbe::starts, 1) << "the title's first frame is the third";
}

TEST_F(Consent, TheAgreementIsStoredBeforeThePanelHidesAndARunStoppedDuringTheWaitCountsAsAgreed) {
    StartGame();
    Frame();
    // The probe sits on the panel itself, so it reads the store in the middle of the hiding. A
    // check after the click could not tell whether saving or hiding came first.
    Find(scenes::kConsentPanel)->AddComponent<HideProbe>();
    Engine::Get().FlushCreated();
    // The agree comes before the ad SDK has started, so the wait has to wait: the run is stopped
    // in the frame the agreement was given, before the wait could end.
    SdkInitializer::sdkInitDone = false;
    // Clearing the flag is not enough: an active starter could set it again and let the wait end.
    Find("SdkInitializer")->SetActive(false);
    Click(scenes::kAgreeButton);
    // A 0 here would mean that the panel hid before the agreement was saved, and -1 that it never
    // hid.
    EXPECT_EQ(HideProbe::consentWhenHidden, 1);
    Frames(5);
    EXPECT_EQ(Scene(), scenes::kConsentScene) << "still waiting for the ad SDK";
    EXPECT_EQ(TitleProbe::starts, 0);

    StartGame();
    Frames(3);
    EXPECT_FALSE(Shown(scenes::kConsentPanel));
    EXPECT_EQ(TitleProbe::starts, 1);
}

TEST_F(Consent, EitherOrderOfTheStarterAndTheConsentScreenFirstFramesLeadsToTheTitle) {
    for (bool starterFirst : {true, false}) {
        SCOPED_TRACE(starterFirst ? "starter first" : "consent screen first");
        NewRun();
        // With consent already on record no click is needed, so the two components' first frames
        // alone decide whether the title is reached.
        Saved().SetInt(progress::kConsent, 1);
        scenes::CreateSurvivors();
        auto starter = [] { GameObject::Create("SdkInitializer").AddComponent<SdkInitializer>().adMediationAppKey = "k"; };
        // The starter is created either here or after the consent object, which gives the two
        // creation orders under test.
        if (starterFirst) starter();
        GameObject& panel = GameObject::Create("Panel");
        auto& gdpr = GameObject::Create("GDPR").AddComponent<GDPR>();
        // The panel has to be set before the created objects are flushed, as the component may use
        // it from its first frame.
        gdpr.GDPR_panel = &panel;
        if (!starterFirst) starter();
        Engine::Get().FlushCreated();
        TitleProbe::starts = 0;
        ASSERT_TRUE(RunUntil([] { return TitleProbe::starts == 1; }, 4));
    }
}

TEST_F(Consent, ThePrivacyPolicyOpensOnlyForAnAddressOfMoreThanFourCharacters) {
    StartGame();
    Frame();
    GDPR& gdpr = *Find("GDPR")->GetComponent<GDPR>();
    // The third link has four characters but five bytes, so a check that counted bytes would open
    // it. Its literal is split because b, c and d are hex digits and would otherwise be read as
    // part of the escape.
    struct Case {
        const char* link;
        bool opens;
    };
    // "\xc3\xa4" is one character in two bytes.
    for (const Case& c : {Case{"", false}, Case{"abcd", false}, Case{"\xc3\xa4" "bcd", false},
                          Case{"abcde", true}, Case{"https://example.org/p", true}}) {
        SCOPED_TRACE(c.link);
        // The list of opened links and the sound count both grow over the loop, so the list is
        // emptied and the count compared with its value before the call.
        face.opened.clear();
        const int confirms = Plays("Confirm-Menu");
        gdpr.privacy_policy_link = c.link;
        gdpr.OpenPrivacyPolicy();
        EXPECT_EQ(face.opened, c.opens ? std::vector<std::string>{c.link} : std::vector<std::string>{});
        EXPECT_EQ(Plays("Confirm-Menu") - confirms, c.opens ? 1 : 0);
    }
}

TEST_F(Consent, TheButtonOpensTheShippedPageWhichSaysWhatIsKeptAndThatNothingLeaves) {
    StartGame();
    Frame();
    Click(scenes::kPrivacyPolicyButton);
    ASSERT_EQ(face.opened.size(), 1u);
    const std::string link = face.opened[0];
    EXPECT_EQ(link, scenes::PrivacyPolicyLink());
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // link begins with the prefix.
    ASSERT_EQ(link.rfind("file:///", 0), 0u) << link;
    const auto page = Resources::Find(scenes::kPrivacyPolicyPage);
    ASSERT_TRUE(page);
    EXPECT_EQ(link, scenes::FileUrl(std::filesystem::absolute(*page)));
    EXPECT_TRUE(Shown(scenes::kConsentPanel)) << "the panel waits for the answer";

    std::ifstream in(*page);
    std::stringstream text;
    text << in.rdbuf();
    // Every key the game keeps is named on the page, as is the file they are in.
    std::vector<std::string> said = {"<code>" + progress::WeekKey(0) + "</code>",
                                     "<code>" + progress::WeekScoreKey(0) + "</code>", "followed by <code>Score</code>",
                                     "progress.db", "progress.db.reset-", "<code>replays/</code>",
                                     "<code>songs/</code>", "Nothing. The game has no server"};
    // Names come from the game's own list, so a key added there fails this test until the page
    // names it too.
    for (std::string_view name : progress::kKeptNames) said.push_back("<code>" + std::string(name) + "</code>");
    for (const std::string& s : said) EXPECT_NE(text.str().find(s), std::string::npos) << s;

    // Slashes stay, while a space, a hash and a percent sign are escaped; a bare hash would start
    // a fragment and cut the path short. The two bytes of the last letter are escaped one by one,
    // as %C3%A4.
    EXPECT_EQ(scenes::FileUrl("/a b/#c%/d\xc3\xa4.html"), "file:///a%20b/%23c%25/d%C3%A4.html");
}

// A scene of its own holding the consent part alone: a menu page with the panel on it.
void BuildCtrlScene() {
    scenes::CreateSurvivors();
    GameObject::Create("SdkInitializer").AddComponent<SdkInitializer>().adMediationAppKey = "k";
    GameObject::Create("MenuPage");
    GameObject& holder = GameObject::Create("ConsentHolder");
    // The panel is a child of the holder, so hiding the holder takes the panel off the screen
    // without touching the panel's own state.
    GameObject& panel = GameObject::Create("CtrlPanel", &holder);
    auto& ctrl = holder.AddComponent<GDPRctrl>();
    ctrl.GDPR_panel = &panel;
    ctrl.privacy_policy_link = "file:///policy.html";
    // Names the registered title on purpose: if the controller did load its next scene, the
    // title's count would show it.
    ctrl.nextScene_name = "Splash";
}

TEST_F(Consent, TheControllerAloneRecordsTheConsentAndHidesItsOwnObjectWhileItsSceneStays) {
    SceneManager::Register({"CtrlTest", BuildCtrlScene, {}});
    NewRun();
    // The five frames that follow let the ad SDK start while no consent is given, so that after
    // the agreement a single frame is enough for the holder to hide.
    SceneManager::LoadScene("CtrlTest");
    Frames(5);
    GDPRctrl& ctrl = *Find("ConsentHolder")->GetComponent<GDPRctrl>();
    EXPECT_TRUE(Shown("CtrlPanel"));
    EXPECT_TRUE(Shown("ConsentHolder")) << "no consent yet, so it waits";
    EXPECT_TRUE(Push().starts.empty()) << "it starts no push SDK";

    ctrl.OpenPrivacyPolicy();
    EXPECT_EQ(face.opened, std::vector<std::string>{"file:///policy.html"});
    const int confirms = Plays("Confirm-Menu");
    ctrl.AgreeToGDPR();
    EXPECT_EQ(Plays("Confirm-Menu"), confirms + 1);
    EXPECT_EQ(Saved().GetInt(progress::kConsent), 1);
    EXPECT_TRUE(Shown("CtrlPanel")) << "it does not hide the panel itself";
    EXPECT_FALSE(log.Contains("Agreed"));
    EXPECT_EQ(static_cast<SimulatedAdSdk&>(AdSdk::Get()).Consent(), true);
    Frame();
    EXPECT_FALSE(Shown("ConsentHolder")) << "the SDK is started: its own object hides, the panel with it";
    Frames(5);
    EXPECT_EQ(Scene(), "CtrlTest");
    EXPECT_TRUE(Shown("MenuPage"));
    EXPECT_EQ(TitleProbe::starts, 0) << "it loads no scene";

    // With consent on record the panel is hidden from the start and the holder goes after the wait.
    NewRun();
    SceneManager::LoadScene("CtrlTest");
    Frame();
    EXPECT_FALSE(Shown("CtrlPanel"));
    // The panel is gone after the first frame, but the holder is checked only after this second
    // one, which leaves room for the wait.
    Frame();
    EXPECT_FALSE(Shown("ConsentHolder"));
    EXPECT_EQ(Scene(), "CtrlTest");
}

}  // namespace
}  // namespace bd::test
