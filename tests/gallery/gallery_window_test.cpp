// The picture test: `beatduel --gallery --gallery-check` under a real X display (Xvfb) with the
// software renderer draws every page of the gallery and judges every entry's pixels. The shipped
// art must come out whole; a made-up art folder with a see-through picture and a missing file
// must be caught, entry by entry. Skipped only where no display can be started.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>

#include "platform/resources.h"
#include "platform/sdl/picture_loader.h"

namespace {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class GalleryWindow : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        out = fs::temp_directory_path() / ("beatduel-gallery-" + std::to_string(::getpid()));
        fs::remove_all(out);
        fs::create_directories(out);
        if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) {
            skip = "xvfb-run is not installed, so no display can be started (scripts/setup installs xvfb)";
            return;
        }
        const std::string probe = "timeout 60 xvfb-run -a -f '" + (out / "probe-Xauthority").string() +
                                  "' -s '-screen 0 1280x720x24' true > '" + (out / "probe.txt").string() + "' 2>&1";
        if (std::system(probe.c_str()) != 0) skip = "no display could be started: xvfb-run said: " + ReadText(out / "probe.txt");
    }
    static void TearDownTestSuite() {
        if (::testing::UnitTest::GetInstance()->failed_test_count() == 0) fs::remove_all(out);
        else std::cerr << "gallery: what the runs left is in " << out << "\n";
    }
    void SetUp() override {
        if (!skip.empty()) GTEST_SKIP() << skip;
    }

    // Runs the check in the display; returns the exit status and fills `log`. In a sanitizer
    // build, leak detection is off for this run: the X11 and D-Bus libraries SDL opens (and
    // closes, so their frames cannot be named or suppressed) leave some 1.3 KB at exit, which
    // would turn every status into 1. Our own code's leaks are caught by the headless tests.
    int Check(const std::string& name, const std::string& env, std::string& log) {
        const fs::path file = out / (name + ".txt");
        const std::string cmd = "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" timeout 600 xvfb-run -a -f '" +
                                (out / (name + "-Xauthority")).string() + "' "
                                "-s '-screen 0 1280x720x24' env SDL_VIDEODRIVER=x11 SDL_RENDER_DRIVER=software "
                                "SDL_AUDIODRIVER=dummy " +
                                env + " '" BEATDUEL_BINARY "' --gallery --gallery-check > '" + file.string() + "' 2>&1";
        const int status = std::system(cmd.c_str());
        log = ReadText(file);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // Entry name -> verdict, from the check's lines.
    static std::map<std::string, std::string> Verdicts(const std::string& log) {
        std::map<std::string, std::string> v;
        const std::regex line(R"(gallery: (ok|BLANK|MISSING|NO NAME) +(\S+) +page )");
        for (std::sregex_iterator it(log.begin(), log.end(), line), end; it != end; ++it) {
            EXPECT_FALSE(v.count((*it)[2])) << (*it)[2] << " judged twice";
            v[(*it)[2]] = (*it)[1];
        }
        return v;
    }

    static inline std::string skip;
    static inline fs::path out;
};

TEST_F(GalleryWindow, EveryShippedPictureIsDrawnWithItsName) {
    std::string log;
    const int status = Check("shipped", "", log);
    EXPECT_NE(log.find("renderer 'software'"), std::string::npos) << log;
    EXPECT_EQ(log.find("running headless"), std::string::npos) << log;
    EXPECT_EQ(status, 0) << log;
    std::vector<std::string> problems;
    const auto manifest = bd::sdl::LoadPictureManifest(&problems);
    ASSERT_TRUE(manifest);
    const auto verdicts = Verdicts(log);
    EXPECT_EQ(verdicts.size(), manifest->pictures.size()) << log;
    for (const auto& p : manifest->pictures) {
        auto it = verdicts.find(p.name);
        if (it == verdicts.end()) ADD_FAILURE() << p.name << " was not judged";
        else EXPECT_EQ(it->second, "ok") << p.name;
    }
}

TEST_F(GalleryWindow, ASeeThroughPictureAndAMissingFileAreCaught) {
    // A folder of art of its own, found before the shipped one: a real picture, one that draws
    // nothing visible, and one whose file is not there.
    const fs::path art = out / "broken" / "art";
    fs::create_directories(art);
    const auto arrow = bd::Resources::Find("art/lanes/arrow-left.svg");
    ASSERT_TRUE(arrow) << "the shipped arrow picture";
    fs::copy_file(*arrow, art / "good.svg", fs::copy_options::overwrite_existing);
    std::ofstream(art / "clear.svg") << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"160\" height=\"160\" "
                                        "viewBox=\"0 0 160 160\"><rect x=\"0\" y=\"0\" width=\"160\" height=\"160\" "
                                        "fill=\"#ffffff\" fill-opacity=\"0\"/></svg>\n";
    std::ofstream(art / "pictures.json")
        << R"({"referenceResolution": [1280, 720], "pictures": [
  {"name": "good", "file": "good.svg", "width": 160, "height": 160},
  {"name": "see-through", "file": "clear.svg", "width": 160, "height": 160},
  {"name": "gone", "file": "gone.svg", "width": 160, "height": 160}]})";
    std::string log;
    const int status = Check("broken", "BEATDUEL_ASSETS='" + (out / "broken").string() + "'", log);
    EXPECT_EQ(status, 1) << log;
    const auto verdicts = Verdicts(log);
    const std::map<std::string, std::string> want{{"good", "ok"}, {"see-through", "BLANK"}, {"gone", "MISSING"}};
    EXPECT_EQ(verdicts, want) << log;
    EXPECT_NE(log.find("3 of 3 pictures looked at on 1 of 1 pages; 1 blank, 1 missing"), std::string::npos) << log;
}

}  // namespace
