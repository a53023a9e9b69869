// The test programs' own fence around the user's files (tests/support/test_home.h).
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/log.h"
#include "platform/store.h"
#include "support/test_home.h"

namespace bd {
namespace {

namespace fs = std::filesystem;

TEST(TestHome, HomeDataCacheAndTemporaryFoldersAreInsideTheBuildFolder) {
    for (const char* variable : {"HOME", "XDG_DATA_HOME", "TMPDIR", "XDG_CACHE_HOME", "MESA_SHADER_CACHE_DIR"}) {
        const char* value = std::getenv(variable);
        // This has to stop the test, because an unset variable gives a null pointer, which the
        // next line would turn into a path or string.
        ASSERT_NE(value, nullptr) << variable;
        EXPECT_TRUE(test::InsideBuildFolder(value)) << variable << "=" << value;
    }
    EXPECT_TRUE(test::InsideBuildFolder(Store::DefaultDataDir())) << Store::DefaultDataDir();
    EXPECT_TRUE(test::InsideBuildFolder(fs::temp_directory_path())) << fs::temp_directory_path();
    // Both paths begin with the build folder's own text, so a plain prefix comparison would accept
    // them. The first leaves through "..", the second is a sibling whose name merely runs on.
    EXPECT_FALSE(test::InsideBuildFolder(test::BuildFolder() / ".." / "elsewhere"));
    EXPECT_FALSE(test::InsideBuildFolder(test::BuildFolder().string() + "-other"));
}

TEST(TestHome, AStoreOpenedOutsideTheBuildFolderFailsTheTest) {
    Log::SetConsoleLevel("off");
    // A folder nobody can create, not even root, so that the check leaves nothing behind.
    EXPECT_NONFATAL_FAILURE(Store::Open("/proc/self/beatduel-outside"), "outside the build folder");
    // The same check reached through the shared instance. The data folder is set for the whole
    // process, so the last call takes the outside path away again before other tests run.
    EXPECT_NONFATAL_FAILURE(
        {
            Store::SetDataDir("/proc/self/beatduel-outside");
            Store::Instance();
            Store::SetDataDir({});
        },
        "outside the build folder");
}

}  // namespace
}  // namespace bd
