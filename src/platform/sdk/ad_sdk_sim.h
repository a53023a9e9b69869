#pragma once
// The built-in ad-mediation SDK: a simulator that behaves like a real mediation SDK, so that every
// ad path of the game can be played and tested without a network.
//
// Requests are answered through queued events that a surviving object raises once a frame, on the
// main thread. All timings are real (unscaled) seconds, so they run while the game is frozen:
//   banner        loaded (or load failed) 0.5 s after the load
//   interstitial  ready (or load failed) 1 s after the load; shown: opened, show succeeded;
//                 the close button works once its 3 s count-down is over; closed
//   rewarded      available as soon as its unit is started and again after every close;
//                 shown: availability false, opened, started; after 5 s rewarded, ended;
//                 closed, availability true
// Headless, a shown ad closes itself 0.5 s after its count-down. In a window the player closes it;
// a video's close button reads "Skip" until the reward, and skipping forfeits it.
// Modes: fill (everything loads and pays), nofill (nothing loads, no video is available), fail
// (loads work, every show fails), skip (videos close after 2 s, before their reward).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/ad_sdk.h"

namespace bd {

class AdSimHost;
class Button;
class GameObject;
class Text;

class SimulatedAdSdk final : public AdSdk {
public:
    static constexpr double kBannerLoadDelay = 0.5;
    static constexpr double kInterstitialLoadDelay = 1.0;
    static constexpr double kInterstitialCountDown = 3.0;
    static constexpr double kVideoLength = 5.0;
    static constexpr double kSkipAfter = 2.0;
    static constexpr double kHeadlessCloseDelay = 0.5;

    explicit SimulatedAdSdk(AdMode mode);
    ~SimulatedAdSdk() override;

    void Init(std::string_view appKey, const std::vector<AdUnit>& units) override;
    void ValidateIntegration() override;
    void SetConsent(bool consent) override;
    void LoadBanner(BannerSize size, BannerPosition position, std::string_view placement) override;
    void HideBanner() override;
    void DisplayBanner() override;
    void DestroyBanner() override;
    void LoadInterstitial() override;
    bool IsInterstitialReady() override;
    void ShowInterstitial(std::string_view placement) override;
    bool IsRewardedVideoAvailable() override;
    void ShowRewardedVideo(std::string_view placement) override;

    // Once a frame, from the surviving host object: raises the events that are due and moves
    // the ad on screen along its count-down.
    void Pump();

    // What the player does on the card: close it (or skip a video), or click the ad.
    void CloseAd();
    void ClickAd();
    void ClickBanner();

    // The installed SDK when it is this simulator, else nullptr.
    static SimulatedAdSdk* Current();

    AdMode Mode() const { return mode_; }
    std::optional<bool> Consent() const { return consent_; }
    bool Initialized(AdUnit unit) const;
    bool BannerVisible() const;
    bool BannerExists() const { return banner_.exists; }
    bool FullScreenShowing() const { return show_.kind != ShowKind::None; }
    // The count-down text of the card on screen ("" when none is shown).
    std::string CountDownText() const;

private:
    enum class ShowKind { None, Interstitial, Video };
    struct Pending {
        double at = 0;
        std::uint64_t seq = 0;
        std::string what;  // for the log
        std::function<void()> raise;
    };
    struct Banner {
        bool exists = false;
        bool loaded = false;
        bool hidden = false;
        std::uint64_t generation = 0;
        std::string placement;
        BannerPosition position = BannerPosition::Top;
    };
    struct Show {
        ShowKind kind = ShowKind::None;
        std::string placement;
        double shownAt = 0;
        bool rewardReported = false;
    };

    void Queue(double delay, std::string what, std::function<void()> raise);
    void EnsureHost();
    // The host only goes when the whole world is torn down (an engine reset): what was on screen
    // or on its way goes with it. The started units and the consent stay, as sdkInitDone does.
    void ForgetScreenIfWorldWasReset();
    void RefreshBanner();
    void OpenCard(ShowKind kind);
    void UpdateCard(double elapsed);
    double CountDownLength() const;

    AdMode mode_;
    std::vector<AdUnit> units_;
    bool appKeySet_ = false;
    std::optional<bool> consent_;
    std::vector<Pending> queue_;
    std::uint64_t nextSeq_ = 1;
    Banner banner_;
    bool interstitialReady_ = false;
    bool interstitialLoading_ = false;
    Show show_;

    Ref<AdSimHost> host_;
    bool hostMade_ = false;
    Ref<GameObject> bannerStrip_;
    Ref<GameObject> card_;
    Ref<Text> countDown_;
    Ref<Text> closeLabel_;
    Ref<Button> closeButton_;
};

}  // namespace bd
