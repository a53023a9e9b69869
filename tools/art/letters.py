"""The lettering as a face the game draws text in at run time: one picture per glyph, drawn in
white so that a text's colour tints it, and art/lettering.json with what lays them out.

A glyph picture holds the glyph's box (its strokes, as `font.lettering` draws them) with room
around it for the ink outline and the drop shadow; `left` and `top` say where the box's left
edge and cap line sit in the picture. A text's pen moves by (width + WEIGHT + SPACING) units a
glyph, a unit being a sixth of the cap height.
"""
import json

from svg import Svg
from font import GLYPHS, WEIGHT, SPACING, lettering

CAP = 60             # cap height of the glyph pictures, reference pixels
UNIT = CAP / 6.0
OUTLINE = max(3.0, 0.42 * UNIT)
SHADOW = 0.45 * UNIT + 2
LEFT = int(OUTLINE + 2)
TOP = int(WEIGHT * UNIT / 2 + OUTLINE + 2)


def picture_name(ch):
    return "letter-%02x" % ord(ch)


def size(ch):
    """The glyph picture's size in reference pixels."""
    box = (GLYPHS[ch][0] + WEIGHT) * UNIT
    width = int(LEFT + box + OUTLINE + SHADOW + 3)
    # room below the baseline for the comma's tail and the shadow
    height = int(TOP + CAP + 1.2 * UNIT + WEIGHT * UNIT / 2 + OUTLINE + SHADOW + 3)
    return width, height


def pictures():
    out = []
    for ch in sorted(GLYPHS):
        if ch == " ":
            continue
        box = (GLYPHS[ch][0] + WEIGHT) * UNIT
        width, height = size(ch)
        s = Svg(width, height)
        lettering(s, ch, LEFT + box / 2, TOP, CAP, "#ffffff", "#d9d2ea")
        out.append((picture_name(ch), "letters", s))
    return out


def metrics():
    glyphs = []
    for ch in sorted(GLYPHS):
        w, h = size(ch) if ch != " " else (0, 0)
        glyphs.append({"char": ch, "picture": picture_name(ch) if ch != " " else "",
                       "width": GLYPHS[ch][0], "pictureWidth": w, "pictureHeight": h})
    head = {"capHeight": CAP, "weight": WEIGHT, "spacing": SPACING, "left": LEFT, "top": TOP,
            "outline": round(OUTLINE, 3), "shadow": round(SHADOW, 3)}
    rows = ",\n  ".join(json.dumps(g) for g in glyphs)
    text = json.dumps(head)[:-1] + ',\n "glyphs": [\n  ' + rows + "\n ]\n}\n"
    return text
