#pragma once
// The push-notification SDK: started once per run with the game's app id. The built-in stand-in
// delivers nothing; it records the start and logs it, so a run shows that it happened.
#include <string>
#include <string_view>

namespace bd::PushSdk {

// Starts the SDK's default instance; a second start in the same run is ignored (logged).
void Initialize(std::string_view appId);
bool Initialized();
// The app id it was started with (empty before the start).
const std::string& AppId();

}  // namespace bd::PushSdk
