/*
 * Plays sources without a sound device: Load fills a clip with its format and length but no
 * samples, and Tick advances playing sources by frame time.
 */
#include "platform/headless/silent_audio.h"

#include <cmath>

#include "platform/log.h"
#include "platform/sound_file.h"
#include "platform/world.h"

namespace bd {

std::shared_ptr<AudioClip> SilentAudio::Load(const std::filesystem::path& file, std::string name) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    auto info = ReadSoundFileInfo(file);
    if (!info) {
        // A file that cannot be read still gives a non-null clip with its name.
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
    if (paused_) return;
    for (AudioSource* s : World::Get().sources.items) {
        if (!s || !s->IsPlaying() || !s->clip) continue;
        double t = s->Time() + realDelta * s->pitch;
        const double len = s->clip->length;
        if (t >= len) {
            if (s->loop && len > 0) {
                // With a 10 s loop, 9.9 s plus a 0.2 s step is 10.1 and wraps to 0.1. A zero
                // length has no remainder, so it stops instead.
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
