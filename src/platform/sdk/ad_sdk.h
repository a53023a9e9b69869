#pragma once
// The narrow interface through which the game reaches the ad-mediation SDK: start-up calls,
// banner, interstitial and rewarded-video requests, and the events the SDK raises. The SDK queues
// its notifications and raises every event on the main thread, once a frame, during a frame.
// The built-in implementation is a simulator (platform/ad_sdk_sim.h); `--ads MODE` picks how it
// behaves.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/object.h"

namespace bd {

// The SDK's own identifiers of the ad kinds it is started for.
enum class AdUnit { RewardedVideo, Interstitial, Banner };

enum class BannerSize { Smart };  // as wide as the screen, the height the screen suits
enum class BannerPosition { Top, Bottom };

// What the SDK says when a load or a show did not work.
struct AdError {
    int code = 0;
    std::string description;
};

// The placement of a rewarded video and what it rewards.
struct AdPlacement {
    std::string placementName;
    std::string rewardName;
    int rewardAmount = 0;
};

// One SDK event. A handler subscribed with an owner runs only while that owner lives: the
// subscription is never removed by the subscriber, but a destroyed behaviour is never called.
// The handlers of owners that are gone are let go at the next subscription (each battle's
// managers subscribe anew) as well as when the event fires, so an event that never fires does
// not keep every finished battle's handlers.
template <class... Args>
class AdEvent {
public:
    void Subscribe(const Object& owner, std::function<void(Args...)> handler) {
        std::erase_if(handlers_, [](const Entry& e) { return !e.life->alive; });
        handlers_.push_back({owner.LifeToken(), std::move(handler)});
    }
    // Raised by the SDK on the main thread; every live handler runs, in subscription order.
    void Raise(const Args&... args) {
        std::erase_if(handlers_, [](const Entry& e) { return !e.life->alive; });
        const auto snapshot = handlers_;  // a handler may subscribe more
        for (const auto& e : snapshot)
            if (e.life->alive) e.handler(args...);
    }
    // Handlers whose owner is still alive.
    size_t Count() const {
        size_t n = 0;
        for (const auto& e : handlers_) n += e.life->alive ? 1 : 0;
        return n;
    }

private:
    struct Entry {
        std::shared_ptr<Life> life;
        std::function<void(Args...)> handler;
    };
    std::vector<Entry> handlers_;
};

struct AdEvents {
    // Banner.
    AdEvent<> bannerAdLoaded;
    AdEvent<AdError> bannerAdLoadFailed;
    AdEvent<> bannerAdClicked;
    AdEvent<> bannerAdScreenPresented;
    AdEvent<> bannerAdScreenDismissed;
    AdEvent<> bannerAdLeftApplication;
    // Interstitial.
    AdEvent<> interstitialAdReady;
    AdEvent<AdError> interstitialAdLoadFailed;
    AdEvent<> interstitialAdShowSucceeded;
    AdEvent<AdError> interstitialAdShowFailed;
    AdEvent<> interstitialAdClicked;
    AdEvent<> interstitialAdOpened;
    AdEvent<> interstitialAdClosed;
    // Rewarded video.
    AdEvent<> rewardedVideoAdOpened;
    AdEvent<AdPlacement> rewardedVideoAdClicked;
    AdEvent<> rewardedVideoAdClosed;
    AdEvent<bool> rewardedVideoAvailabilityChanged;
    AdEvent<> rewardedVideoAdStarted;
    AdEvent<> rewardedVideoAdEnded;
    AdEvent<AdPlacement> rewardedVideoAdRewarded;
    AdEvent<AdError> rewardedVideoAdShowFailed;
};

// How the simulated SDK behaves (`--ads`): fill, nofill, fail, skip.
enum class AdMode { Fill, NoFill, Fail, Skip };
std::optional<AdMode> ParseAdMode(std::string_view text);
std::string_view AdModeName(AdMode mode);

class AdSdk {
public:
    virtual ~AdSdk() = default;

    // Starts the SDK for these units; no answer comes back.
    virtual void Init(std::string_view appKey, const std::vector<AdUnit>& units) = 0;
    // A diagnostic of the integration, written to the log.
    virtual void ValidateIntegration() = 0;
    // Records whether the user consents to personalised ads.
    virtual void SetConsent(bool consent) = 0;

    // Creates and places a banner; later hide and display change its visibility.
    virtual void LoadBanner(BannerSize size, BannerPosition position, std::string_view placement) = 0;
    virtual void HideBanner() = 0;
    virtual void DisplayBanner() = 0;
    virtual void DestroyBanner() = 0;

    // One interstitial becomes ready some time after a load.
    virtual void LoadInterstitial() = 0;
    virtual bool IsInterstitialReady() = 0;
    virtual void ShowInterstitial(std::string_view placement) = 0;

    // The SDK loads rewarded videos by itself.
    virtual bool IsRewardedVideoAvailable() = 0;
    virtual void ShowRewardedVideo(std::string_view placement) = 0;

    AdEvents events;

    // The SDK the game talks to: the simulator in fill mode unless something else was installed.
    static AdSdk& Get();
    // Replaces the SDK (tests install their own); the events' subscriptions go with the old one.
    static void Install(std::unique_ptr<AdSdk> sdk);
    // Installs a fresh simulator that behaves as `mode` says.
    static void Configure(AdMode mode);
    // The mode of the last Configure (fill before any).
    static AdMode ConfiguredMode() { return configuredMode_; }

private:
    static inline AdMode configuredMode_ = AdMode::Fill;
};

}  // namespace bd
