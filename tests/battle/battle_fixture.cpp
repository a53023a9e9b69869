/*
 * Builds a small battle from generated content and drives it frame by frame. A test's notes become
 * chart JSON, which is written with a week file and sounds into a temporary folder that SetUp puts
 * at the head of the resource roots; the battle scene is then loaded from the run state in
 * GameData. Input helpers push one event and run one frame, and the waiting helpers step frames
 * until a condition holds or a limit is reached. Engine, resource roots, store and GameData are
 * shared by the whole process, so SetUp resets them before each test and TearDown releases what
 * the test installed.
 */
#include "battle_fixture.h"

#include "battle/battle_replay.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "ads/sdk_initializer.h"
#include "platform/ad_sdk.h"
#include "platform/camera.h"
#include "platform/resources.h"
#include "platform/scene.h"
#include "platform/store.h"
#include "scenes/battle_scene.h"
#include "scenes/survivors.h"

namespace bd::test {

namespace {

// Default stream formatting keeps six significant digits: 3000 stays 3000, but 1234567 becomes
// 1.23457e+06, so note times from 1000000 ms up lose precision.
std::string Num(double v) {
    std::ostringstream o;
    o << v;
    return o.str();
}

// Items are not escaped, so they must contain no quotes or backslashes.
std::string List(const std::vector<std::string>& items) {
    std::string out = "[";
    for (size_t i = 0; i < items.size(); ++i) out += (i ? ", \"" : "\"") + items[i] + "\"";
    return out + "]";
}

// The roots are captured at the first call, which must come before any SetRoots call. SetUp keeps
// to that; otherwise the tests' folder would count as a default and TearDown would leave it in
// place.
std::vector<std::filesystem::path> DefaultRoots() {
    static const std::vector<std::filesystem::path> roots = Resources::Roots();
    return roots;
}

}  // namespace

// Consecutive notes of one side share a section, and a change of side opens the next: player,
// player, opponent gives two sections, with mustHitSection true and then false. Notes keep the
// order given, without sorting.
std::string ChartJson(const std::vector<ChartNote>& notes) {
    std::string sections;
    size_t i = 0;
    while (i < notes.size()) {
        const bool player = notes[i].player;
        std::string entries;
        for (; i < notes.size() && notes[i].player == player; ++i)
            entries += (entries.empty() ? "[" : ", [") + Num(notes[i].ms) + ", " + Num(notes[i].lane) + ", " +
                       Num(notes[i].hold) + "]";
        sections += std::string(sections.empty() ? "" : ", ") + "{\"mustHitSection\": " + (player ? "true" : "false") +
                    ", \"lengthInSteps\": 16, \"sectionNotes\": [" + entries + "]}";
    }
    return "{\"song\": {\"song\": \"test\", \"bpm\": 120, \"speed\": 1, \"needsVoices\": true, \"notes\": [" +
           sections + "]}, \"bmp\": 120, \"notes\": []}";
}

const std::filesystem::path& TestContent::Root() {
    // Never destroyed: the clean-up at exit runs after static destructors may have.
    static const std::filesystem::path* root = [] {
        // The process id keeps test programs running at the same time out of each other's files.
        auto* p = new std::filesystem::path(std::filesystem::temp_directory_path() /
                                            ("beatduel-battle-tests-" + std::to_string(getpid())));
        std::filesystem::create_directories(*p);
        std::atexit([] {
            // With an error code, a failed removal is ignored instead of throwing during exit.
            std::error_code ec;
            std::filesystem::remove_all(Root(), ec);
        });
        return p;
    }();
    return *root;
}

void TestContent::Write(const std::string& resourcePath, const std::string& text) {
    const auto file = Root() / resourcePath;
    std::filesystem::create_directories(file.parent_path());
    // The stream is a temporary, closed at the end of this statement, so the file is complete when
    // Write returns. An existing file is replaced.
    std::ofstream(file, std::ios::binary) << text;
}

// Writes just the 44-byte WAV header. The data size it declares carries the length, and no samples
// follow. For 0.5 s that is 22050 frames and 44100 bytes.
void TestContent::WriteSound(const std::string& name, double seconds) {
    const std::uint32_t rate = 44100, frames = static_cast<std::uint32_t>(seconds * rate + 0.5);
    const std::uint32_t dataBytes = frames * 2;
    auto u32 = [](std::string& s, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xff);
    };
    auto u16 = [](std::string& s, std::uint16_t v) {
        s += static_cast<char>(v & 0xff);
        s += static_cast<char>(v >> 8);
    };
    std::string h = "RIFF";
    // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36, plus the data.
    u32(h, 36 + dataBytes);
    h += "WAVEfmt ";
    // A 16-byte format block: PCM, one channel, the rate, bytes a second, 2 bytes a frame, 16 bits
    // a sample.
    u32(h, 16);
    u16(h, 1);
    u16(h, 1);
    u32(h, rate);
    u32(h, rate * 2);
    u16(h, 2);
    u16(h, 16);
    h += "data";
    u32(h, dataBytes);
    Write("audio/" + name + ".wav", h);
}

