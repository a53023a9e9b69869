#include "platform/backend.h"

#include <memory>

#include "platform/log.h"
#include "platform/silent_audio.h"

namespace bd {

void Backend::OpenURL(std::string_view url) { Log::Info("open url " + std::string(url)); }

namespace {

// What frames run on before the program has chosen a face: a fixed step, no input, no sound.
class NoFace final : public Backend {
public:
    double FrameDelta() override { return 1.0 / 60.0; }
    void PollEvents(std::vector<InputEvent>&) override {}
    AudioDevice& Audio() override { return audio_; }

private:
    SilentAudio audio_;
};

Backend* chosen = nullptr;

}  // namespace

Backend& CurrentBackend() {
    if (chosen) return *chosen;
    static NoFace* fallback = new NoFace;  // never destroyed: sources may outlive static teardown
    return *fallback;
}

void UseBackend(Backend* backend) { chosen = backend; }

AudioDevice& CurrentAudioDevice() { return CurrentBackend().Audio(); }

}  // namespace bd
