/*
 * Plays an ad network inside the engine: a request changes the banner, interstitial or show state
 * at once, while its answer goes into a timed queue. A host object that outlives scene changes
 * pumps once a frame, moving the open ad's count-down on and then raising the events that are due.
 * An answer to a request made inside an event handler therefore comes in a later frame. Times are
 * unscaled, so slowing the game's clock does not hold an ad up. An engine reset takes the host
 * away; the next request notices and drops the queue and screen state, while started units, app
 * key and consent stay.
 */
#include "platform/ad_sdk_sim.h"

#include <algorithm>
#include <cmath>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/time.h"
#include "platform/widgets.h"

namespace bd {

// Keeps the simulator's widgets across scene changes and raises its events once a frame.
class AdSimHost : public Behaviour {
public:
    SimulatedAdSdk* sdk = nullptr;
    void Update() override {
        if (sdk) sdk->Pump();
    }
};

namespace {

constexpr int kSortBanner = 900;
constexpr int kSortCard = 1000;

const AdError kNoFill{510, "no fill"};
const AdError kNoAdToShow{509, "no ad to show"};
const AdError kShowFailed{520, "show failed (simulated)"};
const AdError kNotStarted{508, "the ad unit was not started"};

std::string UnitName(AdUnit u) {
    switch (u) {
        case AdUnit::RewardedVideo: return "rewarded video";
        case AdUnit::Interstitial: return "interstitial";
        case AdUnit::Banner: return "banner";
    }
    return "?";
}

// Anchors are fractions of the parent. Where both are equal, `size` is the widget's own size;
// where they differ, the widget stretches and `size` is added to the stretch. The banner strip's
// {0, 1} to {1, 1} with size {0, 64} is thus as wide as its parent and 64 high.
GameObject& Widget(std::string name, GameObject& parent, Vec2 anchorMin, Vec2 anchorMax, Vec2 size,
                   Vec2 position = {0, 0}) {
    GameObject& g = GameObject::Create(std::move(name), &parent);
    g.rect.anchorMin = anchorMin;
    g.rect.anchorMax = anchorMax;
    g.rect.sizeDelta = size;
    g.rect.anchoredPosition = position;
    return g;
}

Text& Label(std::string name, GameObject& parent, std::string text, int fontSize, Color color) {
    GameObject& g = Widget(std::move(name), parent, {0, 0}, {1, 1}, {0, 0});
    auto& t = g.AddComponent<Text>();
    t.text = std::move(text);
    t.fontSize = fontSize;
    t.color = color;
    return t;
}

// A button with a flat picture and a caption; returns the caption.
Text& CardButton(std::string name, GameObject& parent, Vec2 anchor, Vec2 size, Vec2 position, std::string caption,
                 Color color, std::function<void()> onClick, Button** out = nullptr) {
    GameObject& g = Widget(std::move(name), parent, anchor, anchor, size, position);
    g.AddComponent<Image>().color = color;
    auto& b = g.AddComponent<Button>();
    b.onClick.push_back(std::move(onClick));
    if (out) *out = &b;
    return Label("AdLabel", g, std::move(caption), 30, Color::Hex(0x101018));
}

}  // namespace

SimulatedAdSdk::SimulatedAdSdk(AdMode mode) : mode_(mode) {}

// The widgets belong to the engine's world, not to this object, so they are taken down by hand.
// The host loses its pointer first, so an update that still reaches it does nothing.
SimulatedAdSdk::~SimulatedAdSdk() {
    if (host_) {
        host_->sdk = nullptr;
        Destroy(host_->Owner());
    }
    if (card_) Destroy(card_.Get());
}

// Null when another kind of SDK is installed. Asking can itself create the default simulator,
// because Get makes one on demand.
SimulatedAdSdk* SimulatedAdSdk::Current() { return dynamic_cast<SimulatedAdSdk*>(&AdSdk::Get()); }

bool SimulatedAdSdk::Initialized(AdUnit unit) const {
    return std::find(units_.begin(), units_.end(), unit) != units_.end();
}

// ---- events ----

void SimulatedAdSdk::Queue(double delay, std::string what, std::function<void()> raise) {
    // Without a host nothing calls Pump and the event would never be raised. This has to come
    // before the push, since a reset noticed here empties the queue.
    EnsureHost();
    queue_.push_back({Time::unscaledTime + delay, nextSeq_++, std::move(what), std::move(raise)});
}

// The open ad is handled before the queue is read, so events that its end queues without delay are
// still raised in this same pump.
void SimulatedAdSdk::Pump() {
    const double now = Time::unscaledTime;
    if (show_.kind != ShowKind::None) {
        if (!card_) CloseAd();  // the card was taken away from under the ad (an engine reset)
        else UpdateCard(now - show_.shownAt);
    }
    // Only what is due now, in the order it was queued; events queued while raising wait a frame.
    std::vector<Pending> due;
    for (auto it = queue_.begin(); it != queue_.end();) {
        // The small allowance keeps a rounding error in the time sum from delaying an event by a
        // frame.
        if (it->at <= now + 1e-9) {
            due.push_back(std::move(*it));
            it = queue_.erase(it);
        } else {
            ++it;
        }
    }
    // Equal times fall back to the queueing number, so "opened" and "started", queued together
    // with no delay, are raised in that order.
    std::stable_sort(due.begin(), due.end(), [](const Pending& a, const Pending& b) {
        return a.at < b.at || (a.at == b.at && a.seq < b.seq);
    });
    // The due events have already left `queue_`, so a handler may queue more without disturbing
    // this loop.
    for (auto& p : due) {
        Log::Debug("ad sdk: event " + p.what);
        p.raise();
    }
}

// A host that was made but is gone means the world was reset. Pump no longer runs then, so
// requests and queries have to notice it themselves; otherwise a show cut off by the reset would
// stay in `show_` and keep further ads from counting as available.
void SimulatedAdSdk::ForgetScreenIfWorldWasReset() {
    if (!hostMade_ || host_) return;
    hostMade_ = false;
    queue_.clear();
    banner_ = {false, false, false, banner_.generation + 1, {}, BannerPosition::Top};
    // The queued answer that would have cleared the loading flag went with the queue; left set, it
    // would make later interstitial loads return early.
    interstitialReady_ = interstitialLoading_ = false;
    show_ = {};
    Log::Debug("ad sdk: the world was reset; pending events and shown ads are gone");
}

void SimulatedAdSdk::EnsureHost() {
    // Has to run before a new host is made: once `host_` is set again the reset can't be
    // recognised, and stale events and show state would live on.
    ForgetScreenIfWorldWasReset();
    if (host_) return;
    hostMade_ = true;
    GameObject& root = GameObject::Create("AdSdk");
    root.AddComponent<Canvas>().sortOrder = kSortBanner;
    DontDestroyOnLoad(root);
    auto& host = root.AddComponent<AdSimHost>();
    host.sdk = this;
    host_ = &host;

    // The banner strip: smart size (the screen's width), at the top or the bottom.
    GameObject& strip = Widget("AdBanner", root, {0, 1}, {1, 1}, {0, 64});
    strip.rect.pivot = {0.5f, 1};
    strip.AddComponent<Image>().color = Color::Hex(0xf4d35e);
    strip.AddComponent<Button>().onClick.push_back([this] { ClickBanner(); });
    Label("AdLabel", strip, "Sample banner ad", 28, Color::Hex(0x101018));
    // The strip exists from the start but stays out of sight until RefreshBanner finds a loaded
    // banner that is not hidden.
    strip.SetActive(false);
    bannerStrip_ = &strip;
}

// ---- start-up ----

void SimulatedAdSdk::Init(std::string_view appKey, const std::vector<AdUnit>& units) {
    EnsureHost();
    // Once a key has been given, a later start without one does not unset it. A missing key only
    // warns; the units start all the same.
    appKeySet_ = appKeySet_ || !appKey.empty();
    if (appKey.empty()) Log::Warn("ad sdk: started without an app key");
    for (AdUnit u : units) {
        // Also catches a unit listed twice in one call, since each is recorded before the next is
        // looked at.
        if (Initialized(u)) {
            Log::Info("ad sdk: " + UnitName(u) + " unit already started");
            continue;
        }
        units_.push_back(u);
        Log::Info("ad sdk: started the " + UnitName(u) + " unit");
        if (u == AdUnit::RewardedVideo) {
            // Fail and Skip report a video as available, because they only go wrong once it is
            // shown.
            const bool available = mode_ != AdMode::NoFill;
            Queue(0, "rewarded video availability", [this, available] {
                events.rewardedVideoAvailabilityChanged.Raise(available);
            });
        }
    }
}

void SimulatedAdSdk::ValidateIntegration() {
    std::string units;
    for (AdUnit u : units_) units += (units.empty() ? "" : ", ") + UnitName(u);
    // Consent has three states here: a refusal is told apart from never having been reported.
    Log::Info(std::string("ad sdk: integration check: simulated mediation, mode ") + std::string(AdModeName(mode_)) +
              ", app key " + (appKeySet_ ? "set" : "missing") + ", units: " + (units.empty() ? "none" : units) +
              ", consent " + (consent_ ? (*consent_ ? "given" : "not given") : "not reported"));
}

void SimulatedAdSdk::SetConsent(bool consent) {
    consent_ = consent;
    Log::Info(std::string("ad sdk: consent ") + (consent ? "given" : "not given"));
}

// ---- banner ----

void SimulatedAdSdk::LoadBanner(BannerSize, BannerPosition position, std::string_view placement) {
    EnsureHost();
    // A new load replaces the old banner and forgets an earlier hide. The raised generation
    // silences the old load's answer: if load 4 is still pending when this makes it 5, the older
    // callback finds 5 instead of 4 and raises nothing.
    banner_ = {true, false, false, banner_.generation + 1, std::string(placement), position};
    RefreshBanner();
    const std::uint64_t generation = banner_.generation;
    if (!Initialized(AdUnit::Banner)) {
        Queue(0, "banner load failed", [this] { events.bannerAdLoadFailed.Raise(kNotStarted); });
        return;
    }
    const bool fills = mode_ != AdMode::NoFill;
    Queue(kBannerLoadDelay, fills ? "banner loaded" : "banner load failed", [this, generation, fills] {
        if (banner_.generation != generation || !banner_.exists) return;  // destroyed or replaced since
        if (!fills) {
            events.bannerAdLoadFailed.Raise(kNoFill);
            return;
        }
        // `hidden` is left as it is, so after a hide during the load the event still comes but the
        // strip stays out of sight until DisplayBanner.
        banner_.loaded = true;
        RefreshBanner();
        events.bannerAdLoaded.Raise();
    });
}

void SimulatedAdSdk::HideBanner() {
    ForgetScreenIfWorldWasReset();
    banner_.hidden = true;
    RefreshBanner();
}

void SimulatedAdSdk::DisplayBanner() {
    ForgetScreenIfWorldWasReset();
    banner_.hidden = false;
    RefreshBanner();
}

void SimulatedAdSdk::DestroyBanner() {
    // Moving the generation on, rather than starting it again, keeps a pending load from matching
    // a banner created later.
    banner_ = {false, false, false, banner_.generation + 1, {}, BannerPosition::Top};
    RefreshBanner();
}

bool SimulatedAdSdk::BannerVisible() const { return banner_.exists && banner_.loaded && !banner_.hidden; }

void SimulatedAdSdk::RefreshBanner() {
    // Before the first host there is no strip to change; the new state is then kept in `banner_`
    // alone.
    if (!bannerStrip_) return;
    GameObject& strip = *bannerStrip_;
    const bool top = banner_.position == BannerPosition::Top;
    // Anchors and pivot move together, so the strip lies against its edge and extends into the
    // screen instead of hanging half outside it.
    strip.rect.anchorMin = {0, top ? 1.0f : 0.0f};
    strip.rect.anchorMax = {1, top ? 1.0f : 0.0f};
    strip.rect.pivot = {0.5f, top ? 1.0f : 0.0f};
    if (auto* label = strip.GetComponentInChildren<Text>()) label->text = "Sample banner ad \xc2\xb7 " + banner_.placement;
    strip.SetActive(BannerVisible());
}

void SimulatedAdSdk::ClickBanner() {
    if (!BannerVisible()) return;
    Log::Info("ad sdk: banner clicked (the simulator opens nothing)");
    Queue(0, "banner clicked", [this] { events.bannerAdClicked.Raise(); });
    Queue(0, "banner left application", [this] { events.bannerAdLeftApplication.Raise(); });
}

// ---- interstitial ----

void SimulatedAdSdk::LoadInterstitial() {
    ForgetScreenIfWorldWasReset();
    if (!Initialized(AdUnit::Interstitial)) {
        Queue(0, "interstitial load failed", [this] { events.interstitialAdLoadFailed.Raise(kNotStarted); });
        return;
    }
    if (interstitialLoading_) return;  // one load at a time
    interstitialLoading_ = true;
    const bool fills = mode_ != AdMode::NoFill;
    Queue(kInterstitialLoadDelay, fills ? "interstitial ready" : "interstitial load failed", [this, fills] {
        // Cleared before the event is raised, so a handler can start the next load straight away.
        interstitialLoading_ = false;
        if (!fills) {
            events.interstitialAdLoadFailed.Raise(kNoFill);
            return;
        }
        // A flag and not a count: loading again while one is ready raises the event again but
        // still allows a single show.
        interstitialReady_ = true;
        events.interstitialAdReady.Raise();
    });
}

bool SimulatedAdSdk::IsInterstitialReady() {
    ForgetScreenIfWorldWasReset();
    // An ad on screen hides the readiness without using it up; a loaded interstitial counts as
    // ready again once that ad closes.
    return interstitialReady_ && show_.kind == ShowKind::None; }

void SimulatedAdSdk::ShowInterstitial(std::string_view placement) {
    if (!IsInterstitialReady()) {
        Queue(0, "interstitial show failed", [this] { events.interstitialAdShowFailed.Raise(kNoAdToShow); });
        return;
    }
    interstitialReady_ = false;  // an interstitial is shown once
    // The ad is already used up at this point, so a show that fails needs a new load as well.
    if (mode_ == AdMode::Fail) {
        Queue(0, "interstitial show failed", [this] { events.interstitialAdShowFailed.Raise(kShowFailed); });
        return;
    }
    Log::Info("ad sdk: showing an interstitial for " + std::string(placement));
    // Has to be set before OpenCard, whose texts and first count-down read it.
    show_ = {ShowKind::Interstitial, std::string(placement), Time::unscaledTime, false};
    OpenCard(ShowKind::Interstitial);
    Queue(0, "interstitial opened", [this] { events.interstitialAdOpened.Raise(); });
    Queue(0, "interstitial show succeeded", [this] { events.interstitialAdShowSucceeded.Raise(); });
}

// ---- rewarded video ----

bool SimulatedAdSdk::IsRewardedVideoAvailable() {
    ForgetScreenIfWorldWasReset();
    // Videos have no load step, so availability is worked out afresh from the unit, the mode and
    // whether an ad of either kind is showing.
    return Initialized(AdUnit::RewardedVideo) && mode_ != AdMode::NoFill && show_.kind == ShowKind::None;
}

void SimulatedAdSdk::ShowRewardedVideo(std::string_view placement) {
    if (!IsRewardedVideoAvailable()) {
        Queue(0, "rewarded video show failed", [this] { events.rewardedVideoAdShowFailed.Raise(kNoAdToShow); });
        return;
    }
    // A failed show opens no card and leaves the video available, so no availability event goes
    // out.
    if (mode_ == AdMode::Fail) {
        Queue(0, "rewarded video show failed", [this] { events.rewardedVideoAdShowFailed.Raise(kShowFailed); });
        return;
    }
    Log::Info("ad sdk: showing a rewarded video for " + std::string(placement));
    show_ = {ShowKind::Video, std::string(placement), Time::unscaledTime, false};
    OpenCard(ShowKind::Video);
    // The video on screen makes itself unavailable; CloseAd queues the event that reports the
    // state afterwards.
    Queue(0, "rewarded video availability", [this] { events.rewardedVideoAvailabilityChanged.Raise(false); });
    Queue(0, "rewarded video opened", [this] { events.rewardedVideoAdOpened.Raise(); });
    Queue(0, "rewarded video started", [this] { events.rewardedVideoAdStarted.Raise(); });
}

// ---- the ad on screen ----

double SimulatedAdSdk::CountDownLength() const {
    return show_.kind == ShowKind::Video ? kVideoLength : kInterstitialCountDown;
}

void SimulatedAdSdk::OpenCard(ShowKind kind) {
    if (card_) Destroy(card_.Get());
    const bool video = kind == ShowKind::Video;
    GameObject& card = GameObject::Create("AdCard");  // the last root: its buttons are on top
    auto& cardCanvas = card.AddComponent<Canvas>();
    cardCanvas.sortOrder = kSortCard;
    cardCanvas.modal = true;  // the game under a full-screen ad takes no taps or keys
    DontDestroyOnLoad(card);
    card_ = &card;

    GameObject& backdrop = Widget("AdBackdrop", card, {0, 0}, {1, 1}, {0, 0});
    backdrop.AddComponent<Image>().color = Color::Hex(0x14101e);
    backdrop.AddComponent<Button>();  // takes the clicks meant for the game below

    GameObject& title = Widget("AdTitle", card, {0.5f, 0.78f}, {0.5f, 0.78f}, {1000, 80});
    auto& titleText = title.AddComponent<Text>();
    titleText.text = video ? "Rewarded video" : "Interstitial ad";
    titleText.fontSize = 56;
    titleText.bold = true;

    GameObject& body = Widget("AdBody", card, {0.5f, 0.6f}, {0.5f, 0.6f}, {1240, 60});
    auto& bodyText = body.AddComponent<Text>();
    bodyText.text = "A sample ad from the simulated ad service \xc2\xb7 " + show_.placement;
    bodyText.fontSize = 30;
    bodyText.color = Color::Hex(0xc8c8d8);

    GameObject& count = Widget("AdCountDown", card, {0.5f, 0.45f}, {0.5f, 0.45f}, {800, 70});
    auto& countText = count.AddComponent<Text>();
    countText.fontSize = 44;
    countText.color = Color::Hex(0xf4d35e);
    countDown_ = &countText;

    CardButton("AdLearnMore", card, {0.5f, 0.25f}, {300, 96}, {0, 0}, "Learn more", Color::Hex(0x2ec4b6),
               [this] { ClickAd(); });
    Button* close = nullptr;
    Text& closeText = CardButton("AdCloseButton", card, {1, 1}, {180, 96}, {-110, -64}, video ? "Skip" : "Close",
                                 Color::Hex(0xe8e8f0), [this] { CloseAd(); }, &close);
    closeLabel_ = &closeText;
    closeButton_ = close;
    // An interstitial can be closed once its count-down is over; a video can be skipped at once.
    // Escape (the phone's back key) and Enter reach it from the keyboard.
    close->interactable = video;
    close->actions = {"pause", "submit"};
    // Writes the count-down text at once, so the card is not blank until the next pump.
    UpdateCard(0);
}

void SimulatedAdSdk::UpdateCard(double elapsed) {
    const double length = CountDownLength();
    const bool video = show_.kind == ShowKind::Video;
    // Comes before the check for the end of the count-down, so a video closed here queues no
    // reward. The return is needed because CloseAd has already cleared `show_` and the card.
    if (video && mode_ == AdMode::Skip && elapsed + 1e-9 >= kSkipAfter) {
        Log::Info("ad sdk: the video was skipped before its reward");
        CloseAd();
        return;
    }
    if (elapsed + 1e-9 >= length) {
        // This branch runs on each frame until the ad is closed; the flag keeps it to one reward
        // per show.
        if (video && !show_.rewardReported) {
            show_.rewardReported = true;
            // Copied now, because `show_` may be cleared before the event is raised, for example
            // by the headless close below in this same call.
            const AdPlacement reward{show_.placement, "reward", 1};
            Queue(0, "rewarded video rewarded", [this, reward] { events.rewardedVideoAdRewarded.Raise(reward); });
            Queue(0, "rewarded video ended", [this] { events.rewardedVideoAdEnded.Raise(); });
        }
        if (countDown_) countDown_->text = video ? "Reward earned" : "You can close the ad";
        if (closeLabel_) closeLabel_->text = "Close";
        if (closeButton_) closeButton_->interactable = true;
        // A headless ad closes itself a little after its count-down, so the modal card does not
        // hold up the run.
        if (Engine::Get().GetBackend().IsHeadless() && elapsed + 1e-9 >= length + kHeadlessCloseDelay) CloseAd();
        return;
    }
    // Rounds up to whole seconds: 2.3 left shows 3. The allowance keeps 2.0000000001 from showing
    // 3 instead of 2, and the lower bound of 1 keeps a zero from appearing before the end.
    const int left = static_cast<int>(std::ceil(length - elapsed - 1e-9));
    if (countDown_) countDown_->text = (video ? "Reward in " : "Close in ") + std::to_string(std::max(left, 1));
}

// CloseAd does not clear `countDown_`, so `card_` decides whether there is a text to give.
std::string SimulatedAdSdk::CountDownText() const { return card_ && countDown_ ? countDown_->text : std::string(); }

void SimulatedAdSdk::CloseAd() {
    // The close button, Skip mode, the headless close and a vanished card all end up here; this
    // check makes a second call do nothing, so one show gives one closed event.
    if (show_.kind == ShowKind::None) return;
    const bool video = show_.kind == ShowKind::Video;
    Log::Info(std::string("ad sdk: ") + (video ? "rewarded video" : "interstitial") + " closed");
    show_ = {};
    if (card_) Destroy(card_.Get());
    card_.Reset();
    if (video) {
        Queue(0, "rewarded video closed", [this] { events.rewardedVideoAdClosed.Raise(); });
        Queue(0, "rewarded video availability", [this] {
            // Asked when the event is raised, not when it is queued: a handler of the closed event
            // just before it may have opened another ad, and the answer is then false.
            events.rewardedVideoAvailabilityChanged.Raise(IsRewardedVideoAvailable());
        });
    } else {
        Queue(0, "interstitial closed", [this] { events.interstitialAdClosed.Raise(); });
    }
}

// A click only reports itself: the card stays open and the count-down goes on.
void SimulatedAdSdk::ClickAd() {
    if (show_.kind == ShowKind::None) return;
    Log::Info("ad sdk: ad clicked (the simulator opens nothing)");
    if (show_.kind == ShowKind::Video) {
        const AdPlacement placement{show_.placement, "reward", 1};
        Queue(0, "rewarded video clicked", [this, placement] { events.rewardedVideoAdClicked.Raise(placement); });
    } else {
        Queue(0, "interstitial clicked", [this] { events.interstitialAdClicked.Raise(); });
    }
}

// The installed SDK: this simulation unless another was installed.
namespace {

std::unique_ptr<AdSdk>& Installed() {
    // Never destroyed: the simulator's objects live in the engine's world, which outlives exit.
    static auto* sdk = new std::unique_ptr<AdSdk>;
    return *sdk;
}

}  // namespace

AdSdk& AdSdk::Get() {
    // Also applies after a null SDK was installed: the next call makes a new simulator in fill
    // mode, whatever ConfiguredMode says.
    if (!Installed()) Installed() = std::make_unique<SimulatedAdSdk>(AdMode::Fill);
    return *Installed();
}

// The previous SDK is destroyed here together with its queue, so a reference from an earlier Get
// must not be used afterwards.
void AdSdk::Install(std::unique_ptr<AdSdk> sdk) { Installed() = std::move(sdk); }

void AdSdk::Configure(AdMode mode) {
    configuredMode_ = mode;
    Log::Info("ad sdk: simulated, mode " + std::string(AdModeName(mode)));
    // The new simulator knows no units, key or consent, so Init and SetConsent have to be called
    // again.
    Install(std::make_unique<SimulatedAdSdk>(mode));
}

}  // namespace bd
