#pragma once
// The real engine on a fixed-step face, a fresh ad SDK and an empty saved-progress folder for
// every test; helpers to start the ad objects and to run the clock.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "ads/banner_ad_manager.h"
#include "ads/interstitial_ad_manager.h"
#include "ads/rewarded_video_ad_manager.h"
#include "ads/sdk_initializer.h"
#include "platform/ad_sdk.h"
#include "platform/ad_sdk_sim.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/headless/headless_backend.h"
#include "platform/silent_audio.h"
#include "platform/log.h"
#include "platform/store.h"
#include "platform/time.h"

namespace bd::test {

// Counts calls to the SDK and lets a test raise its events by hand.
class RecordingAdSdk final : public AdSdk {
public:
    std::vector<std::string> calls;
    bool interstitialReady = false;
    bool videoAvailable = true;

    void Init(std::string_view key, const std::vector<AdUnit>& units) override {
        std::string u;
        for (AdUnit x : units) u += x == AdUnit::RewardedVideo ? "rewarded" : x == AdUnit::Interstitial ? "interstitial" : "banner";
        calls.push_back("Init " + std::string(key) + " " + u);
    }
    void ValidateIntegration() override { calls.push_back("ValidateIntegration"); }
    void SetConsent(bool c) override { calls.push_back(std::string("SetConsent ") + (c ? "true" : "false")); }
    void LoadBanner(BannerSize, BannerPosition p, std::string_view placement) override {
        calls.push_back(std::string("LoadBanner ") + (p == BannerPosition::Top ? "top " : "bottom ") + std::string(placement));
    }
    void HideBanner() override { calls.push_back("HideBanner"); }
    void DisplayBanner() override { calls.push_back("DisplayBanner"); }
    void DestroyBanner() override { calls.push_back("DestroyBanner"); }
    void LoadInterstitial() override { calls.push_back("LoadInterstitial"); }
    bool IsInterstitialReady() override { return interstitialReady; }
    void ShowInterstitial(std::string_view p) override { calls.push_back("ShowInterstitial " + std::string(p)); }
    bool IsRewardedVideoAvailable() override { return videoAvailable; }
    void ShowRewardedVideo(std::string_view p) override { calls.push_back("ShowRewardedVideo " + std::string(p)); }
};

// A face that says it has a window: the simulator then waits for the player to close its ads.
class WindowLikeBackend final : public Backend {
public:
    double FrameDelta() override { return 1.0 / 60.0; }
    void PollEvents(std::vector<InputEvent>&) override {}
    AudioDevice& Audio() override { return audio_; }
    bool IsHeadless() const override { return false; }

private:
    SilentAudio audio_;
};

class AdsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetConsoleLevel("off");
        Engine::Get().Reset();
        Engine::Get().SetBackend(&face);
        static int counter = 0;
        dataDir = std::filesystem::temp_directory_path() /
                  ("beatduel-ads-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        std::filesystem::create_directories(dataDir);
        Store::SetDataDir(dataDir);
        SdkInitializer::sdkInitDone = false;
        AdSdk::Configure(AdMode::Fill);
    }
    void TearDown() override {
        Engine::Get().Reset();
        Engine::Get().SetBackend(nullptr);
        AdSdk::Configure(AdMode::Fill);
        Store::SetDataDir({});
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) Engine::Get().Frame();
    }
    // Runs frames for `seconds` of the frame clock (real time; it runs while the game is frozen).
    void RunFor(double seconds) {
        const double end = Time::unscaledTime + seconds;
        while (Time::unscaledTime + 1e-9 < end) Engine::Get().Frame();
    }
    // Runs until `done` holds; false if `seconds` passed first.
    bool RunUntil(const std::function<bool()>& done, double seconds) {
        const double end = Time::unscaledTime + seconds;
        while (!done()) {
            if (Time::unscaledTime > end) return false;
            Engine::Get().Frame();
        }
        return true;
    }

    RecordingAdSdk& InstallRecorder() {
        auto sdk = std::make_unique<RecordingAdSdk>();
        RecordingAdSdk& ref = *sdk;
        AdSdk::Install(std::move(sdk));
        return ref;
    }
    SimulatedAdSdk& Simulator(AdMode mode) {
        AdSdk::Configure(mode);
        return *SimulatedAdSdk::Current();
    }

    template <class T>
    T& Make(const std::string& name) {
        T& t = GameObject::Create(name).AddComponent<T>();
        Engine::Get().FlushCreated();
        return t;
    }
    // The SDK starter and the three managers, each on its own object, started and subscribed.
    void StartAds() {
        Make<SdkInitializer>("SdkInitializer").adMediationAppKey = "test-key";
        Make<BannerAdManager>("BannerAdManager");
        Make<InterstitialAdManager>("InterstitialAdManager");
        Make<RewardedVideoAdManager>("RewardedVideoAdManager");
        Frames(3);  // start the SDK; the managers see the flag and subscribe
    }

    HeadlessBackend face{60};
    std::filesystem::path dataDir;
};

}  // namespace bd::test