// The chart paths must match those WriteSong uses, and each song named in the plan needs its own
// WriteSong call.
void TestContent::WriteWeek(const WeekPlan& w) {
    std::vector<std::string> easy, normal, hard;
    for (const std::string& s : w.songs) {
        easy.push_back("charts/" + s + "/" + s + "-easy.json");
        normal.push_back("charts/" + s + "/" + s + "-normal.json");
        hard.push_back("charts/" + s + "/" + s + "-hard.json");
    }
    std::string switches = "[";
    for (size_t i = 0; i < w.switchIDs.size(); ++i) switches += (i ? ", " : "") + std::to_string(w.switchIDs[i]);
    switches += "]";
    Write("Weeks/week" + std::to_string(w.weekID) + ".json",
          "{\"weekID\": " + std::to_string(w.weekID) + ", \"songs\": " + List(w.songs) + ", \"jsonFiles\": []" +
              ", \"jsonFileEasy\": " + List(easy) + ", \"jsonFilesNormal\": " + List(normal) +
              ", \"jsonFilesHard\": " + List(hard) + ", \"player1\": \"player\", \"player1Icon\": \"player-icon\"" +
              ", \"girlfriend\": \"" + w.girlfriend + "\", \"players2\": " + List(w.players2) +
              ", \"players2Icons\": " + List(w.players2Icons) + ", \"backgrounds\": " + List(w.backgrounds) +
              ", \"switchIDs\": " + switches + "}");
}

void TestContent::WriteSong(const std::string& song, const std::string& chartJson, double seconds) {
    // All three difficulties get the same chart, so a test meets the same notes whichever one is
    // selected.
    for (const char* d : {"easy", "normal", "hard"}) Write("charts/" + song + "/" + song + "-" + d + ".json", chartJson);
    WriteSound(song + "-Inst", seconds);
    WriteSound(song + "-Voices", seconds);
}

void BattleTest::SetUp() {
    Log::SetConsoleLevel("off");
    Engine::Get().Reset();
    replay::Reset();
    SdkInitializer::sdkInitDone = false;
    AdSdk::Configure(AdMode::Fill);
    Engine::Get().SetBackend(&face);
    std::vector<std::filesystem::path> roots{TestContent::Root()};
    // The usual roots stay in the list for whatever the tests do not write themselves.
    for (const auto& r : DefaultRoots()) roots.push_back(r);
    Resources::SetRoots(roots);
    // Each test's saved progress starts empty, in the tests' own folder.
    storeDir = TestContent::Root() / "store";
    std::error_code ec;
    std::filesystem::remove_all(storeDir, ec);
    Store::SetDataDir(storeDir);
    for (const char* s : {"Intro1", "Intro2", "Intro3", "IntroGo", "Cancel-Menu", "Confirm-Menu"})
        TestContent::WriteSound(s, 0.5);
    GameData::Reset();
    // Mode and difficulty are set after the reset, which would otherwise undo them.
    GameData::gameMode = std::string(kStoryMode);
    GameData::gameDiffucltie = "normal";
}

void BattleTest::TearDown() {
    Screen::width = 1280;
    Screen::height = 720;
    Engine::Get().Reset();
    Engine::Get().SetBackend(nullptr);
    Resources::SetRoots(DefaultRoots());
    Audio::ClearClipCache();
    Store::SetDataDir({});  // closes the test's store before its folder goes
    std::error_code ec;
    std::filesystem::remove_all(storeDir, ec);
}

