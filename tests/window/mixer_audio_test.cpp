// The SDL_mixer device, recorded to a file by SDL's disk driver at about real time: clips decode,
// positions follow what was mixed, the global pause holds everything, ends are reported, and
// what is recorded is what the sources asked for. The tests wait on what the device did (the
// positions, the recording's length), never on how long the wall clock ran, so a busy machine
// changes how long they take and not what they find.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <vector>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/sdl/frame_clock.h"
#include "platform/sdl/mixer_audio.h"
#include "platform/sdl/vorbis_stream.h"

namespace bd {
namespace {

namespace fs = std::filesystem;

// A real-time face whose only job is to drive the mixer device.
class MixerFace final : public Backend {
public:
    double FrameDelta() override {
        SDL_Delay(4);
        return clock.Next();
    }
    void PollEvents(std::vector<InputEvent>&) override {}
    AudioDevice& Audio() override { return *audio; }
    std::unique_ptr<MixerAudio> audio;
    FrameClock clock;
};

void WriteSine(const fs::path& file, int rate, int channels, double seconds, double hz, double amplitude) {
    const auto frames = static_cast<std::uint32_t>(std::lround(seconds * rate));
    std::vector<std::int16_t> data;
    for (std::uint32_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            data.push_back(static_cast<std::int16_t>(std::lround(amplitude * 32767 * std::sin(2 * M_PI * hz * i / rate))));
    std::ofstream out(file, std::ios::binary);
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    const std::uint32_t bytes = static_cast<std::uint32_t>(data.size() * 2);
    out.write("RIFF", 4);
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(static_cast<std::uint16_t>(channels));
    u32(static_cast<std::uint32_t>(rate));
    u32(static_cast<std::uint32_t>(rate * channels * 2));
    u16(static_cast<std::uint16_t>(channels * 2));
    u16(16);
    out.write("data", 4);
    u32(bytes);
    out.write(reinterpret_cast<const char*>(data.data()), bytes);
}

class MixerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetConsoleLevel("off");
        dir = fs::temp_directory_path() / ("beatduel-mixer-test-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
        recording = dir / "heard.raw";
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", recording.c_str(), 1);
        face.audio = std::make_unique<MixerAudio>();
        if (!face.audio->IsOpen()) GTEST_SKIP() << "no SDL disk audio here: " << face.audio->Error();
        Engine::Get().Reset();
        Engine::Get().SetBackend(&face);
    }
    void TearDown() override {
        if (face.audio) Engine::Get().Reset();
        Engine::Get().SetBackend(nullptr);
        Engine::Get().Reset();
        face.audio.reset();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    std::shared_ptr<AudioClip> Sine(const char* name, double seconds, double amplitude = 0.5, int rate = 44100, int channels = 1,
                                    double hz = 440) {
        const fs::path file = dir / (std::string(name) + ".wav");
        WriteSine(file, rate, channels, seconds, hz, amplitude);
        return face.audio->Load(file, name);
    }

    AudioSource& Source(std::shared_ptr<AudioClip> clip) {
        GameObject& g = GameObject::Create("Speaker");
        auto& s = g.AddComponent<AudioSource>();
        s.clip = std::move(clip);
        return s;
    }

    // Runs frames until `done` holds, calling `each` after every frame. The wall-clock limit only
    // ends a run that would never finish; false then.
    template <class Done, class Each>
    bool RunUntil(Done&& done, Each&& each) {
        const std::uint64_t end = SDL_GetPerformanceCounter() + 60 * SDL_GetPerformanceFrequency();
        while (!done()) {
            if (SDL_GetPerformanceCounter() > end) return false;
            Engine::Get().Frame();
            each();
        }
        return true;
    }
    template <class Done>
    bool RunUntil(Done&& done) {
        return RunUntil(std::forward<Done>(done), [] {});
    }
    // Frames the disk driver has written so far (16-bit stereo).
    std::uintmax_t Recorded() const {
        std::error_code ec;
        const auto bytes = fs::file_size(recording, ec);
        return ec ? 0 : bytes / 4;
    }
    // Runs frames until the device has recorded `seconds` more of its output.
    bool RunWhileRecording(double seconds) {
        const std::uintmax_t until = Recorded() + static_cast<std::uintmax_t>(seconds * face.audio->Frequency());
        return RunUntil([&] { return Recorded() >= until; });
    }

    // The whole recording (16-bit stereo, interleaved), read after the device has closed.
    std::vector<std::int16_t> CloseAndReadRecording() {
        Engine::Get().Reset();  // the sources go first, then the device
        Engine::Get().SetBackend(nullptr);
        face.audio.reset();
        std::ifstream in(recording, std::ios::binary);
        std::vector<std::int16_t> samples(fs::file_size(recording) / sizeof(std::int16_t));
        in.read(reinterpret_cast<char*>(samples.data()), static_cast<std::streamsize>(samples.size() * sizeof(std::int16_t)));
        return samples;
    }

    // The recording as mono peaks per 10 ms window, read after the device has closed.
    std::vector<double> Peaks() {
        const std::vector<std::int16_t> samples = CloseAndReadRecording();
        const size_t frames = samples.size() / 2;
        std::vector<double> peaks;
        for (size_t w = 0; w + 441 <= frames; w += 441) {
            int peak = 0;
            for (size_t i = w; i < w + 441; ++i) peak = std::max(peak, std::abs(static_cast<int>(samples[2 * i])));
            peaks.push_back(peak / 32768.0);
        }
        return peaks;
    }

    MixerFace face;
    fs::path dir, recording;
};

TEST_F(MixerTest, ClipsDecodeFromWavAndOggWithTheirLengthAndABadFileIsLogged) {
    const auto wav = Sine("slow", 0.5, 0.5, 22050, 1);  // resampled to the device's format
    EXPECT_NEAR(wav->length, 0.5, 1.0 / 22050 * 2);
    EXPECT_NEAR(static_cast<double>(wav->frames), 0.5 * face.audio->Frequency(), 4);
    const auto stereo = Sine("stereo", 0.75, 0.5, 48000, 2);
    EXPECT_NEAR(stereo->length, 0.75, 0.001);

    const auto ogg = face.audio->Load(fs::path(BEATDUEL_TESTS_DIR) / "window" / "data" / "tone-quarter-second.ogg", "ogg");
    EXPECT_NEAR(ogg->length, 0.25, 0.01);

    Log::Capture log;
    std::ofstream(dir / "junk.wav") << "not a sound";
    const auto bad = face.audio->Load(dir / "junk.wav", "junk");
    EXPECT_EQ(bad->length, 0);
    EXPECT_TRUE(log.Contains("junk.wav"));
}

TEST_F(MixerTest, PositionFollowsWhatIsHeardHoldsThroughThePauseAndTheEndIsReported) {
    AudioSource& s = Source(Sine("tone", 1.0));
    s.Play();
    double last = 0, longestStep = 0;  // the latest position; the most one frame of the loop let pass
    bool monotonic = true;
    auto watch = [&] {
        if (s.Time() < last) monotonic = false;
        longestStep = std::max(longestStep, s.Time() - last);
        last = s.Time();
    };
    // Two reads while the device had recorded the same buffers, with different positions: the
    // position also moves on between buffers (however few frames a busy machine lets run).
    bool movedBetweenBuffers = false;
    std::uintmax_t recordedBefore = Recorded();
    double timeBefore = s.Time();
    ASSERT_TRUE(RunUntil([&] { return s.Time() >= 0.4; }, [&] {
        watch();
        const std::uintmax_t recorded = Recorded();
        const double time = s.Time();
        if (recorded == recordedBefore && time > timeBefore && timeBefore > 0) movedBetweenBuffers = true;
        recordedBefore = recorded;
        timeBefore = time;
    }));
    EXPECT_TRUE(movedBetweenBuffers);
    Audio::SetPause(true);
    const double atPause = s.Time();
    // Another pitch: two sources of one pitch could cancel out in the recording.
    AudioSource& late = Source(Sine("blip", 0.2, 0.5, 44100, 1, 660));
    late.Play();  // started during the pause: it waits with the rest
    ASSERT_TRUE(RunWhileRecording(0.3));
    watch();
    EXPECT_NEAR(s.Time(), atPause, 0.001) << "held while paused";
    EXPECT_TRUE(s.IsPlaying());
    EXPECT_EQ(late.Time(), 0);
    EXPECT_TRUE(late.IsPlaying());
    Audio::SetPause(false);
    ASSERT_TRUE(RunUntil([&] { return !s.IsPlaying(); }, [&] {
        if (s.IsPlaying()) watch();
    })) << "the end is reported";
    EXPECT_TRUE(monotonic);
    EXPECT_EQ(s.Time(), 0);
    EXPECT_GT(last, 0.95 - longestStep) << "the position reached the end before the stop";
    ASSERT_TRUE(RunUntil([&] { return !late.IsPlaying(); }));

    // What was recorded: the tone, a gap as long as the pause, the rest of the tone.
    const auto peaks = Peaks();
    std::vector<std::pair<size_t, size_t>> spans;  // windows with sound
    for (size_t i = 0; i < peaks.size(); ++i) {
        if (peaks[i] < 0.1) continue;
        if (spans.empty() || spans.back().second + 1 < i) spans.push_back({i, i});
        spans.back().second = i;
    }
    ASSERT_EQ(spans.size(), 2u);
    const double first = (spans[0].second - spans[0].first + 1) * 0.01, gap = (spans[1].first - spans[0].second - 1) * 0.01,
                 second = (spans[1].second - spans[1].first + 1) * 0.01;
    EXPECT_NEAR(first + second, 1.0, 0.03);
    EXPECT_NEAR(gap, 0.3, 0.06) << "the silence recorded while paused";
    EXPECT_NEAR(first, atPause, 0.05) << "the position at the pause is what had been heard";
}

// A panel's click played as the pause begins is heard at once, alone, while the tone it paused
// holds; the tone goes on from the same sample after the resume.
TEST_F(MixerTest, ASourceThatIgnoresThePauseIsHeardThroughItWhileTheRestHold) {
    AudioSource& tone = Source(Sine("tone", 1.0, 0.5));
    AudioSource& click = Source(Sine("click", 0.2, 0.3, 44100, 1, 660));
    click.ignorePause = true;
    tone.Play();
    ASSERT_TRUE(RunUntil([&] { return tone.Time() >= 0.3; }));
    // In one frame, as the pause button does it: the click, then the pause.
    click.Play();
    Audio::SetPause(true);
    const double atPause = tone.Time();
    ASSERT_TRUE(RunUntil([&] { return !click.IsPlaying(); })) << "the click ends during the pause";
    ASSERT_TRUE(RunWhileRecording(0.3));
    EXPECT_NEAR(tone.Time(), atPause, 0.001);
    Audio::SetPause(false);
    ASSERT_TRUE(RunUntil([&] { return !tone.IsPlaying(); }));

    // The recording: the tone at 0.5, the click alone at 0.3 for its 0.2 s, silence, the tone.
    const auto peaks = Peaks();
    auto level = [](double peak) { return peak > 0.45 ? 2 : peak > 0.25 ? 1 : peak < 0.01 ? 0 : -1; };
    std::vector<std::pair<int, size_t>> runs;  // level, windows
    for (double p : peaks) {
        const int l = level(p);
        if (l < 0) continue;  // a window that straddles two levels
        if (runs.empty() || runs.back().first != l) runs.push_back({l, 0});
        ++runs.back().second;
    }
    while (!runs.empty() && runs.front().first == 0) runs.erase(runs.begin());
    while (!runs.empty() && runs.back().first == 0) runs.pop_back();
    ASSERT_EQ(runs.size(), 4u) << "tone, click, silence, tone";
    EXPECT_EQ(runs[0].first, 2);
    EXPECT_EQ(runs[1].first, 1) << "the click sounds in the pause";
    EXPECT_NEAR(runs[1].second * 0.01, 0.2, 0.03);
    EXPECT_EQ(runs[2].first, 0);
    EXPECT_GE(runs[2].second * 0.01, 0.25) << "the silence recorded while paused";
    EXPECT_EQ(runs[3].first, 2);
    EXPECT_NEAR((runs[0].second + runs[3].second) * 0.01, 1.0, 0.04) << "all of the tone, none lost to the pause";
}

TEST_F(MixerTest, ALoopingSourceWrapsAndStopAndVolumeAreHeard) {
    AudioSource& loop = Source(Sine("short", 0.25));
    loop.loop = true;
    loop.Play();
    int wraps = 0;
    double last = 0;
    bool inRange = true;
    // Two wraps and a tenth of a second more: 0.6 s of the loop.
    ASSERT_TRUE(RunUntil([&] { return wraps >= 2 && loop.Time() >= 0.1; }, [&] {
        if (loop.Time() < last) ++wraps;
        last = loop.Time();
        inRange = inRange && loop.Time() < 0.25;
    }));
    EXPECT_TRUE(loop.IsPlaying());
    EXPECT_TRUE(inRange) << "the position stays within the clip";
    loop.Stop();
    ASSERT_TRUE(RunWhileRecording(0.3));
    AudioSource& quiet = Source(Sine("quiet", 0.3, 0.8));
    quiet.SetVolume(0.25f);
    quiet.Play();
    ASSERT_TRUE(RunUntil([&] { return !quiet.IsPlaying(); }));
    ASSERT_TRUE(RunWhileRecording(0.1));

    const auto peaks = Peaks();
    size_t i = 0;
    while (i < peaks.size() && peaks[i] < 0.1) ++i;
    ASSERT_LT(i + 60, peaks.size());
    for (size_t k = i + 2; k < i + 55; ++k) EXPECT_NEAR(peaks[k], 0.5, 0.03) << "looping at full volume, window " << k;
    // After the stop: silence, then the quiet source at a quarter of its 0.8.
    size_t silentFrom = i + 55;
    while (silentFrom < peaks.size() && peaks[silentFrom] > 0.01) ++silentFrom;
    size_t quietFrom = silentFrom;
    while (quietFrom < peaks.size() && peaks[quietFrom] < 0.05) ++quietFrom;
    ASSERT_LT(quietFrom + 20, peaks.size());
    EXPECT_GT(quietFrom - silentFrom, 20u) << "the stop silenced the loop";
    EXPECT_NEAR(peaks[quietFrom + 10], 0.8 * 0.25, 0.02);
}

TEST_F(MixerTest, EverySourceHasItsOwnChannelAndPitchIsReportedOnce) {
    const auto clip = Sine("tone", 1.0, 0.005);
    std::vector<AudioSource*> sources;
    Log::Capture log;
    for (int i = 0; i < 100; ++i) {
        sources.push_back(&Source(clip));
        sources.back()->pitch = 1.5f;
        sources.back()->Play();
    }
    std::set<int> voices;
    for (auto* s : sources) voices.insert(s->voice);
    EXPECT_EQ(voices.size(), 100u);
    EXPECT_GE(face.audio->VoiceCount(), 100);
    EXPECT_EQ(log.Count("pitch is not supported"), 1);
    sources[3]->Stop();
    for (int i = 0; i < 3; ++i) Engine::Get().Frame();
    EXPECT_FALSE(sources[3]->IsPlaying());
    int playing = 0;
    for (auto* s : sources) playing += s->IsPlaying();
    EXPECT_EQ(playing, 99);
    // A destroyed source gives its channel back.
    const int freed = sources[5]->voice;
    Destroy(sources[5]->Owner());
    Engine::Get().Frame();  // destroyed at the end of the frame
    AudioSource& late = Source(clip);
    late.Play();
    EXPECT_EQ(late.voice, freed);
}


// Long Ogg tracks stream from their files: the disk driver runs much faster than real time here
// (a millisecond per buffer), so a whole song is recorded in seconds, and what is checked is the
// recording itself against the files decoded whole.
class StreamTest : public MixerTest {
protected:
    void SetUp() override {
        setenv("SDL_DISKAUDIODELAY", "1", 1);
        MixerTest::SetUp();
    }
    void TearDown() override {
        MixerTest::TearDown();
        unsetenv("SDL_DISKAUDIODELAY");
    }

    static fs::path Track(const std::string& name) { return fs::path(BEATDUEL_GENERATED_DIR) / "audio" / (name + ".ogg"); }

    // The file decoded whole, first channel (the game's tracks are mono).
    static std::vector<int> Decoded(const fs::path& file) {
        auto opened = VorbisStream::Open(file);
        EXPECT_TRUE(opened) << file << ": " << opened.error().Text();
        std::vector<int> out;
        if (!opened) return out;
        std::unique_ptr<VorbisStream> stream = *std::move(opened);
        std::vector<std::int16_t> piece(static_cast<size_t>(4096 * stream->Channels()));
        while (true) {
            const int got = stream->Read(piece.data(), 4096);
            if (got <= 0) break;
            for (int f = 0; f < got; ++f) out.push_back(piece[static_cast<size_t>(f * stream->Channels())]);
        }
        EXPECT_EQ(static_cast<std::int64_t>(out.size()), stream->Frames());
        return out;
    }

    // The recording's left and right channels, read after the device has closed.
    void ReadRecording(std::vector<int>& left, std::vector<int>& right) {
        const std::vector<std::int16_t> samples = CloseAndReadRecording();
        for (size_t i = 0; i + 1 < samples.size(); i += 2) {
            left.push_back(samples[i]);
            right.push_back(samples[i + 1]);
        }
    }

    static int FirstSound(const std::vector<int>& v) {
        for (size_t i = 0; i < v.size(); ++i)
            if (v[i] != 0) return static_cast<int>(i);
        return -1;
    }
};

TEST_F(StreamTest, ASongsTwoTracksStreamOnTheSameSampleToTheEndThroughAMuteAndMatchTheFiles) {
    const std::string song = "tutorial";
    const auto instClip = face.audio->Load(Track(song + "-Inst"), song + "-Inst");
    const auto voicesClip = face.audio->Load(Track(song + "-Voices"), song + "-Voices");
    ASSERT_TRUE(MixerAudio::IsStreamed(*instClip));
    ASSERT_TRUE(MixerAudio::IsStreamed(*voicesClip));
    const std::vector<int> inst = Decoded(Track(song + "-Inst")), voices = Decoded(Track(song + "-Voices"));
    ASSERT_EQ(instClip->frames, static_cast<std::int64_t>(inst.size()));
    ASSERT_EQ(voicesClip->frames, static_cast<std::int64_t>(voices.size()));

    AudioSource& a = Source(instClip);
    AudioSource& b = Source(voicesClip);
    a.Play();
    // The mixer takes a few buffers of the instrumental before the voices are played, still in
    // the same frame (as a main thread held up between the two would): they start together all
    // the same.
    const std::uintmax_t before = Recorded();
    const std::uint64_t end = SDL_GetPerformanceCounter() + 30 * SDL_GetPerformanceFrequency();
    while (Recorded() < before + 4 * static_cast<std::uintmax_t>(face.audio->BufferFrames()) && SDL_GetPerformanceCounter() < end)
        SDL_Delay(1);
    b.Play();
    // A stretch with the voices muted, as after a miss, then on again, as after a hit.
    bool muted = false, unmuted = false;
    double apart = 0, last = 0;  // the two positions' largest difference; the instrumental's latest
    // A frame that reads the positions while the mixer is between the two channels of one buffer
    // sees one of them a buffer on (at this pace the time since the previous buffer is short); the
    // voices' four buffers' late start would show as more, in every read.
    const double kApart = (MixerAudio::kBufferFrames + 44.0) / 44100;
    int reads = 0, readsApart = 0;
    double longestStep = 0;      // the most song one frame of this loop let pass (a busy machine stalls frames)
    bool monotonic = true;
    ASSERT_TRUE(RunUntil([&] { return !a.IsPlaying() && !b.IsPlaying(); }, [&] {
        if (a.IsPlaying() && b.IsPlaying()) {
            // The voices' position read between two reads of the instrumental's: a busy machine may
            // hold this thread up between reads, so what is compared is the voices against the span
            // the instrumental moved through meanwhile.
            const double before = a.Time(), voicesAt = b.Time(), after = a.Time();
            const double off = voicesAt < before ? before - voicesAt : voicesAt > after ? voicesAt - after : 0;
            apart = std::max(apart, off);
            ++reads;
            if (off >= kApart) ++readsApart;
        }
        if (a.IsPlaying()) {
            monotonic = monotonic && a.Time() >= last;
            longestStep = std::max(longestStep, a.Time() - last);
            last = a.Time();
        }
        if (!muted && a.Time() >= 20) {
            b.SetVolume(0);
            muted = true;
        } else if (muted && !unmuted && a.Time() >= 30) {
            b.SetVolume(1);
            unmuted = true;
        }
    }));
    ASSERT_TRUE(unmuted);
    // An audio thread held up by a busy machine between the two channels' updates can put a single
    // read further apart; a late start puts them all apart. The recording below is the exact check.
    ASSERT_GT(reads, 0);
    EXPECT_LT(readsApart * 20, reads) << "both tracks are at the same place of the song (largest gap " << apart << " s)";
    EXPECT_TRUE(monotonic);
    // The device runs about ten times faster than real time, so the frame that sees the end may
    // come long after the last one that saw the song playing; the position's last reading is
    // checked to be near the end, and the recording below checks that every sample was heard.
    EXPECT_GT(last, 0.9 * instClip->length - longestStep) << "the position went on to the end before the stop";

    std::vector<int> left, right;
    ReadRecording(left, right);
    EXPECT_EQ(left, right) << "the mono tracks sound on both channels";
    // One offset for the whole recording: the first sound heard is the songs's first sound.
    std::vector<int> both(inst.size());
    for (size_t i = 0; i < inst.size(); ++i)
        both[i] = std::clamp(inst[i] + (i < voices.size() ? voices[i] : 0), -32768, 32767);
    const int heardFrom = FirstSound(left), songFrom = FirstSound(both);
    ASSERT_GE(heardFrom, 0);
    ASSERT_GE(songFrom, 0);
    const std::int64_t offset = heardFrom - songFrom;
    // Buffer by buffer (a volume change takes effect at a buffer's start): each is the two
    // tracks together or, while muted, the instrumental alone; before and after the song, silence.
    const auto frames = static_cast<std::int64_t>(face.audio ? face.audio->BufferFrames() : MixerAudio::kBufferFrames);
    int together = 0, alone = 0, wrong = 0;
    std::int64_t firstWrong = -1;
    for (std::int64_t start = 0; start + frames <= static_cast<std::int64_t>(left.size()); start += frames) {
        bool isBoth = true, isInst = true;
        bool silent = true;
        for (std::int64_t t = start; t < start + frames; ++t) {
            const std::int64_t k = t - offset;
            const bool inSong = k >= 0 && k < static_cast<std::int64_t>(inst.size());
            const int sum = inSong ? both[static_cast<size_t>(k)] : 0;
            const int lone = inSong ? inst[static_cast<size_t>(k)] : 0;
            isBoth = isBoth && std::abs(left[static_cast<size_t>(t)] - sum) <= 1;
            isInst = isInst && std::abs(left[static_cast<size_t>(t)] - lone) <= 1;
            silent = silent && left[static_cast<size_t>(t)] == 0;
        }
        if (silent && (isBoth || isInst)) continue;
        if (isBoth) ++together;
        else if (isInst) ++alone;
        else if (++wrong == 1) firstWrong = start;
    }
    EXPECT_EQ(wrong, 0) << "first buffer that is neither, at frame " << firstWrong << " (song from frame " << offset << ")";
    const double bufferSeconds = static_cast<double>(frames) / 44100;
    // Muted at 20 s and on again at 30 s of the song, each as a frame saw it; at this pace a frame
    // is a second or so of the song on a busy machine.
    EXPECT_GT(alone * bufferSeconds, 5.0) << "the voices were muted from 20 s to 30 s";
    EXPECT_LT(alone * bufferSeconds, 20.0) << "the voices were muted from 20 s to 30 s";
    EXPECT_GT(together * bufferSeconds, 40.0) << "the tracks together for the rest of the song";
    EXPECT_GE(static_cast<std::int64_t>(left.size()), offset + static_cast<std::int64_t>(inst.size())) << "to its last sample";
}


TEST_F(StreamTest, LoopingMusicWrapsWithoutAGapFadesIntoAndOutOfThePauseAndAReplayStartsOver) {
    const std::string name = "Splash-Intro";
    const auto clip = face.audio->Load(Track(name), name);
    ASSERT_TRUE(MixerAudio::IsStreamed(*clip));
    const std::vector<int> music = Decoded(Track(name));
    ASSERT_FALSE(music.empty());
    const auto n = static_cast<std::int64_t>(music.size());
    AudioSource& s = Source(clip);
    s.loop = true;
    s.Play();
    int wraps = 0;
    double last = 0;
    auto watch = [&] {
        if (s.Time() < last) ++wraps;
        last = s.Time();
    };
    ASSERT_TRUE(RunUntil([&] { return wraps >= 1 && s.Time() >= 5; }, watch));
    Audio::SetPause(true);
    ASSERT_TRUE(RunWhileRecording(0.5));
    Audio::SetPause(false);
    ASSERT_TRUE(RunUntil([&] { return s.Time() >= 10 && s.Time() < 40; }));
    s.Play();  // from the start again: its decoder goes back to the file's first frame
    last = 0;
    ASSERT_TRUE(RunUntil([&] { return s.Time() >= 3; }, watch));
    EXPECT_TRUE(s.IsPlaying());
    s.Stop();
    ASSERT_TRUE(RunWhileRecording(0.2));

    std::vector<int> left, right;
    ReadRecording(left, right);
    // Buffer by buffer from the play's first: the music going on from where it was (around the
    // loop), its fade as the pause begins (a few milliseconds of the music going down to silence:
    // no step), silence while paused, its fade back in, or the music from its start after the
    // replay.
    const std::int64_t frames = MixerAudio::kBufferFrames;
    const int fade = MixerAudio::kPauseFadeFrames;
    const int heardFrom = FirstSound(left), musicFrom = FirstSound(music);
    ASSERT_GE(heardFrom, musicFrom);
    std::int64_t k = 0;  // where in the music the next buffer should be
    int paused = 0, replays = 0, wrong = 0, silentAfter = 0, fadesOut = 0, fadesIn = 0;
    bool stopped = false;
    // The buffer at `start` is the music from `from`, its first `faded` frames under the fade.
    auto matchesFaded = [&](std::int64_t start, std::int64_t from, int faded, bool resuming) {
        for (std::int64_t j = 0; j < frames; ++j) {
            const double want = music[static_cast<size_t>((from + j) % n)] *
                                (j < faded ? MixerAudio::PauseFadeGain(static_cast<int>(j), resuming) : 1.0);
            if (std::abs(left[static_cast<size_t>(start + j)] - want) > 1.5) return false;
        }
        return true;
    };
    auto matches = [&](std::int64_t start, std::int64_t from) { return matchesFaded(start, from, 0, false); };
    auto silentFrom = [&](std::int64_t start, std::int64_t first) {
        for (std::int64_t j = first; j < frames; ++j)
            if (left[static_cast<size_t>(start + j)] != 0) return false;
        return true;
    };
    auto silent = [&](std::int64_t start) { return silentFrom(start, 0); };
    // The fade down: the music's next frames going to silence, then silence to the buffer's end.
    auto fadesDown = [&](std::int64_t start, std::int64_t from) {
        for (int j = 0; j < fade; ++j) {
            const double want = music[static_cast<size_t>((from + j) % n)] * MixerAudio::PauseFadeGain(j, false);
            if (std::abs(left[static_cast<size_t>(start + j)] - want) > 1.5) return false;
        }
        return silentFrom(start, fade);
    };
    double loudestFaded = 0, lastBeforeSilence = 0;
    for (std::int64_t start = heardFrom - musicFrom; start + frames <= static_cast<std::int64_t>(left.size()); start += frames) {
        if (!stopped && matches(start, k)) {
            k = (k + frames) % n;
        } else if (!stopped && replays == 0 && paused == 0 && fadesOut == 0 && fadesDown(start, k)) {
            ++fadesOut;
            for (int j = 0; j < fade; ++j)
                loudestFaded = std::max(loudestFaded, std::abs(static_cast<double>(music[static_cast<size_t>((k + j) % n)])));
            lastBeforeSilence = std::abs(static_cast<double>(left[static_cast<size_t>(start + fade - 1)]));
            k = (k + fade) % n;
        } else if (!stopped && replays == 0 && paused > 0 && fadesIn == 0 && matchesFaded(start, k, fade, true)) {
            ++fadesIn;
            k = (k + frames) % n;
        } else if (!stopped && replays == 0 && paused > 0 && matches(start, 0)) {
            ++replays;
            k = frames;
        } else if (silent(start)) {
            if (replays == 0) ++paused;
            else stopped = true, ++silentAfter;
        } else {
            ++wrong;
        }
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(fadesOut, 1) << "the pause fades the music out";
    EXPECT_EQ(fadesIn, 1) << "the resume fades it back in";
    EXPECT_GT(loudestFaded, 300) << "the fade was heard over music, not over a quiet moment";
    EXPECT_LE(lastBeforeSilence, loudestFaded / 100) << "no step into the silence";
    EXPECT_EQ(replays, 1);
    // At least the half second the pause was recorded for; a few buffers more go by at this pace
    // before the next frame resumes.
    EXPECT_GE(paused * static_cast<double>(frames) / 44100, 0.45) << "the pause is silent";
    EXPECT_LT(paused * static_cast<double>(frames) / 44100, 3.0) << "the pause is silent";
    EXPECT_GT(silentAfter, 0) << "the stop";
    EXPECT_EQ(wraps, 1);
}

}  // namespace
}  // namespace bd
