#pragma once
// Runs a driver script in a virtual display of its own (xvfb-run), for the tests that start the
// real window program and photograph it. The script is written to `out`/drive.sh after the
// shell functions below and called with `out` and the program; it leaves "display-started" in
// `out` once the display is up.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

namespace bd::test {

// Shell functions every driver can call.
//   await_window PID LOG   sets `id` to the game's window once it is mapped. When the program
//       ends first, or no window appears in three minutes, it writes why to `out`/error with the
//       end of the program's log (and the windows the display has) and returns 1.
inline constexpr const char* kDriverFunctions = R"sh(
await_window() {
  id=""
  for i in $(seq 1 720); do
    id=$(xdotool search --name '^Beat Duel$' 2>/dev/null | head -1)
    [ -n "$id" ] && return 0
    if ! kill -0 "$1" 2>/dev/null; then
      wait "$1"; status=$?
      { echo "the game ended (exit status $status) before its window appeared; its log ends:"; tail -n 30 "$2"; } >> "$out/error"
      return 1
    fi
    sleep 0.25
  done
  { echo "no window of the game appeared in 180 s; its log ends:"; tail -n 30 "$2"
    echo "the display's windows:"; xdotool search --name . getwindowname %@ 2>&1 | head -20; } >> "$out/error"
  return 1
}
)sh";

inline bool OnPath(const char* tool) {
    return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

inline std::string ReadText(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A fresh folder beatduel-<name>-<pid> in the temporary folder, the driver run in a display of
// `screen` ("WxHxD") for at most `seconds`; what xvfb-run said is kept in `out`/xvfb.txt. Empty
// when the display started, else why not.
inline std::string RunInDisplay(const std::string& name, const char* driver, const char* screen, int seconds,
                                std::filesystem::path& out) {
    out = std::filesystem::temp_directory_path() / ("beatduel-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(out);
    std::filesystem::create_directories(out);
    std::ofstream(out / "drive.sh") << kDriverFunctions << driver;
    const std::string cmd = "timeout " + std::to_string(seconds) + " xvfb-run -a -f '" + (out / "Xauthority").string() +
                            "' -s '-screen 0 " + screen + "' bash '" + (out / "drive.sh").string() + "' '" +
                            out.string() + "' '" BEATDUEL_BINARY "' > '" + (out / "xvfb.txt").string() + "' 2>&1";
    std::system(cmd.c_str());
    if (std::filesystem::exists(out / "display-started")) return {};
    return "no display could be started: xvfb-run said: " + ReadText(out / "xvfb.txt");
}

}  // namespace bd::test
