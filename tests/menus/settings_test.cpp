// The settings page: the volumes and the mute, the audio offset's buttons and key, where each is
// kept, the look's switches, and the tap calibration (its arithmetic, a simulated player tapping
// along, leaving it with Esc).
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <random>

#include "audio/audio_manager.h"
#include "data/player_settings.h"
#include "data/progress_keys.h"
#include "data/roster.h"
#include "menu_fixture.h"
#include "menus/last_battle_offset.h"
#include "menus/settings_page.h"
#include "menus/tap_calibration.h"
#include "platform/audio.h"
#include "platform/time.h"
#include "scenes/main_menu_settings.h"

namespace bd::test {
namespace {

// Click k of the metronome, counted from 0, sounds at kFirst + kPeriod * k seconds. The roster has
// both times in milliseconds.
constexpr double kFirst = roster::kMetronomeFirstMs / 1000.0;
constexpr double kPeriod = roster::kMetronomePeriodMs / 1000.0;

// Tests the arithmetic alone, without a scene or sound: Tap takes a time in seconds on the
// metronome's clock and says whether it counted, and OffsetMs gives the median error in
// milliseconds, held within plus or minus its argument.
TEST(TapCalibration, TheMedianOfTheTapsErrorsIsTheOffset) {
    // A player tapping 40 ms late with +-10 ms of spread, a doubled tap and a missed beat
    // (an outlier on either side) among them.
    std::mt19937_64 rng(3);
    std::uniform_real_distribution<double> spread(-0.010, 0.010);
    // Averaging 400 runs brings a deviation of about 2.4 ms down to 2.4 / 20 = 0.12 ms, so the 0.5
    // ms allowed for the mean below is wide enough for chance and still catches a real bias.
    const int runs = 400;
    double sum = 0, squares = 0;
    for (int run = 0; run < runs; ++run) {
        TapCalibration c(kFirst, kPeriod, roster::kMetronomeClicks);
        for (int k = 0; k < TapCalibration::kTaps; ++k) {
            double at = kFirst + kPeriod * k + 0.040 + spread(rng);
            if (k == 3) at += 0.25;  // lost the beat for a moment
            // The two outliers lie near 290 ms late and 160 ms early. They would move a mean by
            // (250 - 200) / 16, about 3 ms, but one on each side leaves the middle of the sorted
            // errors where it was.
            if (k == 9) at -= 0.20;
            EXPECT_TRUE(c.Tap(at));
        }
        EXPECT_TRUE(c.Done());
        EXPECT_FALSE(c.Tap(kFirst + kPeriod * 20)) << "no taps after the sixteenth";
        const double ms = c.OffsetMs(200);
        sum += ms;
        // Measured from 40, not from the runs' own mean, so the root below grows with a steady
        // bias as well as with scatter.
        squares += (ms - 40) * (ms - 40);
    }
    // The median of 16 taps spread over +-10 ms lands within about 2.4 ms of the player's lateness
    // (one standard deviation), whatever two outliers do.
    EXPECT_NEAR(sum / runs, 40, 0.5);
    EXPECT_LE(std::sqrt(squares / runs), 3.0);
    TapCalibration early(kFirst, kPeriod, roster::kMetronomeClicks);
    EXPECT_FALSE(early.Tap(kFirst - kPeriod)) << "before the first click";
    // Clicks count from 0, so this index is one past the last click.
    EXPECT_FALSE(early.Tap(kFirst + kPeriod * roster::kMetronomeClicks)) << "after the last one";
    // Each tap is 280 ms early, beyond the limit of 200, so the result must stop at -200.
    for (int k = 0; k < TapCalibration::kTaps; ++k) early.Tap(kFirst + kPeriod * k - 0.280);
    EXPECT_EQ(early.OffsetMs(200), -200) << "kept within the page's range";
    EXPECT_EQ(TapCalibration(kFirst, kPeriod, 4).OffsetMs(200), 0) << "no taps: no offset";
}

class SettingsTest : public MenuTest {
protected:
    // The offset, the volumes and the mute belong to Audio, not to the scene, and outlive a test.
    // Without this the next test could start muted or 200 ms off.
    void TearDown() override {
        Audio::SetPlayerOffset(0);
        Audio::SetBusVolume(AudioBus::Music, 1);
        Audio::SetBusVolume(AudioBus::Effects, 1);
        Audio::SetMuted(false);
        MenuTest::TearDown();
    }
    // Looks the page up anew at each call and dereferences it unchecked, so the menu has to be
    // open.
    SettingsPage& Page() { return *Find("Settings")->GetComponent<SettingsPage>(); }
    // Reads the saved value, so an offset that is merely shown or applied does not pass for a kept
    // one.
    int Stored() { return Saved().GetInt(std::string(progress::kAudioOffset)); }
};

TEST_F(SettingsTest, TheOffsetStepsIsKeptUnderItsOwnKeyAndAppliesAtOnce) {
    OpenMenu();
    ASSERT_TRUE(Shown(scenes::kSettingsButton));
    Click(scenes::kSettingsButton);
    EXPECT_TRUE(Shown(scenes::kSettingsPanel));
    EXPECT_FALSE(Shown("ContentPanel"));
    EXPECT_EQ(Page().offsetText->text, "0 ms");
    Click(scenes::kOffsetPlusButton);
    Key("right");
    // The button and the key each add 5 ms. From 10, fifty steps down would reach -240, so the
    // later -200 shows the limit at work.
    EXPECT_EQ(Stored(), 10);
    // Audio takes the offset in seconds, while the store and the page use milliseconds.
    EXPECT_DOUBLE_EQ(Audio::PlayerOffset(), 0.010);
    EXPECT_EQ(Page().offsetText->text, "+10 ms");
    for (int i = 0; i < 50; ++i) Key("left");
    EXPECT_EQ(Stored(), -200) << "never past -200";
    EXPECT_EQ(Page().offsetText->text, "-200 ms");
    Key("pause");
    EXPECT_FALSE(Shown(scenes::kSettingsPanel));
    EXPECT_TRUE(Shown("ContentPanel"));
    // A new run reads it back.
    EXPECT_EQ(SettingsPage::StoredOffsetMs(), -200);
}

// Runs frames until a tap at `at` seconds into the metronome would be polled by the next one:
// the frame just run is the last one the player saw before tapping.
void RunUntilTap(const SettingsPage& page, double at, int limit = 600) {
    // Stops once one more frame of 1/60 s would reach the tap's time. The frame limit, ten
    // seconds' worth, ends the loop if the metronome stands still, and a missing metronome ends it
    // at once.
    for (int i = 0; i < limit && page.Metronome() && page.Metronome()->Time() + 1.0 / 60 < at; ++i)
        Engine::Get().Frame();
}

TEST_F(SettingsTest, ASimulatedPlayerTappingLateIsCalibratedToTheirLatenessLessHalfAFrame) {
    // Starting from 15 ms shows that the result replaces the old offset: about 32 ms is expected,
    // where adding to it would give about 47. Store and Audio are both set because writing the
    // store directly does not tell Audio.
    Saved().SetInt(std::string(progress::kAudioOffset), 15);
    Audio::SetPlayerOffset(0.015);
    OpenMenu();
    Click(scenes::kSettingsButton);
    Click(scenes::kCalibrateButton);
    SettingsPage& page = Page();
    ASSERT_TRUE(page.Calibrating());
    ASSERT_TRUE(Shown(scenes::kCalibrationPanel));
    // Without a metronome RunUntilTap would return at once and the taps would all fall together.
    ASSERT_TRUE(page.Metronome() && page.Metronome()->IsPlaying()) << "the metronome plays";
    std::mt19937_64 rng(11);
    std::uniform_real_distribution<double> spread(-0.010, 0.010);
    for (int k = 0; k < TapCalibration::kTaps; ++k) {
        RunUntilTap(page, kFirst + kPeriod * k + 0.040 + spread(rng));
        // Alternates two keys, since an arrow and submit must both count as taps here, though
        // outside the calibration the left arrow steps the offset.
        Key(k % 2 ? "submit" : "left");
    }
    EXPECT_FALSE(page.Calibrating());
    EXPECT_FALSE(Shown(scenes::kCalibrationPanel));
    // Each tap is measured against the frame the player last saw, as a battle's press is judged:
    // the calibration takes in that frame's lead (half a frame on average), so that presses in
    // a battle come out centred.
    EXPECT_NEAR(Stored(), 40 - 1000.0 / 60 / 2, 3);
    EXPECT_NEAR(Audio::PlayerOffset() * 1000, Stored(), 1e-9);
    EXPECT_TRUE(log.Contains("settings: calibration done"));
}

TEST_F(SettingsTest, EscOrRunningOutOfClicksLeavesTheOffsetAsItWas) {
    Saved().SetInt(std::string(progress::kAudioOffset), 25);
    Audio::SetPlayerOffset(0.025);
    OpenMenu();
    Click(scenes::kSettingsButton);
    Click(scenes::kCalibrateButton);
    SettingsPage& page = Page();
    // Five taps of the sixteen needed, all about 100 ms late: a result taken from them would be
    // far from the stored 25.
    for (int k = 0; k < 5; ++k) {
        RunUntilTap(page, kFirst + kPeriod * k + 0.1);
        Key("down");
    }
    Key("pause");
    EXPECT_FALSE(page.Calibrating());
    EXPECT_FALSE(Shown(scenes::kCalibrationPanel));
    EXPECT_TRUE(Shown(scenes::kSettingsPanel)) << "Esc leaves the calibration, not the page";
    EXPECT_FALSE(page.Metronome()->IsPlaying());
    EXPECT_EQ(Stored(), 25);
    EXPECT_DOUBLE_EQ(Audio::PlayerOffset(), 0.025);

    // The second try gets no taps at all, and the five from the first must not help it.
    Click(scenes::kCalibrateButton);
    ASSERT_TRUE(page.Calibrating());
    // The limit is thirty seconds' worth of frames at 60 a second, for the clicks to run out by
    // themselves.
    RunUntil([&] { return !page.Calibrating(); }, 60 * 30);
    EXPECT_FALSE(page.Calibrating()) << "the clicks ran out";
    EXPECT_EQ(Stored(), 25);
    EXPECT_EQ(page.resultText->text, "Not enough taps: the offset stays as it was");
}

TEST_F(SettingsTest, TheCalibrationQuietensEveryMusicPlayingAndGivesEachItsVolumeBack) {
    OpenMenu();
    AudioManager& audio = *AudioManager::instance;
    // Two kinds of music are set going, one through the manager's Play and one by starting its
    // source directly; the calibration has to silence both.
    audio.Play(roster::kMenuMusic);  // as the title leaves it: it plays on into the menu
    AudioSource* inst = audio.GetAudioSource("tutorial-Inst");
    ASSERT_TRUE(inst);
    // A volume set by hand, so that what comes back must be the one the source had, not a default.
    inst->volume = 0.6f;
    inst->Play();  // a song track sounding too (a preview, say)
    // The volume the device was last told for a playing source, if it was told one.
    auto heard = [this](std::string_view clip) -> std::optional<float> {
        // Nothing told to the device and a volume of 0 are different answers: the metronome must
        // give the first, the silenced music the second.
        const auto it = face.audio.heardVolume.find(std::string(clip));
        if (it == face.audio.heardVolume.end()) return std::nullopt;
        return it->second;
    };
    Click(scenes::kSettingsButton);
    Click(scenes::kCalibrateButton);
    ASSERT_TRUE(Page().Calibrating());
    EXPECT_EQ(heard(roster::kMenuMusic), 0.0f) << "the title music is silent";
    EXPECT_EQ(heard("tutorial-Inst"), 0.0f);
    EXPECT_TRUE(audio.MusicQuiet());
    EXPECT_FALSE(log.Contains("Sound Not Found"));
    AudioSource* voices = audio.GetAudioSource("tutorial-Voices");  // made while quiet
    ASSERT_TRUE(voices);
    // A source made during the quiet starts at 0 and has no earlier volume to return to. When the
    // quiet ends it must take its entry's 1 and not keep this 0.
    EXPECT_EQ(voices->volume, 0);
    EXPECT_EQ(heard(roster::kMetronome), std::nullopt) << "the clicks keep their volume";

    Key("pause");  // Esc: the calibration ends
    EXPECT_FALSE(Page().Calibrating());
    EXPECT_FALSE(audio.MusicQuiet());
    EXPECT_EQ(heard(roster::kMenuMusic), roster::kMenuMusicVolume);
    EXPECT_EQ(heard("tutorial-Inst"), 0.6f);
    EXPECT_FLOAT_EQ(voices->volume, 1) << "its entry's volume";
}

TEST_F(SettingsTest, TheVolumesAndTheMuteAreKeptAndHeardAtOnceOnPlayingMusic) {
    OpenMenu();
    AudioManager& audio = *AudioManager::instance;
    audio.Play(roster::kMenuMusic);
    // Throws if the device was never told a volume for this clip, so the music has to be playing
    // before it is called.
    auto heard = [this] { return face.audio.heardVolume.at(std::string(roster::kMenuMusic)); };
    auto shown = [](const char* name) { return Find(name)->GetComponent<Text>()->text; };
    Click(scenes::kSettingsButton);
    EXPECT_EQ(shown(scenes::kMusicVolumeText), "100%");
    for (int i = 0; i < 3; ++i) Click(scenes::kMusicDownButton);
    // Three clicks of ten points each take 100 to 70, kept as text in percent. What is heard is
    // the music's own volume times 0.7.
    EXPECT_EQ(Saved().GetString(std::string(settings::kMusicVolume)), "70");
    EXPECT_EQ(shown(scenes::kMusicVolumeText), "70%");
    EXPECT_FLOAT_EQ(heard(), roster::kMenuMusicVolume * 0.7f) << "the playing music follows at once";
    Click(scenes::kEffectsUpButton);
    EXPECT_EQ(shown(scenes::kEffectsVolumeText), "100%") << "never above 100";
    // Ten clicks reach 0, and the other two must change nothing.
    for (int i = 0; i < 12; ++i) Click(scenes::kEffectsDownButton);
    EXPECT_EQ(shown(scenes::kEffectsVolumeText), "0%") << "never below 0";
    EXPECT_EQ(settings::EffectsVolume(), 0) << "0 is kept as 0, not taken for an absent key";
    EXPECT_FLOAT_EQ(heard(), roster::kMenuMusicVolume * 0.7f) << "the effects' volume is not the music's";

    Click(scenes::kMuteButton);
    EXPECT_TRUE(settings::Muted());
    EXPECT_EQ(PlainText(Find(scenes::kMuteButton)->GetComponentInChildren<Text>()->text), "Muted");
    // Mute silences the output but leaves the stored volumes alone, which is why unmuting brings
    // back 0.7 and not full volume.
    EXPECT_FLOAT_EQ(heard(), 0);
    Click(scenes::kMuteButton);
    EXPECT_FALSE(settings::Muted());
    EXPECT_FLOAT_EQ(heard(), roster::kMenuMusicVolume * 0.7f);

    // The next run starts at the stored volumes.
    Audio::SetBusVolume(AudioBus::Music, 1);
    // The music bus was just put back to 1 by hand, so the 0.7 that follows can only come from the
    // store.
    settings::ApplySound();
    EXPECT_FLOAT_EQ(Audio::BusVolume(AudioBus::Music), 0.7f);
    EXPECT_FLOAT_EQ(Audio::BusVolume(AudioBus::Effects), 0);
}

TEST_F(SettingsTest, TheLookSwitchesAreKeptAndShowHintsAgainForgetsTheSeenHints) {
    OpenMenu();
    Click(scenes::kSettingsButton);
    auto caption = [](const char* name) { return Find(name)->GetComponentInChildren<Text>()->text; };
    EXPECT_EQ(caption(scenes::kReducedMotionButton), "Off");
    Click(scenes::kReducedMotionButton);
    EXPECT_TRUE(settings::ReducedMotion());
    EXPECT_EQ(caption(scenes::kReducedMotionButton), "On");
    EXPECT_EQ(caption(scenes::kLaneLookButton), "Colours");
    Click(scenes::kLaneLookButton);
    EXPECT_TRUE(settings::LaneShapes());
    EXPECT_EQ(caption(scenes::kLaneLookButton), "Shapes");
    // Hold is left unmarked to show that each hint is remembered separately.
    settings::SetHintSeen(settings::Hint::Tap);
    settings::SetHintSeen(settings::Hint::Health);
    EXPECT_TRUE(settings::HintSeen(settings::Hint::Health));
    EXPECT_FALSE(settings::HintSeen(settings::Hint::Hold));
    Click(scenes::kShowHintsButton);
    for (auto hint : {settings::Hint::Tap, settings::Hint::Hold, settings::Hint::Health})
        EXPECT_FALSE(settings::HintSeen(hint));
}

}  // namespace
}  // namespace bd::test

