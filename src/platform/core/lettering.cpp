/*
 * Turns the lettering file into a glyph table and lays lines of text out with it. Get reads the
 * file once and gives its text to Parse, which maps the JSON onto the two row structs, checks it
 * and fills a table indexed by character code. Layout, Width and Inked scale that table to the cap
 * height asked for. Width and Layout must advance the pen by the same sum, or text would be
 * measured differently from how it is drawn.
 */
#include "platform/lettering.h"

#include <cctype>
#include <mutex>
#include <set>

#include "platform/json_mapper.h"
#include "platform/log.h"
#include "platform/resources.h"

namespace bd {
namespace {

struct GlyphRow {
    std::string ch;
    std::string picture;
    float width = 0;
    float pictureWidth = 0;
    float pictureHeight = 0;
};

struct LetteringFile {
    float capHeight = 0;
    float weight = 0;
    float spacing = 0;
    float left = 0;
    float top = 0;
    float outline = 0;
    float shadow = 0;
    std::vector<GlyphRow> glyphs;
};

constexpr std::string_view kPath = "art/lettering.json";

}  // namespace
}  // namespace bd

// These specialisations stand before Parse because an explicit specialisation must be declared
// before the first use that would instantiate it.
template <>
struct bd::json::Fields<bd::GlyphRow> {
    static constexpr auto list = std::tuple{
        json::Required("char", &bd::GlyphRow::ch),
        json::Required("picture", &bd::GlyphRow::picture),
        json::Required("width", &bd::GlyphRow::width),
        json::Required("pictureWidth", &bd::GlyphRow::pictureWidth),
        json::Required("pictureHeight", &bd::GlyphRow::pictureHeight),
    };
};

template <>
struct bd::json::Fields<bd::LetteringFile> {
    static constexpr auto list = std::tuple{
        json::Required("capHeight", &bd::LetteringFile::capHeight),
        json::Required("weight", &bd::LetteringFile::weight),
        json::Required("spacing", &bd::LetteringFile::spacing),
        json::Required("left", &bd::LetteringFile::left),
        json::Required("top", &bd::LetteringFile::top),
        json::Required("outline", &bd::LetteringFile::outline),
        json::Required("shadow", &bd::LetteringFile::shadow),
        json::Required("glyphs", &bd::LetteringFile::glyphs),
    };
};

