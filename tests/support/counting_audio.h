#pragma once
// A face with a fixed 1/60 s step and the silent audio device, counting how often each clip was
// started and the volume each playing one was last set to, for tests of which sounds play,
// how often and how loud.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/silent_audio.h"

namespace bd::test {

class CountingAudio final : public AudioDevice {
public:
    std::shared_ptr<AudioClip> Load(const std::filesystem::path& file, std::string name) override {
        return inner_.Load(file, std::move(name));
    }
    void Play(AudioSource& s) override {
        if (s.clip) ++plays[s.clip->name];
        inner_.Play(s);
    }
    void Stop(AudioSource& s) override {
        if (s.clip) ++stops[s.clip->name];
        inner_.Stop(s);
    }
    void SetVolume(AudioSource& s) override {
        if (s.clip) heardVolume[s.clip->name] = s.HeardVolume();
        inner_.SetVolume(s);
    }
    void SetGlobalPause(bool paused) override { inner_.SetGlobalPause(paused); }
    void Tick(double realDelta) override { inner_.Tick(realDelta); }
    void Forget(AudioSource& s) override { inner_.Forget(s); }
    double ClockCorrection(double realDelta) override { return inner_.ClockCorrection(realDelta); }

    std::map<std::string, int> plays, stops;  // by clip name
    std::map<std::string, float> heardVolume;   // the last volume a playing source was set to

private:
    SilentAudio inner_;
};

// Frames of 1/60 s, no input of its own (tests push events), web addresses logged only.
class CountingFace final : public Backend {
public:
    double FrameDelta() override { return 1.0 / 60.0; }
    void PollEvents(std::vector<InputEvent>&) override {}
    AudioDevice& Audio() override { return audio; }
    void OpenURL(std::string_view url) override { opened.emplace_back(url); }
    CountingAudio audio;
    std::vector<std::string> opened;  // every address asked for
};

}  // namespace bd::test