void BattleTest::Load(const std::vector<ChartNote>& notes, double songSeconds) {
    // The default plan has to name test-song, the one song written here.
    TestContent::WriteWeek({});
    TestContent::WriteSong("test-song", ChartJson(notes), songSeconds);
    LoadFromRunState();
}

// Loads whatever GameData selects. A test that needs another week or mode writes its content and
// sets GameData first, then calls this instead of Load.
void BattleTest::LoadFromRunState() {
    Audio::ClearClipCache();  // the tests rewrite sound files between cases
    scenes::RegisterBattleScene();
    scenes::CreateSurvivors();
    SceneManager::LoadScene(scenes::kBattleScene);
    Frame();
    ASSERT_TRUE(GameManager::instance) << "the battle scene has a battle controller";
}

void BattleTest::ClickStart() { Action(InputEvent::Kind::ClickNamed, scenes::kStartButton); }

void BattleTest::StartAndWaitForMusic() {
    ClickStart();
    // songStartTime is negative until the music starts. A failed ASSERT leaves only this function,
    // so the calling test carries on.
    ASSERT_TRUE(RunUntil([&] { return Gm().songStartTime >= 0; }, 400)) << "the music starts";
}

void BattleTest::Frame() {
    Engine::Get().Frame();
    ++frames;
    // Autoplay acts after the engine's frame, on the state that frame left. Stepping the engine
    // directly would bypass it and the frame count.
    if (useAutoplay) autoplay.AfterFrame();
}

void BattleTest::Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
}

void BattleTest::Action(InputEvent::Kind kind, const std::string& name) {
    InputEvent e;
    e.kind = kind;
    e.name = name;
    Engine::Get().PushEvent(std::move(e));
    // The frame lets the event be handled before returning, so every action also costs a frame of
    // time: a press and its release take two.
    Frame();
}

// The lane must be 0 to 3; it indexes the names unchecked.
void BattleTest::Press(int lane) {
    static const char* names[4] = {"left", "down", "up", "right"};
    Action(InputEvent::Kind::ActionDown, names[lane]);
}

void BattleTest::Release(int lane) {
    static const char* names[4] = {"left", "down", "up", "right"};
    Action(InputEvent::Kind::ActionUp, names[lane]);
}

// Arrows awaiting destruction can still be among the roots, so they are left out. Fetch the list
// again after each frame, since a frame may destroy what it points to.
std::vector<Arrow*> BattleTest::Arrows() {
    std::vector<Arrow*> out;
    for (const auto& r : Engine::Get().Roots())
        if (r->tag == "Arrow" && !r->IsDestroyPending())
            if (Arrow* a = r->GetComponent<Arrow>()) out.push_back(a);
    return out;
}

}  // namespace bd::test

namespace bd::test {

// An arrow belongs to the lane whose fixed arrow shares its x, within 0.001; -1 means it matches
// none.
int BattleTest::LaneOf(const Arrow& a) {
    for (int lane = 0; lane < 4; ++lane)
        if (std::fabs(Spawner().controls[static_cast<size_t>(lane)]->Position().x - a.Owner()->Position().x) < 1e-3f)
            return lane;
    return -1;
}

// Finds an unhit arrow whose distance from the fixed arrow equals ms of travel. At speed 10 and ms
// 100 the target is 1 unit above the fixed y, give or take 0.083, half a frame's travel at 60
// frames a second. The window is one frame's travel wide, so a moving arrow does not step over it.
// Positions are checked before each frame, so an arrow already in place costs none; null means the
// limit ran out.
Arrow* BattleTest::WaitForArrowAt(int lane, double ms, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        const float fixedY = Spawner().controls[static_cast<size_t>(lane)]->Position().y;
        for (Arrow* a : Arrows()) {
            if (LaneOf(*a) != lane || a->isConfirmed || a->done) continue;
            const double target = fixedY + a->speed * ms / 1000.0, y = a->Owner()->Position().y;
            const double half = a->speed * (0.5 / 60);
            if (y >= target - half && y <= target + half) return a;
        }
        Frame();
    }
    return nullptr;
}

}  // namespace bd::test
