#pragma once
// Every test program keeps what it writes inside its own build folder: HOME, XDG_DATA_HOME and
// TMPDIR point there before the first test runs (ctest sets them; a test program started by hand
// gets them from test_home.cpp), and a store opened anywhere else fails the test that opened it.
#include <filesystem>

namespace bd::test {

// The build folder the test programs belong to.
const std::filesystem::path& BuildFolder();
// True for a path inside the build folder (after resolving "..", symbolic links and relative
// parts).
bool InsideBuildFolder(const std::filesystem::path& path);

}  // namespace bd::test
