#pragma once
// The menu's settings page (its rows: scenes/main_menu_settings.cpp): the player's audio offset (how far the game's clock runs behind the
// music that is heard, -200 to +200 ms, kept in the save under "AudioOffsetMs") and its tap
// calibration: a metronome plays, the player taps along 16 times, and the median of the taps'
// errors becomes the offset. Esc (the "pause" action) during the calibration leaves the offset
// as it was. The offset applies from the next frame on, to every battle of the run.
#include <memory>
#include <optional>
#include <string>

#include "menus/tap_calibration.h"
#include "platform/audio.h"
#include "platform/object.h"
#include "platform/widgets.h"

namespace bd {

class SettingsPage : public Behaviour {
public:
    static constexpr int kStepMs = 5;  // one press of the offset's - or + button

    // Set by the menu scene.
    Ref<GameObject> contentPanel;      // the main page, hidden while this page shows
    Ref<GameObject> settingsPanel;
    Ref<GameObject> calibrationPanel;  // over the settings page while calibrating
    Ref<Text> offsetText;              // "+40 ms"
    Ref<Text> calibrationText;         // what to do, and how many taps are in
    Ref<Text> resultText;              // what the last calibration did
    Ref<Button> lastBattleButton;      // takes the last battle's mean offset, when it is offered
    Ref<Text> lastBattleCaption;
    Ref<ScrollRect> rowList;           // the rows' scrolling list: the page opens at its top

    void Start() override;
    void Update() override;
    // A page that goes while calibrating gives the music its volume back.
    void OnDestroy() override;

    // Bound to the page's buttons.
    void Open();
    void Close();
    void OffsetDown();
    void OffsetUp();
    void StartCalibration();
    void Tap();
    void CancelCalibration();
    // settings_last_battle.cpp: the offer of the last battle's mean offset, and taking it.
    void ShowLastBattleOffer();
    void UseLastBattleOffset();

    int OffsetMs() const { return offsetMs_; }
    const AudioSource* Metronome() const { return metronome_.Get(); }
    bool Calibrating() const { return calibration_.has_value(); }
    // The stored offset (0 when absent), clamped to the page's range.
    static int StoredOffsetMs();
    // Stores the offset and applies it to the audio clock at once.
    static void SaveOffsetMs(int ms);

private:
    void SetOffset(int ms);
    void ShowOffset();
    void ShowTaps();
    void EndCalibration();

    int offsetMs_ = 0;
    std::optional<TapCalibration> calibration_;
    Ref<AudioSource> metronome_;
    double heardShown_ = -1;  // the metronome's place in the frame last shown
};

// "Audio offset: +40 ms", "Audio offset: 0 ms", "Audio offset: -15 ms".
std::string AudioOffsetText(int ms);
// The offset alone: "+40 ms", "0 ms", "-15 ms".
std::string OffsetValueText(int ms);

}  // namespace bd
