/*
 * Turns a styled text into one texture and draws that texture aligned inside a box. Draw builds a
 * key from the text and its style, and on a cache miss Render splits the runs into measured
 * pieces, wraps them into lines and paints them onto a surface that becomes the texture. Fonts
 * come from FontFor, which keeps opened faces by size, slant and outline. Draw stamps the entries
 * it uses with the frame counter that EndFrame advances, so EndFrame has to run once a frame for
 * old textures to be dropped. A constructor error leaves Ok() false, and Draw then returns at
 * once.
 */
#include "platform/sdl/text_renderer.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

#include "platform/log.h"
#include "platform/sdl/rich_text.h"

namespace bd {

namespace {

constexpr std::uint64_t kKeepFrames = 120;  // a texture not drawn for this long is dropped
constexpr size_t kMaxFonts = 48;

// Clamps before scaling, so an out-of-range colour cannot wrap around; 0.5 gives 127.5, which
// rounds to 128.
Uint8 Byte(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); }

struct Piece {
    std::string text;
    TTF_Font* font = nullptr;
    TTF_Font* outlineFont = nullptr;
    SDL_Color color{};
    int w = 0;
    bool space = false, newline = false;
};

struct Line {
    std::vector<Piece> pieces;
    int w = 0, ascent = 0, height = 0;
};

// Splits a run into words, runs of spaces and line breaks.
template <class F>
void Tokens(const std::string& s, F&& emit) {
    // A break is emitted alone, so two in a row leave an empty line between them. For example "a
    // b\n" gives "a", "  ", "b" and the break.
    size_t i = 0;
    while (i < s.size()) {
        if (s[i] == '\n') {
            emit(std::string("\n"), false, true);
            ++i;
            continue;
        }
        const bool space = s[i] == ' ' || s[i] == '\t';
        size_t j = i;
        while (j < s.size() && s[j] != '\n' && ((s[j] == ' ' || s[j] == '\t') == space)) ++j;
        emit(s.substr(i, j - i), space, false);
        i = j;
    }
}

}  // namespace

TextRenderer::TextRenderer(SDL_Renderer* renderer, std::string fontDir) : renderer_(renderer), dir_(std::move(fontDir)) {
    if (TTF_Init() != 0) {
        error_ = std::string("text: SDL_ttf cannot start: ") + TTF_GetError();
        Log::Error(error_);
        return;
    }
    const char* names[4] = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSans-Oblique.ttf", "DejaVuSans-BoldOblique.ttf"};
    for (int f = 0; f < 4; ++f) {
        files_[f] = (std::filesystem::path(dir_) / names[f]).string();
        // Opened only to learn whether the face exists; FontFor opens it again at the sizes really
        // needed.
        TTF_Font* probe = TTF_OpenFont(files_[f].c_str(), 16);
        faceFound_[f] = probe != nullptr;
        if (probe) TTF_CloseFont(probe);
        // The order of the names must match the Face enum: only the two upright faces, up to
        // kBold, count as errors, since FontFor can slant them in place of a missing oblique one.
        if (!probe && f <= kBold && error_.empty())
            error_ = "text: cannot open the font " + files_[f] + " (" + TTF_GetError() +
                     "); texts are not drawn (the font comes with fonts-dejavu-core)";
    }
    if (!error_.empty()) Log::Error(error_);
}

TextRenderer::~TextRenderer() {
    for (auto& [key, e] : cache_) SDL_DestroyTexture(e.texture);
    for (auto& [key, f] : fonts_) TTF_CloseFont(f);
    cache_.clear();
    fonts_.clear();
    if (TTF_WasInit()) TTF_Quit();
}

TTF_Font* TextRenderer::FontFor(bool bold, bool italic, int px, int outline) {
    int face = bold ? (italic ? kBoldItalic : kBold) : (italic ? kItalic : kRegular);
    bool slant = false;
    if (!faceFound_[face]) {  // no oblique face: slant the upright one
        face = bold ? kBold : kRegular;
        slant = italic;
    }
    // Style and outline are set on the font handle itself, so each combination needs a handle of
    // its own. The low bit of the first number tells a slanted upright face from a plain one: bold
    // (1) is 2, bold slanted is 3.
    const auto key = std::make_tuple(face * 2 + (slant ? 1 : 0), px, outline);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    if (fonts_.size() >= kMaxFonts) {  // many sizes (a window being resized): start afresh
        for (auto& [k, f] : fonts_) TTF_CloseFont(f);
        fonts_.clear();
    }
    TTF_Font* font = TTF_OpenFont(files_[face].c_str(), px);
    if (!font) {
        Log::Error("text: cannot open " + files_[face] + " at " + std::to_string(px) + " px: " + TTF_GetError());
        return nullptr;
    }
    if (slant) TTF_SetFontStyle(font, TTF_STYLE_ITALIC);
    if (outline > 0) TTF_SetFontOutline(font, outline);
    fonts_[key] = font;
    return font;
}

