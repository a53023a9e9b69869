/*
 * Splits tagged text in one pass: plain characters gather in `pending`, and a known tag first
 * flushes them as a run in the style in force, then changes that style. Bold and italic are
 * nesting counters, colours and sizes are stacks, so closing a span brings back the one around it.
 * What is not a known tag stays in the text as written.
 */
#include "platform/sdl/rich_text.h"

#include <charconv>
#include <string_view>

namespace bd {

namespace {

struct Style {
    bool hasColor = false;
    Color color;
    int size = 0;
};

// Takes #rrggbb or #rrggbbaa, with or without double quotes, and leaves `out` alone on failure.
// #ff800080 gives red 1, green 128/255, blue 0 and alpha 128/255.
bool ParseHexColor(std::string_view v, Color& out) {
    if (!v.empty() && v.front() == '"' && v.back() == '"' && v.size() >= 2) v = v.substr(1, v.size() - 2);
    if (v.empty() || v[0] != '#' || (v.size() != 7 && v.size() != 9)) return false;
    unsigned value = 0;
    auto [end, ec] = std::from_chars(v.data() + 1, v.data() + v.size(), value, 16);
    // Parsing must reach the end of the value, or "#12345g" would pass as the five digits before
    // the g.
    if (ec != std::errc() || end != v.data() + v.size()) return false;
    if (v.size() == 7) out = Color::Hex(value);
    else out = Color{((value >> 24) & 0xff) / 255.0f, ((value >> 16) & 0xff) / 255.0f, ((value >> 8) & 0xff) / 255.0f, (value & 0xff) / 255.0f};
    return true;
}

// Only a whole positive number counts: "24px", "0" and "-3" are refused and `out` keeps its value.
bool ParseSize(std::string_view v, int& out) {
    int n = 0;
    auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
    if (ec != std::errc() || end != v.data() + v.size() || n <= 0) return false;
    out = n;
    return true;
}

}  // namespace

std::vector<TextRun> ParseRichText(const std::string& text, bool rich) {
    std::vector<TextRun> runs;
    if (!rich) {
        if (!text.empty()) {
            TextRun r;
            r.text = text;
            runs.push_back(std::move(r));
        }
        return runs;
    }
    int bold = 0, italic = 0;
    std::vector<Style> colors, sizes;
    std::string pending;
    // The innermost colour and size win. A colour entry can lack a colour when its value was
    // unreadable and nothing surrounded it; the run then uses the text's own.
    auto current = [&] {
        TextRun r;
        r.bold = bold > 0;
        r.italic = italic > 0;
        if (!colors.empty() && colors.back().hasColor) {
            r.hasColor = true;
            r.color = colors.back().color;
        }
        if (!sizes.empty()) r.size = sizes.back().size;
        return r;
    };
    auto flush = [&] {
        if (pending.empty()) return;
        TextRun r = current();
        r.text = std::move(pending);
        // A moved-from string has an unspecified value, so it is emptied explicitly.
        pending.clear();
        if (!runs.empty()) {
            TextRun& last = runs.back();
            // Joins runs whose tags made no difference: "a<b></b>c" flushes "a" and "c" in the
            // same style and yields the single run "ac".
            if (last.bold == r.bold && last.italic == r.italic && last.hasColor == r.hasColor &&
                (!r.hasColor || last.color == r.color) && last.size == r.size) {
                last.text += r.text;
                return;
            }
        }
        runs.push_back(std::move(r));
    };
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '<') {
            const size_t close = text.find('>', i);
            if (close != std::string::npos) {
                std::string_view tag(text.data() + i + 1, close - i - 1);
                const bool closing = !tag.empty() && tag[0] == '/';
                if (closing) tag.remove_prefix(1);
                const bool known = tag == "b" || tag == "i" || tag.starts_with("color") || tag.starts_with("size");
                if (known) {
                    flush();
                    // The counters stop at zero, so a stray closing tag cannot cancel a later
                    // opening one.
                    if (tag == "b") bold = closing ? std::max(0, bold - 1) : bold + 1;
                    else if (tag == "i") italic = closing ? std::max(0, italic - 1) : italic + 1;
                    else {
                        const bool isColor = tag.starts_with("color");
                        auto& stack = isColor ? colors : sizes;
                        if (closing) {
                            if (!stack.empty()) stack.pop_back();
                        } else {
                            // Unreadable values keep the style around them.
                            Style s = stack.empty() ? Style{} : stack.back();
                            const size_t eq = tag.find('=');
                            std::string_view value = eq == std::string_view::npos ? std::string_view{} : tag.substr(eq + 1);
                            if (isColor) {
                                Color c;
                                if (ParseHexColor(value, c)) {
                                    s.hasColor = true;
                                    s.color = c;
                                }
                            } else {
                                int n = 0;
                                if (ParseSize(value, n)) s.size = n;
                            }
                            stack.push_back(s);
                        }
                    }
                    // The loop's own increment then steps past the '>'.
                    i = close;
                    continue;
                }
            }
        }
        // Only the '<' of an unknown tag is taken as text, and scanning goes on right behind it,
        // so in "<x<b>" the inner <b> still works.
        pending += text[i];
    }
    flush();
    return runs;
}

}  // namespace bd
