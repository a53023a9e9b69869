/*
 * Holds one start flag and app id for the whole process: the first start wins, and one with an
 * empty id counts too, so a later call with a real id changes nothing.
 */
#include "platform/push_sdk.h"

#include "platform/log.h"

namespace bd::PushSdk {
namespace {

struct State {
    bool started = false;
    std::string appId;
};

State& S() {
    static State state;
    return state;
}

}  // namespace

void Initialize(std::string_view appId) {
    if (S().started) {
        Log::Info("push sdk: already started; start ignored");
        return;
    }
    if (appId.empty()) Log::Warn("push sdk: started without an app id");
    S().started = true;
    S().appId = std::string(appId);
    Log::Info("push sdk: started (simulated: no notifications are delivered)");
}

bool Initialized() { return S().started; }

const std::string& AppId() { return S().appId; }

}  // namespace bd::PushSdk
