#include "support/test_home.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/store.h"

namespace bd::test {

namespace fs = std::filesystem;

const fs::path& BuildFolder() {
    static const fs::path root = fs::weakly_canonical(fs::path(BEATDUEL_BUILD_DIR));
    return root;
}

bool InsideBuildFolder(const fs::path& path) {
    if (path.empty()) return false;
    std::error_code ec;
    const fs::path full = fs::weakly_canonical(fs::absolute(path, ec), ec);
    if (ec) return false;
    const fs::path& root = BuildFolder();
    return std::mismatch(root.begin(), root.end(), full.begin(), full.end()).first == root.end();
}

namespace {

// Points one variable at `folder` unless it already names a folder inside the build folder,
// and makes sure the folder exists.
void KeepInside(const char* variable, const fs::path& folder) {
    const char* now = std::getenv(variable);
    if (!now || !*now || !InsideBuildFolder(now)) setenv(variable, folder.c_str(), 1);
    std::error_code ec;
    fs::create_directories(std::getenv(variable), ec);
}

void CheckStoreFolder(const fs::path& dataDir) {
    // An empty folder gives an in-memory store, which writes nowhere.
    if (dataDir.empty() || InsideBuildFolder(dataDir)) return;
    ADD_FAILURE() << "a store was opened outside the build folder " << BuildFolder() << ": " << dataDir
                  << " (a test keeps saved progress in a test folder: Store::SetDataDir)";
}

// Runs before main(): nothing a test does can reach the user's own home or saved progress.
const bool kInstalled = [] {
    const fs::path home = BuildFolder() / "testhome";
    KeepInside("HOME", home);
    KeepInside("XDG_DATA_HOME", fs::path(std::getenv("HOME")) / ".local" / "share");
    KeepInside("TMPDIR", BuildFolder() / "testtmp");
    // The graphics driver keeps its shader cache under the cache home, or where Mesa is told.
    KeepInside("XDG_CACHE_HOME", fs::path(std::getenv("HOME")) / ".cache");
    KeepInside("MESA_SHADER_CACHE_DIR", fs::path(std::getenv("XDG_CACHE_HOME")) / "mesa_shader_cache");
    Store::SetOpenObserver(CheckStoreFolder);
    return true;
}();

}  // namespace

}  // namespace bd::test
