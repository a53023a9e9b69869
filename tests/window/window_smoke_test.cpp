// The game's window under a real X display (Xvfb): the demo scene runs for a few seconds while a
// script clicks its button, presses keys, takes screenshots and resizes the window to 4:3; SDL's
// disk driver records what is heard. Skipped only where no display can be started.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "display_run.h"

namespace {

namespace fs = std::filesystem;

// Runs inside the display: starts the demo, drives it as a player would, then closes it.
constexpr const char* kDriver = R"sh(set -u
out="$1"; bin="$2"
touch "$out/display-started"
# Under AddressSanitizer, the X11 and GL libraries (libdbus, Mesa's driver) keep allocations for
# the life of the process, which the leak checker would report at exit; the window face's own
# code is leak-checked by the in-process tests of this folder.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$out/heard.raw" "$bin" --demo > "$out/log.txt" 2>&1 &
pid=$!
await_window $pid "$out/log.txt" || { kill $pid 2>/dev/null; wait $pid; exit 1; }
# Every step waits for the demo's own log, not the wall clock: on a slow or busy machine any
# step can take seconds. The waits are bounded only so that a broken run ends.
wait_for() {
  for i in $(seq 1 2400); do [ "$(grep -c "$1" "$out/log.txt")" -ge "${2:-1}" ] && return 0; sleep 0.05; done
  echo "the demo never logged '$1'" >> "$out/error"; return 1
}
wait_for "window: drew the first frame at 1280 x 720"
wait_for "demo: the tone starts"
# The keys go to the window with the keyboard focus: give it the focus first (without a window
# manager nobody else does), then type as a keyboard would.
xdotool windowfocus --sync "$id"
xdotool mousemove --sync 640 612 click 1
xdotool key Return Left f
wait_for "demo: button clicked" 2
wait_for "demo: lane down pressed"
# The tone bar stands still while all audio is paused for a second: the picture of it is taken
# then.
wait_for "demo: all audio paused"
import -window root "$out/shot.png"
xdotool windowsize --sync "$id" 960 720
wait_for "window: drew the first frame at 960 x 720"
import -window root "$out/shot-4-3.png"
wait_for "demo: the tone ended"
# Some silence after the tone, then the window is closed.
sleep 0.3
kill -TERM $pid
wait $pid
echo $? > "$out/status"
)sh";

using bd::test::OnPath;
using bd::test::ReadText;

// Holds one screenshot, converted on loading to 32-bit ARGB so that the readers below can take one
// word per pixel. A picture that can't be loaded leaves `s` null, and nothing here checks for
// that: a test asserts `s` before it reads a pixel.
struct Shot {
    SDL_Surface* s = nullptr;
    explicit Shot(const fs::path& p) {
        if (SDL_Surface* raw = IMG_Load(p.c_str())) {
            s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
            SDL_FreeSurface(raw);
        }
    }
    // SDL_FreeSurface does nothing with null, so a failed load needs no case of its own.
    ~Shot() { SDL_FreeSurface(s); }
    // The pitch is in bytes and may be more than w * 4, so the row step comes from it and not from
    // the width. The mask drops alpha, which leaves 0xRRGGBB to compare. There is no bounds check:
    // the caller keeps x and y inside the picture.
    unsigned At(int x, int y) const { return static_cast<const std::uint32_t*>(s->pixels)[y * (s->pitch / 4) + x] & 0xffffff; }
    // Each channel is compared by itself, and a difference of exactly `tol` still passes. With tol
    // 6, 0x2a143c is near 0x24143c (red 42 against 36), but 0x2b143c is not.
    static bool Near(unsigned a, unsigned b, int tol) {
        for (int shift : {0, 8, 16})
            if (std::abs(static_cast<int>((a >> shift) & 0xff) - static_cast<int>((b >> shift) & 0xff)) > tol) return false;
        return true;
    }
    bool Is(int x, int y, unsigned rgb, int tol = 6) const { return Near(At(x, y), rgb, tol); }
    // Counts the different colours in the box, x1 and y1 excluded. A flat box gives 1, so a high
    // count shows that a real picture was drawn.
    int Distinct(int x0, int y0, int x1, int y1) const {
        std::set<unsigned> seen;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) seen.insert(At(x, y));
        return static_cast<int>(seen.size());
    }
    // The tolerance is wider than that of `Is`, so that pixels of a letter slightly blended with
    // what is behind them still count.
    int Count(int x0, int y0, int x1, int y1, unsigned rgb, int tol = 24) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += Near(At(x, y), rgb, tol);
        return n;
    }
};

