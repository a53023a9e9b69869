#pragma once
// The rich-text subset split into runs of one style: <b>, <i>, <color=#rrggbb> (or #rrggbbaa)
// and <size=N>, each closed by its </...>. The tags are the ones PlainText strips, so what is
// drawn is exactly what the game reads; a tag with a value that cannot be read still opens a
// span (so its closing tag matches) but changes nothing.
#include <string>
#include <vector>

#include "platform/math.h"

namespace bd {

struct TextRun {
    std::string text;
    bool bold = false;
    bool italic = false;
    bool hasColor = false;  // else the text's own colour
    Color color;
    int size = 0;           // reference pixels; 0: the text's own size
    bool operator==(const TextRun&) const = default;
};

// Runs in reading order; adjacent runs always differ in style. Without `rich` the whole text is
// one run, tags and all.
std::vector<TextRun> ParseRichText(const std::string& text, bool rich = true);

}  // namespace bd
