/*
 * Builds a screen for trying out banner, interstitial and rewarded video ads, by hand or from a
 * timed script, and counts the outcomes in a report the caller owns. Registering the scene only
 * stores a builder; when that runs, it creates the ad managers, then the panel and the buttons
 * that call them. SDK events reach the panel through its subscriptions, while a rewarded video's
 * answer comes back through the callback given at the click. The panel holds a bare pointer to the
 * report and the builder a reference, so the report must outlive both.
 */
#include "scenes/ads_test_scene.h"

#include <cmath>
#include <cstdio>
#include <deque>

#include "ads/banner_ad_manager.h"
#include "ads/interstitial_ad_manager.h"
#include "ads/rewarded_video_ad_manager.h"
#include "ads/sdk_initializer.h"
#include "platform/ad_sdk.h"
#include "platform/audio.h"
#include "platform/camera.h"
#include "platform/freeze.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "platform/widgets.h"
#include "scenes/scene_kit.h"

namespace bd::scenes {
namespace {

std::string YesNo(bool b) { return b ? "yes" : "no"; }

// The comparisons are exact: a scale of 0.5 reads "other", not "0" or "1". The text is made afresh
// at each call, so it tells the state at that moment.
std::string GameState() {
    return std::string("time scale ") + (Time::timeScale == 1 ? "1" : Time::timeScale == 0 ? "0" : "other") +
           ", audio " + (Audio::Paused() ? "paused" : "running");
}

// Shows the game clock, the SDK's state and its last events; counts what the report needs.
class AdsTestPanel : public Behaviour {
public:
    // Not owned, and used without a null check by Update, Answer and two of the event handlers, so
    // Build must set it before any of them runs.
    AdsTestReport* report = nullptr;
    Ref<Text> clock, state, events;
    Ref<Slider> sweep;

    // Only two of these events change the report: a loaded banner and an interstitial that was
    // shown. Video answers are counted in Answer instead, so the "video rewarded" event adds a
    // line to the list but no count.
    void Start() override {
        AdEvents& ev = AdSdk::Get().events;
        Note(ev.bannerAdLoaded, "banner loaded", [this] { ++report->bannersLoaded; });
        Note(ev.bannerAdLoadFailed, "banner load failed");
        Note(ev.bannerAdClicked, "banner clicked");
        Note(ev.bannerAdLeftApplication, "banner left application");
        Note(ev.interstitialAdReady, "interstitial ready");
        Note(ev.interstitialAdLoadFailed, "interstitial load failed");
        Note(ev.interstitialAdShowSucceeded, "interstitial show succeeded", [this] { ++report->interstitialsShown; });
        Note(ev.interstitialAdShowFailed, "interstitial show failed");
        Note(ev.interstitialAdClicked, "interstitial clicked");
        Note(ev.interstitialAdOpened, "interstitial opened");
        Note(ev.interstitialAdClosed, "interstitial closed");
        Note(ev.rewardedVideoAdOpened, "video opened");
        Note(ev.rewardedVideoAdClicked, "video clicked");
        Note(ev.rewardedVideoAdClosed, "video closed");
        Note(ev.rewardedVideoAvailabilityChanged, "video availability changed");
        Note(ev.rewardedVideoAdStarted, "video started");
        Note(ev.rewardedVideoAdEnded, "video ended");
        Note(ev.rewardedVideoAdRewarded, "video rewarded");
        Note(ev.rewardedVideoAdShowFailed, "video show failed");
    }

    void Update() override {
        char buf[96];
        std::snprintf(buf, sizeof buf, "Game time %.1f s", Time::time);
        if (clock) clock->text = std::string(buf) + "  (" + GameState() + ")";
        // The bar fills once every 4 s of game time and starts over: at 9 s, floor(9 / 4) * 4 is
        // 8, which leaves 1, and 1 / 4 sets it to 0.25. It follows Time::time, so it stands still
        // whenever that clock does.
        if (sweep) sweep->SetValue(static_cast<float>(Time::time - std::floor(Time::time / 4) * 4) / 4);
        AdSdk& sdk = AdSdk::Get();
        if (state)
            state->text = "SDK started: " + YesNo(SdkInitializer::sdkInitDone) +
                          "   interstitial ready: " + YesNo(sdk.IsInterstitialReady()) +
                          "   video available: " + YesNo(sdk.IsRewardedVideoAvailable()) +
                          "   answers: " + std::to_string(report->videosAnsweredTrue) + " true, " +
                          std::to_string(report->videosAnsweredFalse) + " false";
    }

