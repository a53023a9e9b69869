/*
 * Turns stored text and integers into the player's settings and back, with a default where the
 * stored value is absent or makes no sense. Nothing is cached: a getter reads the store on each
 * call, so a change shows at the next read. The volume and mute setters write the store first and
 * then tell the audio device, while ApplySound sends it what is stored without writing.
 */
#include "data/player_settings.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "platform/audio.h"
#include "platform/log.h"
#include "platform/store.h"

namespace bd::settings {
namespace {

int Percent(std::string_view key) {
    const std::string text = Store::Instance().GetString(key);
    int value = 100;
    if (text.empty()) return value;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be a number: "80" gives 80, while "80%" stops before the end and gives
    // 100.
    if (error != std::errc{} || end != text.data() + text.size()) {
        Log::Warn("settings: " + std::string(key) + " holds '" + text + "', not a percent; 100 is used");
        return 100;
    }
    return std::clamp(value, 0, 100);
}

void SetPercent(std::string_view key, int percent) {
    Store::Instance().SetString(key, std::to_string(std::clamp(percent, 0, 100)));
}

bool Flag(std::string_view key) { return Store::Instance().GetInt(key) == 1; }
void SetFlag(std::string_view key, bool on) { Store::Instance().SetInt(key, on ? 1 : 0); }

}  // namespace

int MusicVolume() { return Percent(kMusicVolume); }
int EffectsVolume() { return Percent(kEffectsVolume); }

void SetMusicVolume(int percent) {
    SetPercent(kMusicVolume, percent);
    // Reading the value back sends the device the clamped volume: 130 is stored as "100" and heard
    // as 1.0.
    Audio::SetBusVolume(AudioBus::Music, static_cast<float>(MusicVolume()) / 100);
}

void SetEffectsVolume(int percent) {
    SetPercent(kEffectsVolume, percent);
    Audio::SetBusVolume(AudioBus::Effects, static_cast<float>(EffectsVolume()) / 100);
}

bool Muted() { return Flag(kMuted); }
void SetMuted(bool muted) {
    SetFlag(kMuted, muted);
    Audio::SetMuted(muted);
}

bool ReducedMotion() { return Flag(kReducedMotion); }
void SetReducedMotion(bool on) { SetFlag(kReducedMotion, on); }
bool LaneShapes() { return Flag(kLaneShapes); }
void SetLaneShapes(bool on) { SetFlag(kLaneShapes, on); }

bool LaneButtonsSplit(float screenAspect) {
    const std::string stored = Store::Instance().GetString(kLaneButtons);
    if (stored == "split") return true;
    if (stored == "together") return false;
    // Text other than the two words also ends here. A 16:9 screen (about 1.78) keeps the buttons
    // together; 20:9 (about 2.22) splits them.
    return screenAspect > kSplitFromAspect;
}
void SetLaneButtonsSplit(bool split) { Store::Instance().SetString(kLaneButtons, split ? "split" : "together"); }

int DrawingScale() {
    const std::int32_t v = Store::Instance().GetInt(kDrawingScale);
    // A value out of range gives the default, not the nearest limit: 7 gives 2, not 4.
    return v >= 1 && v <= 4 ? v : kDefaultDrawingScale;
}

bool HintSeen(Hint hint) { return (Store::Instance().GetInt(kHintsSeen) & static_cast<std::int32_t>(hint)) != 0; }
void SetHintSeen(Hint hint) {
    Store& store = Store::Instance();
    store.SetInt(kHintsSeen, store.GetInt(kHintsSeen) | static_cast<std::int32_t>(hint));
}
void ShowHintsAgain() { Store::Instance().SetInt(kHintsSeen, 0); }

void ApplySound() {
    Audio::SetBusVolume(AudioBus::Music, static_cast<float>(MusicVolume()) / 100);
    Audio::SetBusVolume(AudioBus::Effects, static_cast<float>(EffectsVolume()) / 100);
    Audio::SetMuted(Muted());
}

}  // namespace bd::settings
