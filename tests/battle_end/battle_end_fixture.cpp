/*
 * Runs whole battles from the start button to the result panel, on small generated songs and in a
 * data folder made anew for the test. SetUp writes the weeks, charts and sounds once per process
 * and points the resources at them, then resets the engine, ads, store and run state. A test picks
 * a song with StartStory or StartFreePlay, which load the scene and press start, then drives
 * frames and clicks until a condition holds. Waits on game events are limited in engine time,
 * waits on loading in wall-clock time. GameData, the engine and the log are shared state, so the
 * mode and song must be set before the scene loads.
 */
#include "battle_end_fixture.h"

#include <unistd.h>

#include <chrono>
#include <fstream>

#include "ads/sdk_initializer.h"
#include "battle/battle_replay.h"
#include "platform/audio.h"
#include "platform/random.h"
#include "platform/resources.h"
#include "platform/scene.h"
#include "scenes/battle_scene.h"
#include "scenes/survivors.h"

namespace bd::test {

namespace {

std::vector<std::filesystem::path> ShippedRoots() {
    static const std::vector<std::filesystem::path> roots = Resources::Roots();
    return roots;
}

// The process id keeps test programs running side by side apart, and the counter keeps calls
// within one process apart. Removing the folder is left to the caller.
std::filesystem::path TempFolder(const std::string& what) {
    static int counter = 0;
    auto p = std::filesystem::temp_directory_path() /
             ("beatduel-end-" + what + "-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
    std::filesystem::create_directories(p);
    return p;
}

// Binary mode matters for the sound headers, whose bytes must reach the disk unchanged.
void Write(const std::filesystem::path& root, const std::string& path, const std::string& text) {
    const auto file = root / path;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// A 16-bit mono 44.1 kHz WAV header claiming `seconds` of sound: all the silent face reads.
void WriteSound(const std::filesystem::path& root, const std::string& name, double seconds) {
    // Rounds to the nearest frame: 0.5 s gives 22050 frames, so 44100 bytes of claimed data.
    const std::uint32_t rate = 44100, frames = static_cast<std::uint32_t>(seconds * rate + 0.5);
    std::string h = "RIFF";
    // Writes the low byte first whatever the host's byte order, as the format requires.
    auto u32 = [&h](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) h += static_cast<char>((v >> (8 * i)) & 0xff);
    };
    auto u16 = [&h](std::uint16_t v) {
        h += static_cast<char>(v & 0xff);
        h += static_cast<char>(v >> 8);
    };
    // The size leaves out the first 8 bytes of the file: the other 36 of the 44-byte header plus 2
    // bytes a frame.
    u32(36 + frames * 2);
    h += "WAVEfmt ";
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    h += "data";
    // The length is claimed but no samples follow.
    u32(frames * 2);
    Write(root, "audio/" + name + ".wav", h);
}

// Four player notes that have all passed their fixed arrows by 2.5 s into the song.
const char* kChart =
    R"({"song": {"song": "t", "bpm": 120, "speed": 1, "needsVoices": true, "notes": [)"
    R"({"mustHitSection": true, "lengthInSteps": 16, "sectionNotes": [[1800, 0, 0], [2000, 1, 0], [2200, 2, 0], [2400, 3, 0]]}]},)"
    R"( "bmp": 120, "notes": []})";

// An empty path means the content has not been written yet; SetUp tests for that and fills it in.
std::filesystem::path& ContentRoot() {
    static std::filesystem::path root;
    return root;
}

}  // namespace

std::shared_ptr<AudioClip> RecordingAudio::Load(const std::filesystem::path& file, std::string name) {
    {
        // The lock covers only the list, so loads on several threads can still overlap. The name
        // is copied here before the call below moves it away.
        std::lock_guard<std::mutex> hold(lock_);
        loads_.emplace_back(name, std::this_thread::get_id());
    }
    return inner_.Load(file, std::move(name));
}

// Gives the thread of the first load under that name, or a default id, which equals no running
// thread's, if there was none.
std::thread::id RecordingAudio::LoadedOn(const std::string& name) {
    std::lock_guard<std::mutex> hold(lock_);
    for (const auto& [n, id] : loads_)
        if (n == name) return id;
    return {};
}

void BattleEndTest::SetUp() {
    Log::SetConsoleLevel("off");
    Engine::Get().Reset();
    replay::Reset();
    Engine::Get().SetBackend(&face);
    Audio::ClearClipCache();
    Random::Seed(7);

    // Written by the first test and reused by later ones in the process, so tests must not change
    // these files.
    if (ContentRoot().empty()) {
        ContentRoot() = TempFolder("content");
        const auto& root = ContentRoot();
        for (const char* s : {"Intro1", "Intro2", "Intro3", "IntroGo", "Cancel-Menu", "Confirm-Menu", "Pixel-Text", "Splash-Intro"})
            WriteSound(root, s, 0.5);
        for (int week = 0; week <= 4; ++week) {
            std::vector<std::string> songs;
            for (const char* s : {"a", "b", "c"}) songs.push_back("w" + std::to_string(week) + "-" + s);
            // Week 0 thus holds tutorial, w0-b and w0-c, while week 3 holds w3-a, w3-b and w3-c.
            if (week == 0) songs[0] = "tutorial";
            std::string list, easy, normal, hard;
            for (const std::string& s : songs) {
                // Puts a comma before all but the first item, so two calls give "tutorial",
                // "w0-b", ready to go between JSON brackets.
                auto add = [](std::string& l, const std::string& v) { l += (l.empty() ? "\"" : ", \"") + v + "\""; };
                add(list, s);
                add(easy, "charts/" + s + "/" + s + "-easy.json");
                add(normal, "charts/" + s + "/" + s + "-normal.json");
                add(hard, "charts/" + s + "/" + s + "-hard.json");
                for (const char* d : {"easy", "normal", "hard"})
                    Write(root, "charts/" + s + "/" + s + "-" + d + ".json", kChart);
                WriteSound(root, s + "-Inst", kSongSeconds);
                WriteSound(root, s + "-Voices", kSongSeconds);
            }
            Write(root, "Weeks/week" + std::to_string(week) + ".json",
                  "{\"weekID\": " + std::to_string(week) + ", \"songs\": [" + list + "], \"jsonFiles\": []" +
                      ", \"jsonFileEasy\": [" + easy + "], \"jsonFilesNormal\": [" + normal + "]" +
                      ", \"jsonFilesHard\": [" + hard + "], \"player1\": \"player\", \"player1Icon\": \"player-icon\"" +
                      ", \"girlfriend\": \"girlfriend\", \"players2\": [\"opponent-coach\"]" +
                      ", \"players2Icons\": [\"icon-coach\"], \"backgrounds\": [\"stage-practice-room\"]" +
                      ", \"switchIDs\": []}");
        }
        // Removal waits for process exit because later tests still read the content. The path was
        // constructed before this handler was registered, so it is destroyed after the handler has
        // run.
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(ContentRoot(), ec);
        });
    }
    // Only this content: the shipped weeks must not join the test's week list.
    Resources::SetRoots({ContentRoot()});

