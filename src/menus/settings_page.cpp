/*
 * Keeps the audio offset the same on the page, in the store and in the audio clock, and runs the
 * tap calibration. The page's changes go through SetOffset, which clamps, saves, applies and shows
 * the value. A calibration lasts as long as calibration_ holds a value: StartCalibration sets it,
 * quietens the music and plays the metronome, Update notes the place heard each frame, and Tap
 * measures against that. Finishing, cancelling and running out of clicks all end in
 * EndCalibration.
 */
#include "menus/settings_page.h"

#include <algorithm>

#include "audio/audio_manager.h"
#include "data/progress_keys.h"
#include "data/roster.h"
#include "menus/menu_calls.h"
#include "platform/log.h"
#include "platform/store.h"

namespace bd {

std::string AudioOffsetText(int ms) {
    return "Audio offset: " + std::string(ms > 0 ? "+" : "") + std::to_string(ms) + " ms";
}

std::string OffsetValueText(int ms) { return std::string(ms > 0 ? "+" : "") + std::to_string(ms) + " ms"; }

int SettingsPage::StoredOffsetMs() {
    const int ms = Store::Instance().GetInt(std::string(progress::kAudioOffset));
    return std::clamp(ms, -progress::kAudioOffsetLimitMs, progress::kAudioOffsetLimitMs);
}

// Static, so a page's own offsetMs_ is not touched; SetOffset updates that first. The clock takes
// seconds: 40 ms is passed as 0.04.
void SettingsPage::SaveOffsetMs(int ms) {
    ms = std::clamp(ms, -progress::kAudioOffsetLimitMs, progress::kAudioOffsetLimitMs);
    Store::Instance().SetInt(std::string(progress::kAudioOffset), ms);
    Audio::SetPlayerOffset(ms / 1000.0);
}

void SettingsPage::Start() {
    // What the clock uses now: the stored offset, or the one given for this run.
    offsetMs_ = static_cast<int>(std::lround(Audio::PlayerOffset() * 1000));
    ShowOffset();
}

void SettingsPage::OnDestroy() {
    if (!Calibrating()) return;
    if (AudioManager* audio = AudioManager::instance.Get()) audio->QuietenMusic(false);
}

void SettingsPage::Open() {
    if (contentPanel) contentPanel->SetActive(false);
    if (settingsPanel) settingsPanel->SetActive(true);
    if (rowList) rowList->SetOffset(0);
    // Read again at each opening, as the clock's offset may have changed since Start. Rounded,
    // because a value held in seconds can come back a hair low, and a plain cast would cut 34.999
    // to 34.
    offsetMs_ = static_cast<int>(std::lround(Audio::PlayerOffset() * 1000));
    ShowOffset();
    ShowLastBattleOffer();
}

void SettingsPage::Close() {
    // Must come before the page hides, or the metronome would play on with the music still quiet.
    if (Calibrating()) CancelCalibration();
    if (settingsPanel) settingsPanel->SetActive(false);
    if (contentPanel) contentPanel->SetActive(true);
}

void SettingsPage::SetOffset(int ms) {
    // The clamped value is what the buttons step from: at a limit of 200, pressing + gives 205,
    // held to 200, and the next - gives 195.
    offsetMs_ = std::clamp(ms, -progress::kAudioOffsetLimitMs, progress::kAudioOffsetLimitMs);
    SaveOffsetMs(offsetMs_);
    Log::Info("settings: audio offset " + std::to_string(offsetMs_) + " ms");
    ShowOffset();
}

void SettingsPage::OffsetDown() { SetOffset(offsetMs_ - kStepMs); }
void SettingsPage::OffsetUp() { SetOffset(offsetMs_ + kStepMs); }

void SettingsPage::ShowOffset() {
    if (offsetText) offsetText->text = OffsetValueText(offsetMs_);
}

void SettingsPage::StartCalibration() {
    if (Calibrating()) return;
    auto clip = Audio::LoadClip(roster::kMetronome);
    // Checked before anything changes, so a missing sound leaves the music and the panels as they
    // were.
    if (!clip || clip->length <= 0) {
        Log::Error("settings: no metronome sound; the calibration cannot run");
        if (resultText) resultText->text = "No metronome sound: the offset stays as it is";
        return;
    }
    // The source is added once and used again by later calibrations.
    if (!metronome_) {
        auto& source = Owner()->AddComponent<AudioSource>();
        metronome_ = &source;
    }
    metronome_->clip = clip;
    // Without looping, the metronome stops by itself after its last click, which is how Update
    // learns that time has run out.
    metronome_->loop = false;
    calibration_.emplace(roster::kMetronomeFirstMs / 1000.0, roster::kMetronomePeriodMs / 1000.0,
                         roster::kMetronomeClicks);
    // Below zero means no place has been heard yet: Tap ignores presses until Update has read the
    // metronome once.
    heardShown_ = -1;
    // The music would drown the clicks: every music the registry plays is quiet while calibrating.
    if (AudioManager* audio = AudioManager::instance.Get()) audio->QuietenMusic(true);
    if (calibrationPanel) calibrationPanel->SetActive(true);
    metronome_->Play();
    Log::Info("settings: calibration started");
    ShowTaps();
}

void SettingsPage::Update() {
    if (!Calibrating() || !metronome_) return;
    if (!metronome_->IsPlaying()) {
        // The clicks ran out before the taps were in: nothing changes.
        Log::Info("settings: calibration ended with " + std::to_string(calibration_->Taps()) +
                  " taps; the offset stays " + std::to_string(offsetMs_) + " ms");
        if (resultText) resultText->text = "Not enough taps: the offset stays as it was";
        EndCalibration();
        return;
    }
    // A tap arrives in the next frame's input step; it is measured against this frame, the one
    // the player saw and heard last, just as a press in a battle is judged against the arrows of
    // the frame the player last saw. So the calibration takes in the same half-frame lead.
    heardShown_ = metronome_->Time();
}

void SettingsPage::Tap() {
    if (!Calibrating() || heardShown_ < 0) return;
    // A tap that is refused leaves the count and the shown text unchanged.
    if (!calibration_->Tap(heardShown_)) return;
    ShowTaps();
    if (!calibration_->Done()) return;
    // Read before EndCalibration, which throws the taps away.
    const int ms = calibration_->OffsetMs(progress::kAudioOffsetLimitMs);
    Log::Info("settings: calibration done: offset " + std::to_string(ms) + " ms (median of " +
              std::to_string(TapCalibration::kTaps) + " taps)");
    EndCalibration();
    SetOffset(ms);
    if (resultText) resultText->text = "Calibrated: " + AudioOffsetText(ms);
}

void SettingsPage::CancelCalibration() {
    if (!Calibrating()) return;
    Log::Info("settings: calibration cancelled; the offset stays " + std::to_string(offsetMs_) + " ms");
    if (resultText) resultText->text = "Calibration cancelled: the offset stays as it was";
    EndCalibration();
}

// Resetting calibration_ makes Calibrating() false, so later taps, a second cancel and OnDestroy
// do nothing more. The offset is left alone; Tap sets it afterwards.
void SettingsPage::EndCalibration() {
    calibration_.reset();
    heardShown_ = -1;
    if (metronome_) metronome_->Stop();
    if (AudioManager* audio = AudioManager::instance.Get()) audio->QuietenMusic(false);
    if (calibrationPanel) calibrationPanel->SetActive(false);
}

void SettingsPage::ShowTaps() {
    if (!calibrationText || !calibration_) return;
    calibrationText->text = "Tap on every click: " + std::to_string(calibration_->Taps()) + " of " +
                            std::to_string(TapCalibration::kTaps) + "\nAny lane key, Enter or the pad. Esc: leave";
}

}  // namespace bd
