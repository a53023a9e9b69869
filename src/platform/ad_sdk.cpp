/*
 * Holds the one ad SDK in use. Get puts in a simulator in fill mode when nothing is installed yet,
 * Install replaces what is held, and Configure installs a simulator of the chosen mode.
 */
#include "platform/ad_sdk.h"

#include "platform/ad_sdk_sim.h"
#include "platform/log.h"

namespace bd {

namespace {

std::unique_ptr<AdSdk>& Installed() {
    // Never destroyed: the simulator's objects live in the engine's world, which outlives exit.
    static auto* sdk = new std::unique_ptr<AdSdk>;
    return *sdk;
}

}  // namespace

std::optional<AdMode> ParseAdMode(std::string_view text) {
    if (text == "fill") return AdMode::Fill;
    if (text == "nofill") return AdMode::NoFill;
    if (text == "fail") return AdMode::Fail;
    if (text == "skip") return AdMode::Skip;
    return std::nullopt;
}

std::string_view AdModeName(AdMode mode) {
    switch (mode) {
        case AdMode::Fill: return "fill";
        case AdMode::NoFill: return "nofill";
        case AdMode::Fail: return "fail";
        case AdMode::Skip: return "skip";
    }
    return "fill";
}

AdSdk& AdSdk::Get() {
    if (!Installed()) Installed() = std::make_unique<SimulatedAdSdk>(AdMode::Fill);
    return *Installed();
}

// The SDK held before is destroyed here, so a reference kept from an earlier Get must not be used
// afterwards; call Get again.
void AdSdk::Install(std::unique_ptr<AdSdk> sdk) { Installed() = std::move(sdk); }

void AdSdk::Configure(AdMode mode) {
    configuredMode_ = mode;
    Log::Info("ad sdk: simulated, mode " + std::string(AdModeName(mode)));
    Install(std::make_unique<SimulatedAdSdk>(mode));
}

}  // namespace bd