    // A new folder for the test keeps progress saved by an earlier one out of it.
    dataDir = TempFolder("data");
    Store::SetDataDir(dataDir);
    SdkInitializer::sdkInitDone = false;
    AdSdk::Configure(AdMode::Fill);

    GameData::Reset();
    GameData::gameMode = std::string(kStoryMode);
    GameData::gameDiffucltie = "normal";
}

void BattleEndTest::TearDown() {
    // The engine is emptied while its backend is still set, and the pointer to it is dropped
    // afterwards.
    Engine::Get().Reset();
    Engine::Get().SetBackend(nullptr);
    SceneManager::ClearRegistry();
    Resources::SetRoots(ShippedRoots());
    Audio::ClearClipCache();
    AdSdk::Configure(AdMode::Fill);
    Store::SetDataDir({});
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
}

// Clears the engine, the clip cache and the ad state but does not itself touch dataDir or
// GameData, so a test can go on with the progress already saved.
void BattleEndTest::FreshRun(AdMode mode) {
    Engine::Get().Reset();
    Audio::ClearClipCache();
    SdkInitializer::sdkInitDone = false;
    AdSdk::Configure(mode);
}

void BattleEndTest::LoadBattle() {
    scenes::RegisterBattleScene();
    scenes::CreateSurvivors();
    SceneManager::LoadScene(scenes::kBattleScene);
    Frame();
    // The log's count is cumulative; this baseline lets RunUntilBattleReloaded tell a later load
    // from this one.
    battleLoads = log.Count("scene Prototype loaded");
    ASSERT_TRUE(GameManager::instance && UiManager::instance);
    ASSERT_TRUE(Gm().setUpError.empty()) << Gm().setUpError;
}