// Returns an entry without a texture when there is nothing to show or a step fails; Draw caches
// that too, so a text of spaces alone is not laid out again every frame.
TextRenderer::Entry TextRenderer::Render(const Text& text, int wrapWidth, float scale) {
    Entry out;
    const bool outlined = text.outline.a > 0;
    // At least one pixel, so that an outline survives small scales: 0.3 gives 0.6, rounded to 1,
    // and 1.5 gives 3.
    const int outlinePx = outlined ? std::max(1, static_cast<int>(std::lround(2 * scale))) : 0;
    // Opaque on purpose: Draw applies the text's alpha to the finished texture, and using it here
    // as well would count it twice.
    const SDL_Color base{Byte(text.color.r), Byte(text.color.g), Byte(text.color.b), 255};
    const SDL_Color outlineColor{Byte(text.outline.r), Byte(text.outline.g), Byte(text.outline.b), Byte(text.outline.a)};
    // A run without a size of its own (0) takes the text's: 24 at scale 1.5 becomes 36 px.
    auto pxOf = [&](int size) { return std::max(1, static_cast<int>(std::lround((size > 0 ? size : text.fontSize) * scale))); };

    TTF_Font* baseFont = FontFor(text.bold, false, pxOf(0), 0);
    if (!baseFont) return out;

    // Measure every word, space and break.
    std::vector<Piece> pieces;
    for (const TextRun& run : ParseRichText(text.text, text.richText)) {
        const int px = pxOf(run.size);
        TTF_Font* font = FontFor(text.bold || run.bold, run.italic, px, 0);
        if (!font) return out;
        TTF_Font* ofont = outlined ? FontFor(text.bold || run.bold, run.italic, px, outlinePx) : nullptr;
        SDL_Color color = run.hasColor ? SDL_Color{Byte(run.color.r), Byte(run.color.g), Byte(run.color.b), Byte(run.color.a)} : base;
        Tokens(run.text, [&](std::string s, bool space, bool newline) {
            Piece p;
            p.font = font;
            p.outlineFont = ofont;
            p.color = color;
            p.space = space;
            p.newline = newline;
            if (!newline) TTF_SizeUTF8(font, s.c_str(), &p.w, nullptr);
            p.text = std::move(s);
            pieces.push_back(std::move(p));
        });
    }

    // Greedy word wrap: a word that does not fit goes to the next line (a word wider than the
    // box stands alone and overflows rather than being cut).
    std::vector<Line> lines(1);
    // Spaces wait here until a word follows on the same line. Those before a wrap, a break or the
    // end are dropped, so they do not widen a line and shift its centred or right alignment; those
    // that open a paragraph are kept.
    std::vector<Piece> spaces;
    int spacesW = 0;
    for (size_t i = 0; i < pieces.size();) {
        if (pieces[i].newline) {
            lines.emplace_back();
            spaces.clear();
            spacesW = 0;
            ++i;
            continue;
        }
        if (pieces[i].space) {
            spacesW += pieces[i].w;
            spaces.push_back(std::move(pieces[i++]));
            continue;
        }
        // A word is all pieces up to the next space or break, even across runs, so a style change
        // in mid-word gives no place to wrap.
        size_t j = i;
        int wordW = 0;
        while (j < pieces.size() && !pieces[j].space && !pieces[j].newline) wordW += pieces[j++].w;
        Line* line = &lines.back();
        // With a width of 100, a line of 60 and a space of 5, a word of 35 still fits (100) and
        // one of 40 wraps (105). A width of 0 or less turns wrapping off.
        if (!line->pieces.empty() && wrapWidth > 0 && line->w + spacesW + wordW > wrapWidth) {
            lines.emplace_back();
            line = &lines.back();
        } else {
            for (auto& s : spaces) line->pieces.push_back(std::move(s));
            line->w += spacesW;
        }
        spaces.clear();
        spacesW = 0;
        for (; i < j; ++i) line->pieces.push_back(std::move(pieces[i]));
        line->w += wordW;
    }

    int blockW = 0, blockH = 0;
    for (Line& l : lines) {
        // An empty line has no pieces to measure, so it takes the base font's height and blank
        // lines keep their room.
        l.ascent = TTF_FontAscent(baseFont);
        l.height = TTF_FontLineSkip(baseFont);
        if (!l.pieces.empty()) {
            l.ascent = 0;
            l.height = 0;
            for (const Piece& p : l.pieces) {
                l.ascent = std::max(l.ascent, TTF_FontAscent(p.font));
                l.height = std::max(l.height, TTF_FontLineSkip(p.font));
            }
        }
        blockW = std::max(blockW, l.w);
        blockH += l.height;
    }
    if (blockW == 0 || blockH == 0) return out;

    // The margin on every side holds the outline of the outermost letters: a 100 x 20 block with a
    // 2 px outline needs 104 x 24.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, blockW + 2 * outlinePx, blockH + 2 * outlinePx, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return out;
    SDL_FillRect(surface, nullptr, 0);
    // Outlines first (copied onto the clear surface), then the letters blended over them.
    for (int pass = outlined ? 0 : 1; pass < 2; ++pass) {
        int y = outlinePx;
        for (const Line& l : lines) {
            int x = outlinePx;
            if (text.align == Text::Align::Center) x += (blockW - l.w) / 2;
            else if (text.align == Text::Align::Right) x += blockW - l.w;
            for (const Piece& p : l.pieces) {
                if (!p.space && !p.text.empty()) {
                    TTF_Font* f = pass == 0 ? p.outlineFont : p.font;
                    SDL_Surface* glyphs = f ? TTF_RenderUTF8_Blended(f, p.text.c_str(), pass == 0 ? outlineColor : p.color) : nullptr;
                    if (glyphs) {
                        // Outlined glyphs come out larger by the outline on each side, so they
                        // move back by that much to lie centred behind the letters. The ascent
                        // difference puts mixed sizes on one baseline: in a line of ascent 30, a
                        // piece of ascent 20 starts 10 lower.
                        const int shift = pass == 0 ? outlinePx : 0;
                        SDL_Rect at{x - shift, y + l.ascent - TTF_FontAscent(p.font) - shift, glyphs->w, glyphs->h};
                        // Blending onto the clear surface would darken the soft edges, as their
                        // colour would be multiplied by alpha here and again when the texture is
                        // drawn; copying keeps it whole.
                        SDL_SetSurfaceBlendMode(glyphs, pass == 0 || !outlined ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
                        SDL_BlitSurface(glyphs, nullptr, surface, &at);
                        SDL_FreeSurface(glyphs);
                    }
                }
                x += p.w;
            }
            y += l.height;
        }
    }
    out.texture = SDL_CreateTextureFromSurface(renderer_, surface);
    out.w = surface->w;
    out.h = surface->h;
    SDL_FreeSurface(surface);
    if (out.texture) SDL_SetTextureBlendMode(out.texture, SDL_BLENDMODE_BLEND);
    ++renders_;
    return out;
}

Rect TextRenderer::Draw(const Text& text, const Rect& box, float scale) {
    if (!Ok() || text.text.empty() || text.color.a <= 0 || scale <= 0) return {};
    const int wrapWidth = static_cast<int>(std::floor(box.w + 0.5f));
    // Everything baked into the texture belongs in this key, or a change to it would go on showing
    // the old picture. The text colour's alpha stays out because it is applied at drawing time,
    // while the outline's is rendered in.
    std::string key = text.text;
    key += '\x1f';
    key += std::to_string(text.fontSize) + ',' + std::to_string(static_cast<int>(text.align)) + ',' +
           std::to_string(text.bold) + std::to_string(text.richText) + ',' + std::to_string(wrapWidth) + ',' +
           std::to_string(std::lround(scale * 1000)) + ',' + std::to_string(Byte(text.color.r)) + '.' +
           std::to_string(Byte(text.color.g)) + '.' + std::to_string(Byte(text.color.b)) + ',' +
           std::to_string(Byte(text.outline.r)) + '.' + std::to_string(Byte(text.outline.g)) + '.' +
           std::to_string(Byte(text.outline.b)) + '.' + std::to_string(Byte(text.outline.a));
    auto it = cache_.find(key);
    if (it == cache_.end()) it = cache_.emplace(std::move(key), Render(text, wrapWidth, scale)).first;
    Entry& e = it->second;
    // Stamped before the texture check, so that entries without one also stay cached while they
    // are asked for.
    e.lastUsed = frame_;
    if (!e.texture) return {};
    // The entry's size includes the outline margin. A 120 px texture centred in a 200 px box
    // starts 40 px in; one wider than the box sticks out equally on both sides.
    float x = box.x;
    if (text.align == Text::Align::Center) x += (box.w - static_cast<float>(e.w)) / 2;
    else if (text.align == Text::Align::Right) x += box.w - static_cast<float>(e.w);
    const float y = box.y + (box.h - static_cast<float>(e.h)) / 2;
    // Whole pixels keep the glyphs as sharp as they were rendered.
    SDL_Rect dst{static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)), e.w, e.h};
    SDL_SetTextureAlphaMod(e.texture, Byte(text.color.a));
    SDL_RenderCopy(renderer_, e.texture, nullptr, &dst);
    return Rect{static_cast<float>(dst.x), static_cast<float>(dst.y), static_cast<float>(dst.w), static_cast<float>(dst.h)};
}

void TextRenderer::EndFrame() {
    ++frame_;
    for (auto it = cache_.begin(); it != cache_.end();) {
        // An entry last drawn in frame 10 survives until the counter reaches 131.
        if (frame_ - it->second.lastUsed > kKeepFrames) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            it = cache_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace bd
