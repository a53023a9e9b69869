#pragma once
// The push-notification SDK, as narrow as the game needs it: its default instance is started
// once with the game's app id, and nothing the SDK answers is used. The built-in stand-in
// delivers nothing; it records the start and logs it with the app id, so a run shows that it
// happened. Tests install their own with Install.
#include <memory>
#include <string>
#include <string_view>

namespace bd {

class PushSdk {
public:
    virtual ~PushSdk() = default;
    // Starts the SDK's default instance with the game's app id.
    virtual void Initialize(std::string_view appId) = 0;

    // The SDK the game talks to: the simulated one unless something else was installed.
    static PushSdk& Get();
    static void Install(std::unique_ptr<PushSdk> sdk);
};

// The stand-in: a second start in the same run is ignored (logged).
class SimulatedPushSdk final : public PushSdk {
public:
    void Initialize(std::string_view appId) override;
    bool Initialized() const { return started_; }
    const std::string& AppId() const { return appId_; }

private:
    bool started_ = false;
    std::string appId_;
};

}  // namespace bd