namespace bd {

std::unique_ptr<Lettering> Lettering::Parse(const std::string& text, std::vector<std::string>* problems) {
    json::Parser parser;
    json::Context cx{std::string(kPath)};
    LetteringFile file;
    std::string padded = text;
    // Works on a copy, since the padding is added to the string itself and the caller's text is
    // const.
    json::ReservePadding(padded);
    json::Map(parser, padded, file, cx);
    // Layout, Inked and Outline divide by this height, so zero must not get through.
    if (cx.Ok() && file.capHeight <= 0) cx.ProblemAt("capHeight", "must be greater than 0");
    auto face = std::make_unique<Lettering>();
    if (cx.Ok()) {
        cx.PushKey("glyphs");
        for (size_t i = 0; i < file.glyphs.size(); ++i) {
            const GlyphRow& row = file.glyphs[i];
            cx.PushIndex(i);
            // Anything but a single byte becomes 0 and is refused below: an empty string, "AB", or
            // a letter that UTF-8 writes in two bytes. "A" gives 65.
            const auto c = row.ch.size() == 1 ? static_cast<unsigned char>(row.ch[0]) : 0u;
            if (c == 0 || c >= 128) cx.ProblemAt("char", "one ASCII character expected");
            else {
                // A later row for the same character replaces the earlier one. Find looks letters
                // up by their capital, so letter rows have to name capitals.
                face->glyphs_[c] = {row.picture, row.width, row.pictureWidth, row.pictureHeight};
                face->known_[c] = true;
            }
            cx.Pop();
        }
        cx.Pop();
    }
    if (!cx.Ok()) {
        if (problems) *problems = cx.Problems();
        return nullptr;
    }
    face->capHeight_ = file.capHeight;
    face->weight_ = file.weight;
    face->spacing_ = file.spacing;
    face->left_ = file.left;
    face->top_ = file.top;
    face->outline_ = file.outline;
    face->shadow_ = file.shadow;
    return face;
}

const Lettering* Lettering::Get() {
    // Read once; a file not found is looked for again at the next call (the resource roots may
    // change), but said only once.
    static std::mutex lock;
    static std::unique_ptr<Lettering> face;
    static bool read = false, told = false;
    std::lock_guard guard(lock);
    if (read) return face.get();
    std::vector<std::string> problems;
    auto path = Resources::Find(kPath);
    std::optional<std::string> text;
    if (path) text = Resources::ReadFile(*path);
    if (!text) {
        if (!told) Log::Error(std::string(kPath) + ": not found among the resource roots; lettering is drawn in the text face");
        told = true;
        return nullptr;
    }
    // Set before parsing: a file that is found but broken stays null for good, and its problems
    // are logged once instead of at each call.
    read = true;
    face = Parse(*text, &problems);
    for (const std::string& p : problems) Log::Error(p);
    return face.get();
}

const Lettering::Glyph* Lettering::Find(char c) const {
    auto u = static_cast<unsigned char>(c);
    // Keeps the index inside the 128-entry tables. The unsigned value also matters to toupper,
    // which is undefined for negative arguments other than EOF.
    if (u >= 128) return nullptr;
    u = static_cast<unsigned char>(std::toupper(u));
    return known_[u] ? &glyphs_[u] : nullptr;
}

namespace {
// Characters without a glyph, logged once each.
void Missing(char c) {
    static std::mutex lock;
    static std::set<char> told;
    std::lock_guard guard(lock);
    if (told.insert(c).second) Log::Warn(std::string("lettering: no glyph for '") + c + "'; drawn as a space");
}
}  // namespace

std::vector<Lettering::Placed> Lettering::Layout(std::string_view line, float capHeight) const {
    std::vector<Placed> out;
    // Two scales are at work: stroke widths count in sixths of the cap height, while picture sizes
    // and offsets are pixels at the file's own cap height.
    const float unit = capHeight / 6;
    const float k = capHeight / capHeight_;
    const Glyph* space = Find(' ');
    float pen = 0;
    for (char c : line) {
        const Glyph* g = Find(c);
        if (!g) {
            Missing(c);
            g = space;
        }
        // With no space glyph to fall back on, the character takes no room at all.
        if (!g) continue;
        // A glyph without a picture only moves the pen. For the others the rectangle starts left
        // of and above the pen by the file's offsets.
        if (!g->picture.empty())
            out.push_back({g, Rect{pen - left_ * k, -top_ * k, g->pictureWidth * k, g->pictureHeight * k}});
        // At cap height 60 a unit is 10, so a glyph 3 units wide with weight 1.45 and spacing 0.9
        // advances the pen by 53.5.
        pen += (g->width + weight_ + spacing_) * unit;
    }
    return out;
}

// Needs the cap height that was given to Layout, as it undoes that offset to find the pen again.
// The outline widens the box on all four sides, the shadow only to the right and downwards.
Rect Lettering::Inked(const Placed& p, float capHeight) const {
    const float k = capHeight / capHeight_;
    const float unit = capHeight / 6;
    const float half = weight_ * unit / 2;
    const float x = p.rect.x + left_ * k;  // the pen
    return Rect{x - outline_ * k, -half - outline_ * k, (p.glyph->width + weight_) * unit + (2 * outline_ + shadow_) * k,
                capHeight + 2 * half + (2 * outline_ + shadow_) * k};
}

float Lettering::Width(std::string_view line, float capHeight) const {
    if (line.empty()) return 0;
    const float unit = capHeight / 6;
    const Glyph* space = Find(' ');
    float total = 0;
    for (char c : line) {
        const Glyph* g = Find(c);
        if (!g) g = space;
        if (g) total += g->width + weight_ + spacing_;
    }
    // The gap after the last glyph is not part of the line: two glyphs of 3 units, weight 1.45 and
    // spacing 0.9 at cap height 60 measure (10.7 - 0.9) * 10 = 98.
    return (total - spacing_) * unit;
}

}  // namespace bd
