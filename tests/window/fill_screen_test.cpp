// The real game in a window under Xvfb, on the screen shapes of phones and tablets: the start
// (consent, title, menu) and a battle are photographed at 2340 x 1080 (19.5:9), 1600 x 720
// (20:9), 1280 x 720 (16:9) and 2048 x 1536 (4:3). No edge of any picture is a black bar: the
// stage and the backdrops reach every edge. Skipped only where no display can be started.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "display_run.h"

namespace {

namespace fs = std::filesystem;

// Runs inside the display. Each step waits for the game's own log, never for the clock alone.
constexpr const char* kDriver = R"sh(set -u
out="$1"; bin="$2"
touch "$out/display-started"
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy
sizes="2340x1080 1600x720 2048x1536 1280x720"
wait_for() {
  for i in $(seq 1 2400); do [ "$(grep -c "$1" "$3")" -ge "${2:-1}" ] && return 0; sleep 0.05; done
  echo "the game never logged '$1' ($2 times) in $3" >> "$out/error"; return 1
}
# Photographs the window at every size; `n` counts the frames drawn at each size so far.
shoot() {  # name log
  for s in $sizes; do
    n=$(( $(grep -c "drew the first frame at ${s%x*} x ${s#*x}" "$2") + 1 ))
    xdotool windowsize --sync "$id" "${s%x*}" "${s#*x}"
    wait_for "drew the first frame at ${s%x*} x ${s#*x}" "$n" "$2" || return 1
    sleep 0.2
    import -window "$id" "$out/$1-$s.png"
  done
}
start() {  # log, then the command line
  log="$1"; shift
  "$bin" "$@" > "$log" 2>&1 &
  pid=$!
  await_window $pid "$log" || { kill $pid 2>/dev/null; exit 1; }
  xdotool windowmove --sync "$id" 0 0
}
# Starts the game on the shared data folder with the script's lines, waits for the log line that
# says the screen is up, photographs it and ends the program.
screen() {  # name, the log line, the script's lines (none: no script)
  name="$1"; ready="$2"; shift 2
  if [ $# -gt 0 ]; then
    printf '%s\n' "$@" > "$out/$name.txt"
    start "$out/$name-log.txt" --data-dir "$out/data" --script "$out/$name.txt"
  else
    start "$out/$name-log.txt" --data-dir "$out/data"
  fi
  wait_for "$ready" 1 "$out/$name-log.txt"
  sleep 0.5
  shoot "$name" "$out/$name-log.txt"
  kill $pid; wait $pid 2>/dev/null
}
# The start, one program per screen so that nothing moves on while it is photographed: the
# consent screen of a first start; the title once consent is given (it waits for a tap); the
# menu after the title's tap (it waits for a choice).
screen consent "window: drew the first frame at 1280 x 720"
screen title "scene Splash loaded" "0 wait AgreeButton" "0 click AgreeButton"
screen menu "scene MainMenu loaded" "0 wait TitleStartButton" "0 click TitleStartButton"
start "$out/battle-log.txt" battle --week 1 --autoplay --data-dir "$out/data"
wait_for "window: drew the first frame at 1280 x 720" 1 "$out/battle-log.txt"
sleep 2
shoot battle "$out/battle-log.txt"
kill $pid; wait $pid 2>/dev/null
echo done > "$out/finished"
)sh";

using bd::test::OnPath;
using bd::test::ReadText;

class FillScreen : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        for (const char* tool : {"xvfb-run", "xdotool", "import"})
            if (!OnPath(tool)) skip += std::string(skip.empty() ? "not installed: " : ", ") + tool;
        if (!skip.empty()) return;
        skip = bd::test::RunInDisplay("fill-screen", kDriver, "2400x1600x24", 900, out);
    }
    static void TearDownTestSuite() {
        if (out.empty()) return;
        if (::testing::UnitTest::GetInstance()->failed_test_count() == 0) fs::remove_all(out);
        else std::cerr << "fill screen: the screenshots are in " << out << "\n";
    }
    void SetUp() override {
        if (!skip.empty()) GTEST_SKIP() << skip;
        ASSERT_FALSE(fs::exists(out / "error")) << ReadText(out / "error");
        ASSERT_TRUE(fs::exists(out / "finished")) << ReadText(out / "xvfb.txt");
    }
    static inline std::string skip;
    static inline fs::path out;
};

// The share of a line of pixels that is black (every channel 8 or less).
double BlackShare(SDL_Surface* s, int x0, int y0, int dx, int dy, int n) {
    int black = 0;
    for (int i = 0; i < n; ++i) {
        const std::uint32_t p = static_cast<const std::uint32_t*>(s->pixels)[(y0 + i * dy) * (s->pitch / 4) + x0 + i * dx];
        black += ((p >> 16) & 0xff) <= 8 && ((p >> 8) & 0xff) <= 8 && (p & 0xff) <= 8;
    }
    return static_cast<double>(black) / n;
}

TEST_F(FillScreen, NoScreenShapeShowsABlackBarAtAnyEdge) {
    for (const char* scene : {"consent", "title", "menu", "battle"}) {
        for (auto [w, h] : {std::pair{2340, 1080}, {1600, 720}, {1280, 720}, {2048, 1536}}) {
            const std::string name = std::string(scene) + "-" + std::to_string(w) + "x" + std::to_string(h) + ".png";
            SCOPED_TRACE(name);
            SDL_Surface* raw = IMG_Load((out / name).c_str());
            ASSERT_NE(raw, nullptr) << IMG_GetError();
            SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
            SDL_FreeSurface(raw);
            ASSERT_EQ(s->w, w);
            ASSERT_EQ(s->h, h);
            // The outermost two columns on each side and the outermost two rows.
            for (int x : {0, 1, w - 2, w - 1}) EXPECT_LT(BlackShare(s, x, 0, 0, 1, h), 0.5) << "column " << x;
            for (int y : {0, 1, h - 2, h - 1}) EXPECT_LT(BlackShare(s, 0, y, 1, 0, w), 0.5) << "row " << y;
            SDL_FreeSurface(s);
        }
    }
}

}  // namespace
