/*
 * Gives each test its own folder and, for tests that read resources, points the resource roots at
 * it and puts the old roots back afterwards.
 */
#pragma once
// A fresh folder for one test, removed afterwards.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/log.h"
#include "platform/resources.h"

namespace bd::test {

class TempDir {
public:
    TempDir() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "beatduel_data_XXXXXX").string();
        // mkdtemp writes the chosen name over the X's in place, so `path` can only be taken from
        // `pattern` afterwards.
        if (!mkdtemp(pattern.data())) ADD_FAILURE() << "mkdtemp failed";
        path = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        // A test may have made the folder read-only, which would keep its entries from being
        // deleted; passing `ec` keeps a file error from throwing out of the destructor.
        std::filesystem::permissions(path, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    void Write(const std::string& relative, const std::string& text) const {
        std::filesystem::create_directories((path / relative).parent_path());
        std::ofstream(path / relative, std::ios::binary) << text;
    }

    std::filesystem::path path;
};

// Resources come from a fresh temporary folder for the length of a test.
class TempResourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetConsoleLevel("off");
        saved = Resources::Roots();
        Resources::SetRoots({dir.path});
    }
    void TearDown() override { Resources::SetRoots(saved); }
    TempDir dir;
    std::vector<std::filesystem::path> saved;
};

}  // namespace bd::test
