// The generator's loudness meter and mastering: the meter reads the calibration levels of
// BS.1770 (a mono track heard on two channels), its gates leave silence and quiet passages out,
// the true peak finds the peak between samples, and mastering brings tracks played together to
// the target under the ceiling with one shared gain.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "content_check.h"
#include "content_files.h"
#include "loudness.h"
#include "wav.h"
#include "prng.h"

namespace bd::songgen {
namespace {

constexpr double kPi = 3.14159265358979323846;

std::vector<float> Sine(double hz, double amplitude, double seconds, double phase = 0) {
    std::vector<float> x(static_cast<size_t>(seconds * 44100));
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = static_cast<float>(amplitude * std::sin(2 * kPi * hz * static_cast<double>(i) / 44100 + phase));
    return x;
}

double Db(double v) { return 20 * std::log10(v); }

TEST(Loudness, ReadsTheCalibrationSineAndGatesOutSilenceAndQuietPassages) {
    // A 997 Hz sine at -20 dBFS in one channel reads -23 LUFS; heard on two channels, -20.
    std::vector<float> x = Sine(997, 0.1, 10);
    EXPECT_NEAR(IntegratedLufs(x), -20.0, 0.1);
    EXPECT_NEAR(SoundLufs(x), -20.0, 0.1);
    // Silence is under the absolute gate, a passage 30 dB down under the relative one.
    x.resize(x.size() + 44100 * 10, 0.0f);
    const std::vector<float> quiet = Sine(997, 0.1 / 31.6, 10);
    x.insert(x.end(), quiet.begin(), quiet.end());
    EXPECT_NEAR(IntegratedLufs(x), -20.0, 0.1);
    EXPECT_LT(SoundLufs(x), -24.0) << "over the whole length nothing is gated";
    EXPECT_LE(IntegratedLufs(std::vector<float>(44100 * 5, 0.0f)), -70.0);
}

TEST(Loudness, TruePeakFindsThePeakBetweenSamples) {
    // A quarter of the sample rate, started at 45 degrees: every sample is at 0.707 of the peak.
    const std::vector<float> x = Sine(11025, 0.5, 1, kPi / 4);
    double samplePeak = 0;
    for (float v : x) samplePeak = std::max(samplePeak, static_cast<double>(std::fabs(v)));
    EXPECT_NEAR(Db(samplePeak), Db(0.5) - 3.0, 0.1);
    EXPECT_NEAR(TruePeakDb(x), Db(0.5), 0.2);
}

TEST(Loudness, MasteringBringsTracksPlayedTogetherToTheTargetUnderTheCeilingWithOneGain) {
    // An instrumental of loud clicks over a low hum, and a quiet voice: their sum is peaky.
    Rng random(7);
    std::vector<float> inst = Sine(110, 0.02, 10), voices = Sine(440, 0.01, 10);
    for (size_t i = 0; i < inst.size(); i += 11025)
        for (size_t k = 0; k < 200 && i + k < inst.size(); ++k)
            inst[i + k] += static_cast<float>(random.Signed() * 0.3 * std::exp(-static_cast<double>(k) / 40.0));
    const size_t calm = 5000;  // between two clicks: no limiting there
    const double ratio = inst[calm] / voices[calm];
    MasterTogether(inst, voices);
    std::vector<float> sum(inst);
    for (size_t i = 0; i < sum.size(); ++i) sum[i] += voices[i];
    EXPECT_NEAR(IntegratedLufs(sum), kTargetLufs, 0.2);
    EXPECT_LE(TruePeakDb(sum), kCeilingDbtp);
    EXPECT_LE(TruePeakDb(inst), kCeilingDbtp);
    EXPECT_LE(TruePeakDb(voices), kCeilingDbtp);
    EXPECT_NEAR(inst[calm] / voices[calm], ratio, 1e-3 * std::fabs(ratio)) << "the balance stays as rendered";
}

TEST(Loudness, TheBuildCheckReportsASongMasteredTooQuietAndATrackThatIsMissing) {
    // One shipped song, 6 dB down, in a folder of its own (no effects, no menu music).
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "beatduel-mastering-test";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    for (const char* track : {"tutorial-Inst", "tutorial-Voices"}) {
        std::string error;
        auto wav = ReadWav((content_test::AudioDir() / (std::string(track) + ".wav")).string(), error);
        ASSERT_TRUE(wav) << error;
        for (int16_t& v : wav->samples) v = static_cast<int16_t>(v / 2);
        ASSERT_TRUE(WriteWav((dir / (std::string(track) + ".wav")).string(), wav->samples));
    }
    const auto problems = CheckMastering(dir.string());
    auto has = [&](const std::string& part) {
        for (const auto& p : problems)
            if (p.find(part) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(has("tutorial-Inst with tutorial-Voices: -22.") && has("LUFS as heard, not -16.0")) << ::testing::PrintToString(problems);
    EXPECT_TRUE(has("Intro1.wav")) << "a missing effect is reported";
    EXPECT_FALSE(has("true peak")) << "quieter is not over the ceiling";
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace bd::songgen