class WindowSmoke : public ::testing::Test {
protected:
    // Runs the demo once and leaves the outcome in the static fields: a text in `skip` skips the
    // test, a name in `missing` fails it, and otherwise the checks read the files in `out`.
    static void SetUpTestSuite() {
        if (!OnPath("xvfb-run")) {
            skip = "xvfb-run is not installed, so no display can be started (scripts/setup installs xvfb)";
            return;
        }
        for (const char* tool : {"xdotool", "import"})
            if (!OnPath(tool)) missing += std::string(missing.empty() ? "" : ", ") + tool;
        // Returning here leaves `skip` empty, so SetUp goes on to fail on `missing` instead of
        // skipping.
        if (!missing.empty()) return;
        // The screen has the size that CheckScreenshot expects, because the script's pictures are
        // taken of the whole root window.
        skip = bd::test::RunInDisplay("window-smoke", kDriver, "1280x720x24", 600, out);
    }
    static void TearDownTestSuite() {
        // A failed run keeps its screenshots, recording and log for a look.
        if (out.empty()) return;
        if (::testing::UnitTest::GetInstance()->failed_test_count() == 0) fs::remove_all(out);
        else std::cerr << "window smoke: what the run left is in " << out << "\n";
    }
    void SetUp() override {
        if (!skip.empty()) GTEST_SKIP() << skip;
        ASSERT_TRUE(missing.empty()) << "tools missing: " << missing << " (scripts/setup installs them)";
        // The script writes this file when one of its waits gives up, then carries on with its
        // next step, so the file can hold several lines; the first one names the step that went
        // wrong first.
        ASSERT_FALSE(fs::exists(out / "error")) << ReadText(out / "error");
        log = ReadText(out / "log.txt");
    }

    static inline std::string skip, missing;
    static inline fs::path out;
    std::string log;
};

void CheckInputAndClose(const std::string& log, const fs::path& out) {
    EXPECT_NE(log.find("window: 'x11' video"), std::string::npos) << log;
    EXPECT_EQ(log.find("running headless"), std::string::npos) << log;
    // The script stores what `wait` returned after SIGTERM. A process ended by the signal itself
    // would give 143 (128 + 15), so 0 means that the demo took the signal and left by its normal
    // exit.
    EXPECT_EQ(ReadText(out / "status"), "0\n") << "closing the window quits cleanly\n" << log;
    EXPECT_NE(log.find("the button was clicked 2 times"), std::string::npos) << "a click and Enter\n" << log;
    EXPECT_NE(log.find("lanes pressed 1/1/0/0"), std::string::npos) << "Left and F\n" << log;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(log, m, std::regex("pictures: ([0-9]+) of ([0-9]+) ready"))) << log;
    // The two numbers are compared as text: "12 of 12" passes, "11 of 12" does not.
    EXPECT_EQ(m[1], m[2]) << "every picture was loaded";
    EXPECT_EQ(log.find("not found: drawn as a flat box"), std::string::npos) << log;
}

