// The rendered tracks, measured on their samples: every chart note is sung at its time and at
// its lane's pitch, and the band plays on the same grid.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "compose.h"
#include "content_files.h"
#include "render.h"
#include "song.h"
#include "styles.h"

namespace bd::content_test {
namespace {

constexpr double kRate = 44100.0;

int MaxAbs(const std::vector<int16_t>& x, int64_t from, int64_t to) {
    int m = 0;
    for (int64_t i = std::max<int64_t>(0, from); i < std::min<int64_t>(to, static_cast<int64_t>(x.size())); ++i) {
        m = std::max(m, std::abs(static_cast<int>(x[i])));
    }
    return m;
}

struct Onset {
    double offsetMs;  // measured onset minus chart time
    int before, peak; // loudest sample 10-4 ms before the note, and in its first 30 ms
};

// The note's onset: the first sample from 4 ms before its time that rises a fifth of the way
// from what sounded before to the note's own peak.
std::optional<Onset> FindOnset(const std::vector<int16_t>& x, double timeMs) {
    const int64_t at = std::llround(timeMs * kRate / 1000.0);
    const int before = MaxAbs(x, at - 441, at - 176);
    const int peak = MaxAbs(x, at, at + 1323);
    const double threshold = before + 0.2 * (peak - before);
    for (int64_t i = at - 176; i < at + 882 && i < static_cast<int64_t>(x.size()); ++i) {
        if (i >= 0 && std::abs(static_cast<int>(x[i])) >= threshold) return Onset{(i - at) * 1000.0 / kRate, before, peak};
    }
    return std::nullopt;
}

TEST(RenderedTracks, EveryChartNoteIsSungWithin5MsOfItsTime) {
    int notes = 0;
    for (const std::string& song : Songs()) {
        const auto voices = Track(song + "-Voices");
        ASSERT_FALSE(voices.empty()) << song << ": no rendered voice track in " << AudioDir();
        // Hard holds every note of normal and easy.
        for (const auto& section : ShippedChart(song, "hard").sections) {
            for (const auto& n : section.notes) {
                auto onset = FindOnset(voices, n.time);
                ASSERT_TRUE(onset) << song << ": nothing starts near " << n.time << " ms";
                EXPECT_LE(std::fabs(onset->offsetMs), 5.0) << song << " at " << n.time << " ms";
                EXPECT_GE(onset->peak, 2 * onset->before) << song << " at " << n.time << " ms: the note does not stand out";
                ++notes;
            }
        }
    }
    EXPECT_GT(notes, 5000);
}

// How far a stretch of samples is from repeating after `period` samples: YIN's cumulative-mean
// normalised difference at the best lag within 3 % of it (0 for a perfect repeat, about 1 for
// none).
double Aperiodicity(const std::vector<int16_t>& x, int64_t start, double period) {
    const int window = 1024;
    const int hi = static_cast<int>(period * 1.03) + 1;
    std::vector<double> d(hi + 1, 0.0);
    for (int tau = 1; tau <= hi; ++tau) {
        double sum = 0;
        for (int j = 0; j < window; ++j) {
            const double diff = static_cast<double>(x[start + j]) - x[start + j + tau];
            sum += diff * diff;
        }
        d[tau] = sum;
    }
    double running = 0, best = 1e9;
    for (int tau = 1; tau <= hi; ++tau) {
        running += d[tau];
        if (tau >= static_cast<int>(period * 0.97) && running > 0) best = std::min(best, d[tau] * tau / running);
    }
    return best;
}

// The pitch heard in the middle of each longer note is its lane's chord tone: of the four
// lanes' pitches (in the singer's register, over the note's chord) the signal repeats best at
// the expected one. Measured after the opening scoop, before the vibrato.
TEST(RenderedTracks, NotesSoundAtTheirLanesPitch) {
    for (const char* song : {"tutorial", "rusher", "salt-and-rope", "velvet-aria", "low-orbit-lullaby"}) {
        std::vector<std::string> errors;
        auto desc = songgen::LoadSong((AssetDir() / "songs" / (std::string(song) + ".song")).string(), errors);
        ASSERT_TRUE(desc) << song;
        auto score = songgen::Compose(*desc, errors);
        ASSERT_TRUE(score) << song;
        const auto voices = Track(std::string(song) + "-Voices");
        ASSERT_FALSE(voices.empty()) << song;
        int measured = 0;
        for (size_t i = 0; i + 1 < score->sung.size(); ++i) {
            const auto& n = score->sung[i];
            if (score->sung[i + 1].timeMs - n.timeMs < 200) continue;
            const songgen::Singer* singer = songgen::FindSinger(n.player ? "player" : desc->opponent);
            ASSERT_NE(singer, nullptr);
            const int64_t at = songgen::NoteSample(n.timeMs) + 2425;
            // A signal that repeats after T also repeats after 2T: of the lanes it repeats at
            // about best, the highest pitch is the one heard.
            double score4[4];
            std::string scores;
            for (int lane = 0; lane < 4; ++lane) {
                const int midi = songgen::LaneMidi(score->chords[n.chord], lane, singer->centre);
                score4[lane] = Aperiodicity(voices, at, kRate / (440.0 * std::exp2((midi - 69) / 12.0)));
                scores += " lane " + std::to_string(lane) + ": " + std::to_string(score4[lane]);
            }
            const double best = *std::min_element(score4, score4 + 4);
            int heard = 3;
            while (score4[heard] > best + 0.1) --heard;
            EXPECT_EQ(heard, n.lane) << song << " at " << n.timeMs << " ms;" << scores;
            ++measured;
        }
        EXPECT_GT(measured, 20) << song;
    }
}

// The instrumental's hits land on the grid. Folding the rises of its energy (on a high-passed
// copy, so that low tones' own waves do not count) by the step length, they pile up within
// 3 ms of the step and far above the other phases of the step.
TEST(RenderedTracks, TheBandPlaysOnTheChartsGrid) {
    constexpr int kHop = 32, kSpan = 7;  // 0.73 ms hops, 5 ms windows
    for (const std::string& song : Songs()) {
        const auto inst = Track(song + "-Inst");
        ASSERT_FALSE(inst.empty()) << song;
        std::vector<std::string> errors;
        auto desc = songgen::LoadSong((AssetDir() / "songs" / (song + ".song")).string(), errors);
        ASSERT_TRUE(desc) << song;
        const double step = kRate * 60.0 / (ShippedChart(song, "hard").bpm * desc->subdiv);
        std::vector<double> hop(inst.size() / kHop, 0.0);
        for (size_t h = 1; h < hop.size(); ++h) {
            for (size_t i = h * kHop; i < (h + 1) * kHop; ++i) {
                const double d = static_cast<double>(inst[i]) - inst[i - 1];
                hop[h] += d * d;
            }
        }
        const int bins = static_cast<int>(step / kHop);
        std::vector<double> sum(bins, 0.0);
        std::vector<int> count(bins, 0);
        double before = 0, after = 0;
        for (int k = 0; k < kSpan; ++k) {
            before += hop[k];
            after += hop[kSpan + k];
        }
        for (size_t h = kSpan; h + kSpan < hop.size(); ++h) {
            const int bin = static_cast<int>(std::fmod(static_cast<double>(h) * kHop, step) / kHop) % bins;
            sum[bin] += std::max(0.0, after - before);
            ++count[bin];
            before += hop[h] - hop[h - kSpan];
            after += hop[h + kSpan] - hop[h];
        }
        std::vector<double> mean(bins);
        for (int b = 0; b < bins; ++b) mean[b] = count[b] ? sum[b] / count[b] : 0.0;
        const int peak = static_cast<int>(std::max_element(mean.begin(), mean.end()) - mean.begin());
        double phaseMs = peak * kHop * 1000.0 / kRate;
        if (phaseMs > step * 500.0 / kRate) phaseMs -= step * 1000.0 / kRate;
        std::vector<double> sorted = mean;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_LE(std::fabs(phaseMs), 3.0) << song << ": the band's hits gather " << phaseMs << " ms off the grid";
        EXPECT_GT(mean[peak], 5 * sorted[bins / 2]) << song << ": no clear beat on the grid";
    }
}

}  // namespace
}  // namespace bd::content_test