    void Answer(bool earned) {
        // The conditional picks the counter itself, not a copy of its value, so the increment
        // lands in the report.
        ++(earned ? report->videosAnsweredTrue : report->videosAnsweredFalse);
        Log::Info(std::string("ads demo: video answered ") + (earned ? "true" : "false") + "; " + GameState());
        Push(std::string("answer ") + (earned ? "true" : "false"));
    }

private:
    // Takes events of any argument list and ignores the arguments. The handler keeps its own
    // copies of `what` and `also`, since it runs long after this call has returned; an empty
    // `also` is skipped.
    template <class... A>
    void Note(AdEvent<A...>& event, std::string what, std::function<void()> also = {}) {
        event.Subscribe(*this, [this, what, also](const A&...) {
            if (also) also();
            Push(what);
        });
    }

    void Push(std::string line) {
        // The newest line goes last, and an eighth one pushes out the oldest, so seven remain
        // under the heading.
        last_.push_back(std::move(line));
        while (last_.size() > 7) last_.pop_front();
        std::string text = "Last events:";
        for (const auto& l : last_) text += "\n" + l;
        if (events) events->text = text;
    }

    std::deque<std::string> last_;
};

// Returns the new component so that callers can set its colour or weight, or keep a Ref to it.
Text& AddText(GameObject& g, std::string text, int size, Text::Align align = Text::Align::Center) {
    auto& t = g.AddComponent<Text>();
    t.text = std::move(text);
    t.fontSize = size;
    t.align = align;
    return t;
}

// `name` is what the script's click lines refer to, while `caption` is only what the player reads.
void AddButton(GameObject& canvas, std::string name, std::string caption, Vec2 anchor, std::function<void()> onClick) {
    GameObject& g = layout::Widget(std::move(name), &canvas, anchor, {0, 0}, {290, 70});
    g.AddComponent<Image>().color = Color::Hex(0x2ec4b6);
    g.AddComponent<Button>().onClick.push_back(std::move(onClick));
    GameObject& label = GameObject::Create("Label", &g);
    // Anchors at opposite corners with no size of its own tie the label to the button's whole
    // area, so the button's size is given in one place.
    label.rect.anchorMin = {0, 0};
    label.rect.anchorMax = {1, 1};
    label.rect.sizeDelta = {0, 0};
    AddText(label, std::move(caption), 26).color = Color::Hex(0x101018);
}

void Build(AdsTestReport& report) {
    GameObject& cam = GameObject::Create("Main Camera");
    cam.tag = "MainCamera";
    cam.SetLocalPosition({0, 0, -10});
    cam.AddComponent<Camera>().background = Color::Hex(0x1e2438);

    // The SDK starter and the three managers, each on its own object as a scene would have them.
    GameObject::Create("SdkInitializer").AddComponent<SdkInitializer>().adMediationAppKey = "beatduel-ads-test";
    GameObject::Create("BannerAdManager").AddComponent<BannerAdManager>();
    GameObject::Create("InterstitialAdManager").AddComponent<InterstitialAdManager>();
    GameObject::Create("RewardedVideoAdManager").AddComponent<RewardedVideoAdManager>();

    GameObject& canvas = GameObject::Create("Canvas");
    canvas.AddComponent<Canvas>();
    auto& panel = canvas.AddComponent<AdsTestPanel>();
    panel.report = &report;

    AddText(layout::Widget("Title", &canvas, {0.5f, 0.86f}, {0, 0}, {1200, 60}), "Ads test", 44).bold = true;
    // The clock and state texts start empty because Update writes them anew each time it runs.
    panel.clock = &AddText(layout::Widget("Clock", &canvas, {0.5f, 0.77f}, {0, 0}, {1200, 44}), "", 30);
    GameObject& sweep = layout::Widget("Sweep", &canvas, {0.5f, 0.71f}, {0, 0}, {900, 18});
    panel.sweep = &sweep.AddComponent<Slider>();
    panel.state = &AddText(layout::Widget("State", &canvas, {0.5f, 0.64f}, {0, 0}, {1240, 40}), "", 24);
    // Centred like everything else on the screen, one event a line.
    auto& events = AddText(layout::Widget("Events", &canvas, {0.5f, 0.44f}, {0, 0}, {700, 220}), "Last events:", 24);
    events.color = Color::Hex(0xc8c8d8);
    panel.events = &events;

    // One button per operation.
    AddButton(canvas, "ShowInterstitialButton", "Interstitial", {0.14f, 0.2f}, [] {
        ShowInterstitial();
    });
    // The answer may come after the panel is gone, so the callback holds a Ref and tests it; a
    // captured plain reference would dangle.
    Ref<AdsTestPanel> panelRef(&panel);
    AddButton(canvas, "ShowRewardedButton", "Rewarded video", {0.38f, 0.2f}, [panelRef] {
        // The manager is looked up at each click, not when the scene is built, and without one the
        // click does nothing.
        if (auto* m = RewardedVideoAdManager::Instance.Get())
            m->ShowRewardedVideoAd([panelRef](bool earned) {
                if (panelRef) panelRef->Answer(earned);
            });
    });
    // A freeze like the revive count-down's, to show a video requested while the game is frozen.
    AddButton(canvas, "FreezeButton", "Freeze game", {0.62f, 0.2f}, [] {
        Freeze::Hold(FreezeHolder::Tool);
    });
    AddButton(canvas, "UnfreezeButton", "Unfreeze game", {0.86f, 0.2f}, [] {
        // Names the same holder as the freeze button's Hold.
        Freeze::Release(FreezeHolder::Tool);
    });
    AddButton(canvas, "ShowBannerButton", "Show banner", {0.14f, 0.08f}, [] {
        if (auto* m = BannerAdManager::Instance.Get()) m->DisplayBannerAd();
    });
    AddButton(canvas, "HideBannerButton", "Hide banner", {0.38f, 0.08f}, [] {
        if (auto* m = BannerAdManager::Instance.Get()) m->HideBannerAd();
    });
    AddButton(canvas, "LoadBannerButton", "Load banner", {0.62f, 0.08f}, [] {
        if (auto* m = BannerAdManager::Instance.Get()) m->LoadBannerAd();
    });
    AddButton(canvas, "DestroyBannerButton", "Destroy banner", {0.86f, 0.08f}, [] {
        if (auto* m = BannerAdManager::Instance.Get()) m->DestroyBannerAd();
    });
}

}  // namespace

// Build never resets the counts, so they add up over repeated loads of the scene, while the game
// state at the end is that of the moment of the call.
std::string AdsTestReport::Summary() const {
    return "ads demo: " + std::to_string(interstitialsShown) + " interstitial(s) shown, videos answered " +
           std::to_string(videosAnsweredTrue) + " true and " + std::to_string(videosAnsweredFalse) + " false, " +
           std::to_string(bannersLoaded) + " banner load(s); " + GameState();
}

void RegisterAdsTestScene(AdsTestReport& report) {
    SceneManager::Register({kAdsTestScene, [&report] { Build(report); }, {}});
}

// Each line is a time in seconds, a command and, for a click, the name given to AddButton, so
// renaming a button means changing it here too. The gaps leave room for a whole video: one asked
// for at 6.0 is gone by 6 + 5 + 0.5 = 11.5, before the freeze at 12.0, and the second by 18.0,
// before the unfreeze at 18.5.
const char* AdsTestDefaultScript() {
    return "1.5 click ShowInterstitialButton\n"   // ready 1 s after the managers' first load
           "6.0 click ShowRewardedButton\n"       // 5 s video, closes itself 0.5 s later
           "12.0 click FreezeButton\n"
           "12.5 click ShowRewardedButton\n"      // over the freeze: its close unfreezes
           "18.5 click UnfreezeButton\n"          // for the modes where no video came
           "19.0 click HideBannerButton\n"
           "19.5 click ShowBannerButton\n"
           "20.0 quit\n";
}

}  // namespace bd::scenes