void CheckScreenshot(const fs::path& out) {
    const Shot shot(out / "shot.png");
    ASSERT_NE(shot.s, nullptr) << IMG_GetError();
    // The size is asserted before any pixel is read, since the fixed coordinates below hold only
    // for this size.
    ASSERT_EQ(shot.s->w, 1280);
    ASSERT_EQ(shot.s->h, 720);
    EXPECT_TRUE(shot.Is(1200, 400, 0x24143c)) << std::hex << shot.At(1200, 400) << " background";
    EXPECT_TRUE(shot.Is(640, 270, 0xe84a5f)) << std::hex << shot.At(640, 270) << " gate";
    EXPECT_TRUE(shot.Is(500, 580, 0x2ec4b6)) << std::hex << shot.At(500, 580) << " button";
    EXPECT_GT(shot.Distinct(40, 590, 130, 680), 40) << "the lane button's picture, not a flat stand-in";
    // Both points lie on the same row of the bar. The picture is taken while the audio is paused,
    // so the edge between the played and unplayed parts stands still somewhere between x 350 and x
    // 900.
    EXPECT_TRUE(shot.Is(900, 112, 0x303040)) << std::hex << shot.At(900, 112) << " tone bar, still to play";
    EXPECT_TRUE(shot.Is(350, 112, 0x50e070)) << std::hex << shot.At(350, 112) << " tone bar, played";
    EXPECT_GT(shot.Count(560, 590, 720, 635, 0x101018), 100) << "the button's label";
    EXPECT_GT(shot.Count(190, 30, 1090, 80, 0xffffff), 300) << "the title";
    EXPECT_GT(shot.Count(580, 30, 700, 80, 0xffd23f), 50) << "the title's coloured words";
}

// The positions are those of CheckScreenshot scaled by 960 / 1280 = 0.75 and moved down by (720 -
// 540) / 2 = 90. The button's point (500, 580) becomes (375, 525). The game area covers y 90 to
// 630, so y 40 and y 680 lie outside it.
void CheckLetterbox(const fs::path& out) {
    const Shot shot(out / "shot-4-3.png");
    ASSERT_NE(shot.s, nullptr) << IMG_GetError();
    // The window is now 960 x 720 at the top-left of the screen: a 960 x 540 game area.
    EXPECT_TRUE(shot.Is(480, 40, 0x24143c)) << std::hex << shot.At(480, 40) << " above the game area: its background, no black bar";
    EXPECT_TRUE(shot.Is(480, 680, 0x24143c)) << std::hex << shot.At(480, 680) << " below it";
    EXPECT_TRUE(shot.Is(480, 100, 0x24143c)) << std::hex << shot.At(480, 100) << " background";
    EXPECT_TRUE(shot.Is(375, 525, 0x2ec4b6)) << std::hex << shot.At(375, 525) << " button, scaled";
    EXPECT_GT(shot.Distinct(30, 533, 97, 600), 40) << "the lowest, leftmost widget, scaled";
    // The tight tolerance keeps the button's own dark pixels from passing as background.
    EXPECT_GT(shot.Count(30, 533, 97, 600, 0x24143c, 4), 0) << "... with its background around it";
    EXPECT_GT(shot.Count(100, 110, 860, 150, 0xffffff), 200) << "the title, scaled";
}

