#pragma once
// The game's lettering as a face for text widgets (Text::lettering): the chunky stroke letters of
// the art, one picture per glyph ("letter-41" for "A"), laid out from "art/lettering.json". Only
// capitals, digits and a few marks exist; lower case is drawn in capitals and a character
// without a glyph is drawn as a space (logged once).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math.h"

namespace bd {

class Lettering {
public:
    struct Glyph {
        std::string picture;      // empty for the space
        float width = 0;          // the glyph's own width, in units (a sixth of the cap height)
        float pictureWidth = 0;   // the picture's size at `capHeight`, reference pixels
        float pictureHeight = 0;
    };
    // One glyph placed by Layout: its picture's rectangle (y down from the text's cap line).
    struct Placed {
        const Glyph* glyph;
        Rect rect;
    };

    // The face read from the resources once (null when the file is missing or broken: logged).
    static const Lettering* Get();
    // Reads the face from the text of art/lettering.json (null and `problems` on a problem).
    static std::unique_ptr<Lettering> Parse(const std::string& text, std::vector<std::string>* problems);

    // Width of one line of text, from the left edge of its first stroke's box to the right of its
    // last, at a cap height (pixels of any kind).
    float Width(std::string_view line, float capHeight) const;
    // The glyphs of one line with the pen starting at x = 0 and the cap line at y = 0.
    std::vector<Placed> Layout(std::string_view line, float capHeight) const;
    // How much of a line box the glyphs take: the outline and shadow reach past the strokes.
    float LineHeight(float capHeight) const { return capHeight * 1.55f; }
    // The cap height a text of this font size is drawn at (a body face's letters are about this
    // high at the same size, so changing a widget's face keeps its size).
    static float CapHeightFor(float fontSize) { return fontSize * 0.72f; }

    // How far the ink outline reaches past the strokes at a cap height.
    float Outline(float capHeight) const { return outline_ * capHeight / capHeight_; }
    // The part of a placed glyph's picture that its ink covers (strokes, outline and shadow).
    Rect Inked(const Placed& p, float capHeight) const;

    const Glyph* Find(char c) const;

private:
    float capHeight_ = 60, weight_ = 1.45f, spacing_ = 0.9f, left_ = 0, top_ = 0, outline_ = 0, shadow_ = 0;
    Glyph glyphs_[128];
    bool known_[128] = {};
};

}  // namespace bd
