/*
 * Keeps the one push SDK behind Get, made as a simulator on first use, whose first Initialize
 * records the app id while later ones are only logged.
 */
#include "platform/push_sdk.h"

#include "platform/log.h"

namespace bd {

namespace {

std::unique_ptr<PushSdk>& Current() {
    static std::unique_ptr<PushSdk> sdk = std::make_unique<SimulatedPushSdk>();
    return sdk;
}

}  // namespace

PushSdk& PushSdk::Get() { return *Current(); }

void PushSdk::Install(std::unique_ptr<PushSdk> sdk) {
    // Assigning destroys the previous instance, so references from an earlier Get end here.
    Current() = sdk ? std::move(sdk) : std::make_unique<SimulatedPushSdk>();
}

void SimulatedPushSdk::Initialize(std::string_view appId) {
    if (started_) {
        Log::Info("push sdk: already started; start ignored");
        return;
    }
    if (appId.empty()) Log::Warn("push sdk: started without an app id");
    started_ = true;
    appId_ = std::string(appId);
    Log::Info("push sdk: started with app id " + appId_ + " (simulated: no notifications are delivered)");
}

}  // namespace bd