// Finds the stretches of sound in the recording, then checks their lengths, the gap between them
// and the pitch against the tone and the positions the demo logged.
void CheckRecording(const std::string& log, const fs::path& out) {
    std::ifstream in(out / "heard.raw", std::ios::binary);
    std::vector<char> raw((std::istreambuf_iterator<char>(in)), {});
    // Left and right samples alternate, so s[2 * i] is the left sample of frame i; the right
    // channel is not looked at.
    const auto* s = reinterpret_cast<const std::int16_t*>(raw.data());
    const size_t frames = raw.size() / 4;  // 16-bit stereo at 44.1 kHz
    std::vector<std::pair<size_t, size_t>> spans;  // 10 ms windows with sound
    // 441 frames are 10 ms. A last window that is not full is left out, which keeps the inner loop
    // inside the data.
    for (size_t w = 0; (w + 1) * 441 <= frames; ++w) {
        int peak = 0;
        for (size_t i = w * 441; i < (w + 1) * 441; ++i) peak = std::max(peak, std::abs(static_cast<int>(s[2 * i])));
        // A window is silent below a tenth of full scale (3276.8). A 440 Hz wave repeats about
        // every 2.3 ms, so a window inside the tone holds several of its peaks and can't fall on a
        // quiet moment between them.
        if (peak < 0.1 * 32768) continue;
        // A loud window right after the last one extends its span; any other starts a new span.
        // Loud windows 5, 6, 7 and 30 give {5, 7} and {30, 30}.
        if (spans.empty() || spans.back().second + 1 < w) spans.push_back({w, w});
        spans.back().second = w;
    }
    // This must be fatal, as the lines below index both spans.
    ASSERT_EQ(spans.size(), 2u) << "the tone, cut in two by the pause";
    // Both ends of a span are loud, hence the + 1: {5, 7} lasts 0.03 s. The gap leaves both ends
    // out, hence the - 1: from 7 to 30 there are 22 silent windows, 0.22 s.
    const double first = (spans[0].second - spans[0].first + 1) * 0.01;
    const double gap = (spans[1].first - spans[0].second - 1) * 0.01;
    const double second = (spans[1].second - spans[1].first + 1) * 0.01;
    EXPECT_NEAR(first + second, 2.0, 0.05) << "the whole two-second tone is heard";
    // The demo pauses for a second of its own clock; how much silence the disk driver writes in
    // that second depends on how busy the machine is, so only a clear gap is asked for.
    EXPECT_GT(gap, 0.25) << "a pause, not a hiccup";
    EXPECT_GT(frames, (spans[1].second + 1) * 441) << "silence after the tone";
    std::smatch m;
    ASSERT_TRUE(std::regex_search(log, m, std::regex("all audio paused with the tone at ([0-9.]+) s"))) << log;
    const double pausedAt = std::stod(m[1]);
    EXPECT_NEAR(first, pausedAt, 0.05) << "the position the game saw at the pause is what had been heard";
    ASSERT_TRUE(std::regex_search(log, m, std::regex("audio resumed with the tone at ([0-9.]+) s"))) << log;
    EXPECT_NEAR(std::stod(m[1]), pausedAt, 0.005) << "the position held through the pause";
    // 440 Hz: 880 zero crossings a second.
    int crossings = 0;
    // Starts 50 ms into the first span, clear of its onset, and covers half a second. The demo's
    // pause must therefore come later than 0.55 s into the tone, or silence would be counted too.
    const size_t a = spans[0].first * 441 + 2205, b = a + 22050;
    // Compares the sign of each left sample with the one before; zero counts as positive.
    for (size_t i = a + 1; i < b; ++i) crossings += (s[2 * i - 2] < 0) != (s[2 * i] < 0);
    // Half a second holds 440 of the 880 crossings, so the count equals the pitch in hertz and the
    // tolerance allows 434 to 446 Hz.
    EXPECT_NEAR(crossings, 440, 6);
    EXPECT_NE(log.find("the tone ended"), std::string::npos) << log;
}

// One run of the program serves every check (each test of this folder runs in its own process).
TEST_F(WindowSmoke, TheDemoPlaysInAWindowAsAPlayerSeesHearsAndDrivesIt) {
    {
        // A fatal assertion returns only from the helper it is in, so the later checks still run;
        // the trace tells which part a failure belongs to.
        SCOPED_TRACE("input and closing");
        CheckInputAndClose(log, out);
    }
    {
        SCOPED_TRACE("the screenshot at 1280 x 720");
        CheckScreenshot(out);
    }
    {
        SCOPED_TRACE("the screenshot at 4:3");
        CheckLetterbox(out);
    }
    {
        SCOPED_TRACE("the recording");
        CheckRecording(log, out);
    }
}

}  // namespace
