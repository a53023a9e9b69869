/*
 * Checks that parsing tagged text gives the expected styled runs, and that their joined text
 * equals what the plain-text reader returns for the same input. Two helpers build the expected
 * runs, and a table pairs inputs with results. A last test turns tag parsing off.
 */
#include <gtest/gtest.h>

#include "platform/sdl/rich_text.h"
#include "platform/widgets.h"

namespace bd {
namespace {

// Size 0 stands for no size given: a size tag of 50 yields 50, while one with the unreadable value
// "big" yields 0.
TextRun Plain(std::string text, bool bold = false, bool italic = false, int size = 0) {
    TextRun r;
    r.text = std::move(text);
    r.bold = bold;
    r.italic = italic;
    r.size = size;
    return r;
}

// hasColor marks the colour as set by a tag; Plain leaves both fields at TextRun's own defaults.
TextRun Colored(std::string text, Color c, bool bold = false) {
    TextRun r = Plain(std::move(text), bold);
    r.hasColor = true;
    r.color = c;
    return r;
}

TEST(RichText, SplitsIntoStyledRunsThatReadAsThePlainText) {
    struct Case {
        const char* rich;
        std::vector<TextRun> runs;
    };
    // In an eight-digit colour the last two digits are alpha: 80 in hex is 128, hence 128 / 255. A
    // closed inner colour returns to the outer one.
    const Case cases[] = {
        {"plain", {Plain("plain")}},
        {"a <b>bold</b> word", {Plain("a "), Plain("bold", true), Plain(" word")}},
        {"<b><i>both</i></b>", {Plain("both", true, true)}},
        {"<color=#ff0000>red</color>", {Colored("red", Color::Hex(0xff0000))}},
        {"<color=#00ff0080>half</color>", {Colored("half", Color{0, 1, 0, 128 / 255.0f})}},
        {"<size=50>big</size> small", {Plain("big", false, false, 50), Plain(" small")}},
        {"<color=#ff0000>r<color=#0000ff>b</color>r</color>",
         {Colored("r", Color::Hex(0xff0000)), Colored("b", Color::Hex(0x0000ff)), Colored("r", Color::Hex(0xff0000))}},
        {"<b>a</b><b>b</b>", {Plain("ab", true)}},  // same style: one run
        // Unreadable values keep the style, and their closing tag still matches.
        {"<color=red>x</color>y", {Plain("xy")}},
        {"<size=big>x</size>", {Plain("x")}},
        // Stray closers change nothing; unknown tags and a lone '<' are text.
        {"</b>a</i>", {Plain("a")}},
        {"<u>u</u> 1 < 2", {Plain("<u>u</u> 1 < 2")}},
        {"", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rich);
        const auto runs = ParseRichText(c.rich);
        EXPECT_EQ(runs, c.runs);
        std::string read;
        for (const auto& r : runs) read += r.text;
        EXPECT_EQ(read, PlainText(c.rich));
    }
}

TEST(RichText, WithoutRichTextTheTagsAreShown) {
    EXPECT_EQ(ParseRichText("<b>x</b>", false), std::vector<TextRun>{Plain("<b>x</b>")});
}

}  // namespace
}  // namespace bd
