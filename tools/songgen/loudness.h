#pragma once
// Loudness as a listener hears it, and the mastering that brings every track to one loudness.
//
// Loudness follows EBU R128 (ITU-R BS.1770-4): K-weighting, 400 ms blocks every 100 ms, the
// absolute gate at -70 LUFS and the relative gate 10 LU under the ungated mean. The tracks are
// mono and the game plays them on both channels of a stereo device, so a track is measured as
// that stereo signal (two equal channels, 3 dB above the mono file measured as one channel;
// ffmpeg's ebur128 filter with dualmono=true gives the same figure for the mono file). True peak
// is the largest magnitude of the signal oversampled four times.
#include <vector>

namespace bd::songgen {

// What every song is mastered to: integrated loudness (as heard) and the true-peak ceiling.
inline constexpr double kTargetLufs = -16.0;
inline constexpr double kCeilingDbtp = -1.0;

// Integrated loudness of a mono 44.1 kHz signal played on two channels, in LUFS; -70 or less
// for silence (every block gated out).
double IntegratedLufs(const std::vector<float>& x);

// Loudness of a short sound over its whole length (no gating: one block as long as the sound),
// as heard on two channels, in LUFS. For effects shorter than a loudness block.
double SoundLufs(const std::vector<float>& x);

// The largest magnitude of `x` oversampled four times (at least its sample peak), in dBTP
// (dB of full scale); -200 for silence.
double TruePeakDb(const std::vector<float>& x);

// Brings the tracks that play together (the instrumental and, when there is one, the voices) to
// `lufs` as heard together, then limits their sum and each of them under the ceiling with one
// shared gain, so the balance between them stays as rendered. `voices` may be empty.
void MasterTogether(std::vector<float>& inst, std::vector<float>& voices, double lufs = kTargetLufs);

// A short sound brought to `lufs` over its length (SoundLufs) and limited under the ceiling.
void MasterSound(std::vector<float>& x, double lufs);

}  // namespace bd::songgen
