#pragma once
// Text widgets drawn with SDL_ttf in DejaVu Sans: the rich-text subset, word wrap inside the
// widget's rectangle, alignment, an optional outline. A laid-out text becomes one texture that
// is kept while the text, its style and the scale stay the same, so unchanged text is not
// rendered again every frame; a fade of the text's alpha reuses the texture too.
#include <SDL.h>

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>

#include "platform/math.h"
#include "platform/widgets.h"

typedef struct _TTF_Font TTF_Font;

namespace bd {

class TextRenderer {
public:
    static constexpr const char* kFontDir = "/usr/share/fonts/truetype/dejavu";

    // Opens DejaVu Sans from `fontDir`: DejaVuSans.ttf and DejaVuSans-Bold.ttf are needed (a
    // missing one is logged as an error naming the path, and text is then not drawn); the
    // oblique faces are used for <i> when present, else the upright face is slanted.
    explicit TextRenderer(SDL_Renderer* renderer, std::string fontDir = kFontDir);
    ~TextRenderer();
    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;

    bool Ok() const { return error_.empty(); }
    const std::string& Error() const { return error_; }

    // Draws `text` inside `box` (drawable pixels, top-left corner, y down); `scale` is drawable
    // pixels per reference pixel. Returns the rectangle the text's pixels took (empty: nothing).
    Rect Draw(const Text& text, const Rect& box, float scale);

    // Once a frame, after drawing: drops textures that have not been drawn for a while.
    void EndFrame();

    std::uint64_t Renders() const { return renders_; }  // texts laid out and rendered so far
    size_t Cached() const { return cache_.size(); }

private:
    struct Entry {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
        std::uint64_t lastUsed = 0;
    };
    enum Face { kRegular, kBold, kItalic, kBoldItalic };

    TTF_Font* FontFor(bool bold, bool italic, int px, int outline);
    Entry Render(const Text& text, int wrapWidth, float scale);

    SDL_Renderer* renderer_;
    std::string dir_;
    std::string error_;
    std::string files_[4];
    bool faceFound_[4] = {};
    std::map<std::tuple<int, int, int>, TTF_Font*> fonts_;  // (face, px, outline)
    std::unordered_map<std::string, Entry> cache_;
    std::uint64_t frame_ = 0;
    std::uint64_t renders_ = 0;
};

}  // namespace bd