void BattleEndTest::StartStory(int week, int song) {
    GameData::gameMode = std::string(kStoryMode);
    GameData::weekID = week;
    GameData::songID = song;
    LoadBattle();
    StartMusic();
}

void BattleEndTest::StartFreePlay(const std::string& song) {
    GameData::gameMode = std::string(kFreePlay);
    GameData::songName = song;
    LoadBattle();
    StartMusic();
}

void BattleEndTest::StartMusic() {
    Click(scenes::kStartButton);
    // songStartTime stays negative until the music starts.
    ASSERT_TRUE(RunUntil([&] { return Gm().songStartTime >= 0; })) << "the music starts";
}

void BattleEndTest::RunToResult() {
    ASSERT_TRUE(RunUntil([&] { return Gm().battleOver; }, 120)) << "the result panel shows";
}

void BattleEndTest::SetCounts(int sick, int good, int combo, int bad, int miss) {
    GameData::sick = sick;
    GameData::good = good;
    GameData::combo = combo;
    GameData::bad = bad;
    GameData::miss = miss;
}

// Sets the bar directly, so no notes have to be missed first.
void BattleEndTest::RunOutOfHealth() { Ui().scoreBar->SetValue(200); }

void BattleEndTest::Frame() { Engine::Get().Frame(); }

void BattleEndTest::Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
}

// The condition is tested before the first frame and before the limit, so one that already holds
// runs no frames.
bool BattleEndTest::RunUntil(const std::function<bool()>& done, double seconds) {
    const double end = Time::unscaledTime + seconds;
    while (!done()) {
        if (Time::unscaledTime > end) return false;
        Frame();
    }
    return true;
}

void BattleEndTest::RunFor(double seconds) {
    // The small margin absorbs rounding: sixty steps of 1/60 s may add up to a hair under 1 s and
    // would otherwise cost an extra frame.
    const double end = Time::unscaledTime + seconds;
    while (Time::unscaledTime + 1e-9 < end) Frame();
}

// The event is queued by object name and handled in the frame run here, so a click also moves the
// game on by one frame.
void BattleEndTest::Click(const std::string& name) {
    InputEvent e;
    e.kind = InputEvent::Kind::ClickNamed;
    e.name = name;
    Engine::Get().PushEvent(std::move(e));
    Frame();
}

// Gives the battle a menu to leave for without building the real one. TearDown clears the
// registry, so a test that needs the stub must register it itself.
void BattleEndTest::RegisterMenuStub() {
    SceneManager::Register({"MainMenu", [] { GameObject::Create("MenuStub"); }, {}});
}

// Loading on another thread takes real time however many frames run, so the limit uses the steady
// clock, and the yield gives that thread a chance to work.
bool BattleEndTest::RunUntilLoaded(const std::function<bool()>& done, double wallSeconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(wallSeconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        Frame();
        std::this_thread::yield();
    }
    return true;
}

bool BattleEndTest::RunUntilBattleReloaded() {
    // Compares with the last load accounted for, not with the count at the time of the call: if
    // battleLoads is 1 and the log already shows 2, the wait ends at once.
    const int before = battleLoads;
    if (!RunUntilLoaded([&] { return log.Count("scene Prototype loaded") > before; })) return false;
    battleLoads = log.Count("scene Prototype loaded");
    Frame();  // the new battle's first frame: its set-up
    return GameManager::instance && Gm().setUpError.empty();
}

}  // namespace bd::test
