// The content checks that run in the build: a chart that no longer matches its description, a
// stray chart and broken week records are all reported.
#include <gtest/gtest.h>

#include <algorithm>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "content.h"
#include "content_check.h"
#include "content_files.h"

namespace bd::songgen {
namespace {

namespace fs = std::filesystem;

// A scratch copy of the authored assets (week records, descriptions, charts).
class ContentCopy : public ::testing::Test {
protected:
    // The process id and test name keep the copies of tests running side by side apart. Clearing
    // the directory first also makes a second call start afresh, which
    // BrokenWeekRecordsAreReported relies on. Audio is not copied; the checks get it from
    // AudioDir().
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("songgen-content-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        for (const char* sub : {"Weeks", "songs", "charts"}) {
            fs::copy(content_test::AssetDir() / sub, dir_ / sub, fs::copy_options::recursive);
        }
    }
    void TearDown() override { fs::remove_all(dir_); }

    // A file that cannot be opened reads as empty text, without an error; in Replace that shows up
    // as text not found.
    std::string Read(const fs::path& rel) {
        std::ifstream in(dir_ / rel);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // The stream is a temporary, so the file is closed, and its text written out, by the end of
    // this statement and before a check reads it.
    void Write(const fs::path& rel, const std::string& text) { std::ofstream(dir_ / rel, std::ios::trunc) << text; }
    // Changes the first match only. The ASSERT leaves Replace but not the test that called it, so
    // after a failed match the test goes on with an unchanged file.
    void Replace(const fs::path& rel, const std::string& from, const std::string& to) {
        std::string text = Read(rel);
        const size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        Write(rel, text.replace(at, from.size(), to));
    }
    static bool Has(const std::vector<std::string>& problems, const std::string& part) {
        return std::any_of(problems.begin(), problems.end(), [&](const std::string& p) { return p.find(part) != std::string::npos; });
    }
    // Empty when there are no problems, so comparing it with "" prints the whole list when a check
    // fails.
    static std::string All(const std::vector<std::string>& problems) {
        std::string s;
        for (const auto& p : problems) s += p + "\n";
        return s;
    }

    fs::path dir_;
};

TEST_F(ContentCopy, TheShippedContentPassesBothChecks) {
    EXPECT_EQ(All(SyncCharts((dir_ / "songs").string(), dir_.string(), false)), "");
    EXPECT_EQ(All(CheckContent(dir_.string(), content_test::AudioDir().string())), "");
}

TEST_F(ContentCopy, ChartChecksFindEditedMissingAndStrayCharts) {
    Replace("charts/rusher/rusher-hard.json", "\"speed\": 2", "\"speed\": 3");
    fs::remove(dir_ / "charts/no-time/no-time-easy.json");
    Write("charts/rusher/rusher-extra.json", "{}");
    const auto problems = SyncCharts((dir_ / "songs").string(), dir_.string(), false);
    EXPECT_TRUE(Has(problems, "rusher-hard.json: differs from what rusher.song makes")) << All(problems);
    EXPECT_TRUE(Has(problems, "no-time-easy.json: missing (made from no-time.song)")) << All(problems);
    EXPECT_TRUE(Has(problems, "rusher-extra.json: no song description makes this chart")) << All(problems);
    EXPECT_EQ(problems.size(), 3u) << All(problems);

    // Writing puts back exactly the generator's text.
    int written = 0;
    // The stray chart is reported again but neither removed nor counted: the two written are the
    // edited and the missing one. It has to be deleted by hand before the check comes out empty.
    EXPECT_TRUE(Has(SyncCharts((dir_ / "songs").string(), dir_.string(), true, &written), "rusher-extra.json"));
    EXPECT_EQ(written, 2);
    fs::remove(dir_ / "charts/rusher/rusher-extra.json");
    EXPECT_EQ(All(SyncCharts((dir_ / "songs").string(), dir_.string(), false)), "");
}

TEST_F(ContentCopy, BrokenWeekRecordsAreReported) {
    // The from text must match the record to the letter, line breaks and spaces included, so
    // laying out a week record differently makes Replace fail.
    struct Case {
        const char* file;
        const char* from;
        const char* to;
        const char* problem;
    } cases[] = {
        {"Weeks/week3.json", "\"weekID\": 3", "\"weekID\": 4", "Weeks/week3: weekID is 4, not 3"},
        {"Weeks/week1.json", "charts/tin-cup-rally/tin-cup-rally-hard.json", "charts/tin-cup-rally/tin-cup-rally-normal.json",
         "the hard chart of \"tin-cup-rally\" should be \"charts/tin-cup-rally/tin-cup-rally-hard.json\""},
        {"Weeks/week4.json", "\"opponent-captain\"", "\"opponent-pirate\"", "icon \"icon-captain\" does not match \"opponent-pirate\""},
        {"Weeks/week4.json", "\"opponent-captain\"", "\"opponent-pirate\"", "song \"captains-gale\" is sung by \"captain\", the week shows \"pirate\""},
        {"Weeks/week8.json", "\"switchIDs\": [\n    2\n  ]", "\"switchIDs\": [\n    4\n  ]", "switch position 4 is not a later song of the week"},
        {"Weeks/week0.json", "\"songs\": [\n    \"tutorial\"", "\"songs\": [\n    \"rusher\"", "the first song must be \"tutorial\""},
        {"Weeks/week2.json", "\"player1\": \"player\"", "\"player1\": 7", "Weeks/week2: player1: expected a text"},
    };
    for (const Case& c : cases) {
        // A new copy for each row, so that one row's damage is not reported in the next.
        SetUp();
        Replace(c.file, c.from, c.to);
        const auto problems = CheckContent(dir_.string(), content_test::AudioDir().string());
        // One edit may raise several problems, as the two opponent-pirate rows show, so the wanted
        // one need only be among them.
        EXPECT_TRUE(Has(problems, c.problem)) << "wanted: " << c.problem << "\ngot:\n" << All(problems);
    }
}

TEST_F(ContentCopy, ANoteTooCloseToTheEndOfItsInstrumentalIsReported) {
    // Move the last note of a chart to 500 ms before the rendered instrumental ends.
    const fs::path chart = "charts/tutorial/tutorial-hard.json";
    // Tied to the chart's own last note at 51600 ms; a chart made anew with another ending needs
    // another text here. 61500 + 500 puts the end of the instrumental at 62000 ms.
    Replace(chart, "[51600, ", "[61500, ");
    const auto problems = CheckContent(dir_.string(), content_test::AudioDir().string());
    EXPECT_TRUE(Has(problems, "charts/tutorial/tutorial-hard.json: the last note ends at")) << All(problems);
}

}  // namespace
}  // namespace bd::songgen