namespace bd::test {
namespace {

// A battle of ten hits, five 15 ms above the mean and five 15 ms below, which average exactly to
// it: for 26 the offsets are 11 and 41. playedWithMs is the player's offset during that battle.
Replay BattleWithMean(double meanMs, int playedWithMs) {
    Replay r;
    r.audioOffsetMs = playedWithMs;
    r.recordedAt = 1798934400;
    // Offsets spread either side of the mean.
    for (int i = 0; i < 10; ++i)
        r.outcome.hits.push_back({i * 44100, static_cast<float>(meanMs + (i % 2 ? 15 : -15)), 0});
    return r;
}

TEST(LastBattleOffer, OffersTheMeanOnlyWhenItIsOverTenMsAndTheOffsetIsStillTheOneItWasPlayedWith) {
    struct Case {
        const char* name;
        // nullopt stands for having no battle to measure from.
        std::optional<Replay> last;
        int current;
        bool offered;
        int offsetMs;
        const char* caption;
    };
    // The new offset is the one played with plus the mean, held within 200 either way: 15 - 40 =
    // -25, and 180 + 60 = 240 becomes 200. With no offer, offsetMs is just the current offset. A
    // battle played with 0 says nothing once the offset is 30, and one at 200 that asks for more
    // has nowhere to go.
    const Case cases[] = {
        {"no battle kept", std::nullopt, 0, false, 0, "No battle yet"},
        {"hits 26 ms late raise it", BattleWithMean(26, 0), 0, true, 26, "Use +26 ms"},
        {"hits 40 ms early lower it", BattleWithMean(-40, 15), 15, true, -25, "Use -25 ms"},
        {"within 10 ms", BattleWithMean(9.6, 0), 0, false, 0, "On time"},
        {"played with another offset", BattleWithMean(30, 0), 30, false, 30, "Play to measure"},
        {"kept within the range", BattleWithMean(60, 180), 180, true, 200, "Use +200 ms"},
        {"already at the limit", BattleWithMean(60, 200), 200, false, 200, "At the limit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LastBattleOffer o = OfferFromLastBattle(c.last, c.current);
        EXPECT_EQ(o.offered, c.offered);
        EXPECT_EQ(o.offsetMs, c.offsetMs);
        EXPECT_EQ(o.caption, c.caption);
    }
}

TEST_F(SettingsTest, TheLastBattlesMeanOffsetIsOfferedAndTaken) {
    // Both replays carry the same recordedAt, so that field cannot decide which is newer. Picking
    // the older one would offer -30 ms.
    ASSERT_TRUE(WriteReplayFile(ReplayFolder() / "test-song.normal.20270102-120000.replay", BattleWithMean(-30, 0)));
    ASSERT_TRUE(WriteReplayFile(ReplayFolder() / "test-song.normal.20270102-130000.replay", BattleWithMean(22, 0)));
    OpenMenu();
    Click(scenes::kSettingsButton);
    // Both pointers are dereferenced below, so the test stops here if either is missing.
    ASSERT_TRUE(Page().lastBattleCaption && Page().lastBattleButton);
    EXPECT_EQ(Page().lastBattleCaption->text, "Use +22 ms") << "the newest battle's";
    EXPECT_TRUE(Page().lastBattleButton->interactable);
    // After the click the current offset is 22 but the battle was played with 0, so the offer
    // lapses. Otherwise a second click could add the same 22 ms again and give 44.
    Click(scenes::kUseLastOffsetButton);
    EXPECT_EQ(Stored(), 22);
    EXPECT_NEAR(Audio::PlayerOffset() * 1000, 22, 1e-9);
    EXPECT_EQ(Page().offsetText->text, "+22 ms");
    EXPECT_EQ(Page().lastBattleCaption->text, "Play to measure") << "taken once; the next battle measures again";
    EXPECT_FALSE(Page().lastBattleButton->interactable);
}

}  // namespace
}  // namespace bd::test
