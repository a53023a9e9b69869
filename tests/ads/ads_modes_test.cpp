// Every --ads mode leaves the game running: the ads test scene played through by its script,
// in this process and as the program itself.
#include <sys/wait.h>

#include <array>
#include <cstdio>

#include "ads_fixture.h"
#include "platform/scene.h"
#include "scenes/ads_test_scene.h"

namespace bd::test {
namespace {

// What one mode must leave in the scene's report. A video request that gets no answer counts in
// neither video column, so the NoFill row is all zeros, while Fail still expects two false
// answers.
struct ModeCase {
    AdMode mode;
    int interstitials, videosTrue, videosFalse;
};
const ModeCase kModes[] = {
    {AdMode::Fill, 1, 2, 0},
    {AdMode::NoFill, 0, 0, 0},
    {AdMode::Fail, 0, 0, 2},
    {AdMode::Skip, 1, 0, 2},
};

using AdsModes = AdsTest;

TEST_F(AdsModes, TheAdsTestScenePlaysThroughInEveryMode) {
    for (const ModeCase& c : kModes) {
        SCOPED_TRACE(std::string(AdModeName(c.mode)));
        // The modes share one process. A flag left true by the previous mode would let the
        // managers go ahead before this mode's starter has run.
        Engine::Get().Reset();
        SdkInitializer::sdkInitDone = false;
        AdSdk::Configure(c.mode);
        scenes::AdsTestReport report;
        scenes::RegisterAdsTestScene(report);
        face.SetScript(ParseScript(scenes::AdsTestDefaultScript()).lines);
        SceneManager::LoadScene(scenes::kAdsTestScene);
        // The argument caps the run at 3600 frames; a lower count means it ended by itself.
        const auto frames = Engine::Get().Run(60 * 60);
        EXPECT_LT(frames, 60u * 60u) << "the script's quit was reached";
        EXPECT_EQ(report.interstitialsShown, c.interstitials);
        EXPECT_EQ(report.videosAnsweredTrue, c.videosTrue);
        EXPECT_EQ(report.videosAnsweredFalse, c.videosFalse);
        EXPECT_EQ(Time::timeScale, 1.0f);
        EXPECT_FALSE(Audio::Paused());
        EXPECT_FALSE(SimulatedAdSdk::Current()->FullScreenShowing());
        // This is scaled time, which stands still in a frozen game, so five frames must move it.
        const double before = Time::time;
        Frames(5);
        EXPECT_GT(Time::time, before);
        // The report lives for one pass of the loop, so the scene registered with it is dropped
        // before the next pass.
        SceneManager::ClearRegistry();
    }
}

TEST_F(AdsModes, TheProgramRunsTheAdsDemoInEveryMode) {
    for (const ModeCase& c : kModes) {
        const std::string mode(AdModeName(c.mode));
        SCOPED_TRACE(mode);
        // XDG_DATA_HOME points the child at this test's own folder. popen reads only standard
        // output, so standard error is merged into it and the searches below cover both.
        const std::string cmd = "XDG_DATA_HOME='" + dataDir.string() + "' '" BEATDUEL_BINARY
                                "' --ads-demo --headless --ads " + mode + " 2>&1";
        FILE* p = ::popen(cmd.c_str(), "r");
        ASSERT_NE(p, nullptr);
        std::string out;
        // The loop ends when fread returns 0. Draining the pipe before pclose keeps the child from
        // blocking on a full one.
        std::array<char, 4096> buf;
        while (size_t n = std::fread(buf.data(), 1, buf.size(), p)) out.append(buf.data(), n);
        const int status = ::pclose(p);
        // WEXITSTATUS is defined only for a normal exit, so this check has to stop the test first.
        ASSERT_TRUE(WIFEXITED(status)) << out;
        EXPECT_EQ(WEXITSTATUS(status), 0) << out;
        EXPECT_NE(out.find("ad sdk: simulated, mode " + mode), std::string::npos) << out;
        const std::string summary = "ads demo: " + std::to_string(c.interstitials) + " interstitial(s) shown, videos answered " +
                                    std::to_string(c.videosTrue) + " true and " + std::to_string(c.videosFalse) + " false";
        EXPECT_NE(out.find(summary), std::string::npos) << out;
        EXPECT_NE(out.find("time scale 1, audio running\n"), std::string::npos) << out;
    }
}

}  // namespace
}  // namespace bd::test
