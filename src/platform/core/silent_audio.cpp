#include "platform/silent_audio.h"

#include <cmath>

#include "platform/log.h"
#include "platform/sound_file.h"
#include "platform/time.h"
#include "platform/world.h"

namespace bd {

std::shared_ptr<AudioClip> SilentAudio::Load(const std::filesystem::path& file, std::string name) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    auto info = ReadSoundFileInfo(file);
    if (!info) {
        Log::Error("cannot read sound file " + file.string());
        return clip;
    }
    clip->frequency = info->frequency;
    clip->channels = info->channels;
    clip->frames = info->frames;
    clip->length = info->Length();
    return clip;
}

void SilentAudio::Tick(double realDelta) {
    for (AudioSource* s : World::Get().sources.items) {
        if (!s || !s->IsPlaying() || !s->clip) continue;
        if (paused_ && !s->ignorePause) continue;  // held where it is
        double t = s->Time() + realDelta * s->pitch;
        const double len = s->clip->length;
        if (t >= len) {
            if (s->loop && len > 0) {
                t = std::fmod(t, len);
            } else {
                s->DeviceStopped();
                s->DeviceSetPosition(0);
                continue;
            }
        }
        s->DeviceSetPosition(t);
    }
}

}  // namespace bd

namespace bd {

double SilentAudio::ClockCorrection(double realDelta) {
    // Everything holds its place while paused; and with no offset there is nothing to follow (the
    // silent card's clock is the frame clock), so the frame's time stays exactly as it was.
    if (paused_ || Audio::PlayerOffset() == 0) return 0;
    const AudioSource* followed = nullptr;
    for (const AudioSource* s : World::Get().sources.items) {
        if (!s || !s->IsPlaying() || !s->clip || s->loop || s->pitch != 1) continue;
        if (!followed || s->clip->length > followed->clip->length) followed = s;
    }
    ClockFollower::Sample sample;
    if (followed) {
        sample.track = followed->playId;
        sample.place = Time::time - followed->playTime;
        // Where this frame's Tick will put it: exactly the frame clock's count since its Play
        // (in its last frame, nothing: the frame keeps its own time).
        const double t = followed->Time() + realDelta;
        if (t < followed->clip->length) sample.heard = t - Audio::PlayerOffset();
    }
    return follower_.Step(realDelta, Time::timeScale, sample);
}

}  // namespace bd
