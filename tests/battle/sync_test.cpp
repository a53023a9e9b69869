// Arrows against the music: in the frame drawn nearest each player note's time in the voice
// track (its playing position), the note's arrow is at its fixed arrow's centre, within one
// frame's travel; at 60 fps and with frame times jittered between 8 and 40 ms. Over a test chart
// and every shipped chart, played by autoplay (which at 60 fps must rate every note "sick").
#include <algorithm>
#include <filesystem>
#include <map>

#include "battle_fixture.h"
#include "data/chart.h"

namespace bd::test {
namespace {

struct PlayerNote {
    double seconds;
    int lane;
};

struct SyncFigures {
    int notes = 0;
    int measured = 0;
    int late = 0;             // notes whose arrow was further than one frame's travel
    double worstMs = 0;       // the worst distance from the centre, in ms of travel
    double worstFrames = 0;   // ... in frames of that frame's travel
};

class SyncCheck : public BattleTest {
protected:
    // Plays the loaded battle to its end with autoplay, measuring each player note's arrow.
    SyncFigures PlayAndMeasure(std::vector<PlayerNote> notes) {
        std::map<int, std::vector<double>> byLane;  // each lane's note times, in order
        for (const PlayerNote& n : notes) byLane[n.lane].push_back(n.seconds);
        for (auto& [lane, times] : byLane) std::sort(times.begin(), times.end());

        struct Sample {
            size_t frame;
            float distance;  // |arrow y - fixed y|
        };
        std::map<std::pair<int, size_t>, std::vector<Sample>> samples;  // (lane, k) -> frames
        // Live arrows only: a new arrow may take the memory of one destroyed before it.
        std::map<GameObject*, std::pair<Ref<GameObject>, std::pair<int, size_t>>> who;
        std::map<int, size_t> seenInLane;
        std::vector<double> voiceAt, dtOf;
        float speed = 0;

        useAutoplay = true;
        StartAndWaitForMusic();
        while (!Gm().battleOver && frames < 200000) {
            Frame();
            const size_t f = voiceAt.size();
            voiceAt.push_back(Voices().IsPlaying() ? Voices().Time() : -1);
            dtOf.push_back(Time::unscaledDeltaTime);
            std::erase_if(who, [](const auto& entry) { return !entry.second.first; });
            for (const auto& r : Engine::Get().Roots()) {
                if (r->tag != "Arrow") continue;
                Arrow* a = r->GetComponent<Arrow>();
                if (!a) continue;
                auto it = who.find(r.get());
                if (it == who.end()) {
                    const int lane = LaneOf(*a);
                    it = who.emplace(r.get(), std::pair{Ref<GameObject>(r.get()), std::pair{lane, seenInLane[lane]++}})
                             .first;
                }
                speed = a->speed;
                // A hit hold arrow stands where the player held it: that says nothing of the sync.
                if (a->isPaused) continue;
                const auto key = it->second.second;
                const float fixedY = Spawner().controls[static_cast<size_t>(key.first)]->Position().y;
                samples[key].push_back({f, std::fabs(r->Position().y - fixedY)});
            }
        }
        SyncFigures out;
        out.notes = static_cast<int>(notes.size());
        struct Record {
            SyncFigures* f;
            ~Record() {
                ::testing::Test::RecordProperty("worst_ms", std::to_string(f->worstMs));
                ::testing::Test::RecordProperty("worst_frames", std::to_string(f->worstFrames));
            }
        } record{&out};
        for (const auto& [lane, times] : byLane) {
            for (size_t k = 0; k < times.size(); ++k) {
                auto s = samples.find({lane, k});
                if (s == samples.end()) continue;
                // The frame drawn nearest the note's time in the music, among the arrow's frames.
                const Sample* best = nullptr;
                for (const Sample& x : s->second) {
                    if (voiceAt[x.frame] < 0) continue;
                    if (!best || std::fabs(voiceAt[x.frame] - times[k]) < std::fabs(voiceAt[best->frame] - times[k]))
                        best = &x;
                }
                if (!best) continue;
                ++out.measured;
                const double frameTravel =
                    speed * std::max(dtOf[best->frame], best->frame + 1 < dtOf.size() ? dtOf[best->frame + 1] : 0);
                const double ms = best->distance / speed * 1000;
                out.worstMs = std::max(out.worstMs, ms);
                out.worstFrames = std::max(out.worstFrames, best->distance / frameTravel);
                if (best->distance > frameTravel + 1e-4) ++out.late;
            }
        }
        return out;
    }
};

using Sync = SyncCheck;

std::vector<ChartNote> TestChart() {
    std::vector<ChartNote> notes;
    for (int i = 0; i < 24; ++i) notes.push_back({2000.0 + 437.0 * i, static_cast<double>(i % 4), i % 7 == 3 ? 300.0 : 0});
    notes.push_back({900, 1});  // before 1.6 s: made as the song starts
    notes.push_back({4100, 2, 0, false});
    return notes;
}

std::vector<PlayerNote> PlayerNotesOf(const std::vector<ChartNote>& chart) {
    std::vector<PlayerNote> out;
    for (const ChartNote& n : chart)
        if (n.player) out.push_back({n.ms * 0.001, static_cast<int>(n.lane)});
    return out;
}

TEST_F(Sync, ArrowsMeetTheVoiceTrackAtSixtyFps) {
    const auto chart = TestChart();
    Load(chart, 15);
    const SyncFigures f = PlayAndMeasure(PlayerNotesOf(chart));
    EXPECT_EQ(f.measured, f.notes);
    EXPECT_EQ(f.late, 0) << "worst " << f.worstMs << " ms, " << f.worstFrames << " frames";
    EXPECT_LE(f.worstMs, 1000.0 / 120 + 0.1) << "at most half a frame off";
    EXPECT_EQ(GameData::sick, f.notes);
}

TEST_F(Sync, ArrowsMeetTheVoiceTrackWithFrameTimesJitteredFrom8To40Ms) {
    face.SetJitter(8, 40, 7);
    const auto chart = TestChart();
    Load(chart, 15);
    const SyncFigures f = PlayAndMeasure(PlayerNotesOf(chart));
    EXPECT_EQ(f.measured, f.notes);
    EXPECT_EQ(f.late, 0) << "worst " << f.worstMs << " ms, " << f.worstFrames << " frames";
}

// Every shipped chart, by its resource path.
std::vector<std::string> ShippedCharts() {
    std::vector<std::string> out;
    const std::filesystem::path root = std::filesystem::path(BEATDUEL_ASSET_DIR) / "charts";
    std::error_code ec;
    for (const auto& song : std::filesystem::directory_iterator(root, ec))
        for (const auto& file : std::filesystem::directory_iterator(song.path(), ec))
            if (file.path().extension() == ".json")
                out.push_back("charts/" + song.path().filename().string() + "/" + file.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

class ShippedChart : public SyncCheck, public ::testing::WithParamInterface<std::string> {
protected:
    // Plays the chart as the only song of week 0 at its own difficulty; its tracks are header-only
    // sound files that last until 3 s after the last note.
    std::vector<PlayerNote> LoadShipped() {
        const std::string path = GetParam();
        ChartResult chart = LoadChart(path);
        EXPECT_TRUE(chart) << path;
        if (!chart) return {};
        const std::string song = std::filesystem::path(path).parent_path().filename().string();
        const std::string stem = std::filesystem::path(path).stem().string();
        const std::string difficulty = stem.substr(stem.rfind('-') + 1);
        std::vector<PlayerNote> notes;
        double last = 0;
        for (const Note& section : chart->song.notes)
            for (const NoteEntry& e : section.sectionNotes) {
                last = std::max(last, (e.time + std::max(e.holdLength, 0.0f)) * 0.001);
                if (section.mustHitSection) notes.push_back({e.time * 0.001, e.lane});
            }
        TestContent::WeekPlan week;
        week.songs = {song};
        TestContent::WriteWeek(week);
        TestContent::WriteSound(song + "-Inst", last + 3);
        TestContent::WriteSound(song + "-Voices", last + 3);
        GameData::gameDiffucltie = difficulty;
        LoadFromRunState();
        return notes;
    }
};

TEST_P(ShippedChart, AutoplayAtSixtyFpsRatesEveryPlayerNoteSickOnTheBeat) {
    const auto notes = LoadShipped();
    ASSERT_FALSE(notes.empty());
    const SyncFigures f = PlayAndMeasure(notes);
    EXPECT_EQ(GameData::sick, f.notes);
    EXPECT_EQ(GameData::good + GameData::combo + GameData::bad, 0);
    EXPECT_EQ(GameData::miss, 0);
    EXPECT_EQ(f.measured, f.notes);
    EXPECT_EQ(f.late, 0) << "worst " << f.worstMs << " ms";
}

TEST_P(ShippedChart, ArrowsMeetTheMusicWithJitteredFrames) {
    face.SetJitter(8, 40, 11);
    const auto notes = LoadShipped();
    ASSERT_FALSE(notes.empty());
    const SyncFigures f = PlayAndMeasure(notes);
    EXPECT_EQ(f.measured, f.notes);
    EXPECT_EQ(f.late, 0) << "worst " << f.worstMs << " ms, " << f.worstFrames << " frames";
}

INSTANTIATE_TEST_SUITE_P(Charts, ShippedChart, ::testing::ValuesIn(ShippedCharts()), [](const auto& info) {
    std::string name = std::filesystem::path(info.param).stem().string();
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
});
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(ShippedChart);

}  // namespace
}  // namespace bd::test
