// The dialogue lines: one file per story song of the dialogue weeks, one line of text per line
// shown, as many lines as the song's portrait table has entries, and text the box can show.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/resources.h"

namespace bd {
namespace {

struct Song {
    int week;
    int song;
    size_t lines;   // entries of the song's portrait table
};

const Song kSongs[] = {
    {6, 0, 16}, {6, 1, 11}, {6, 2, 9}, {6, 3, 9},
    {7, 0, 15}, {7, 1, 15}, {7, 2, 10},
    {8, 0, 7},  {8, 1, 6},  {8, 2, 5}, {8, 3, 10},
};

// The longest line that fits the dialogue box in two rows of the box's text size.
constexpr size_t kLongestLine = 90;

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

TEST(DialogueLines, EverySongHasOneLinePerPortraitEntryThatTheBoxCanShow) {
    for (const Song& s : kSongs) {
        const std::string path =
            "dialogue/week" + std::to_string(s.week) + "/song" + std::to_string(s.song);
        SCOPED_TRACE(path);
        auto text = Resources::LoadText(path);
        ASSERT_TRUE(text) << "no such resource";
        ASSERT_FALSE(text->empty());
        EXPECT_EQ(text->back(), '\n') << "the last line ends with a line break";
        const auto lines = SplitLines(*text);
        EXPECT_EQ(lines.size(), s.lines);
        for (size_t i = 0; i < lines.size(); ++i) {
            const std::string& line = lines[i];
            SCOPED_TRACE("line " + std::to_string(i) + ": " + line);
            EXPECT_FALSE(line.empty());
            EXPECT_LE(line.size(), kLongestLine);
            if (line.empty()) continue;
            EXPECT_NE(line.front(), ' ');
            EXPECT_NE(line.back(), ' ');
            // The box types one character a frame, a sound each: plain printable ASCII keeps one
            // byte one letter (no carriage returns, tabs or multi-byte characters).
            for (char c : line) EXPECT_TRUE(c >= 0x20 && c <= 0x7e) << "byte " << int(static_cast<unsigned char>(c));
        }
    }
}

}  // namespace
}  // namespace bd
