"""Chunky stroke lettering, since the rasterizer draws no text.

Each glyph is a few polylines on a grid 6 units high (y down, 0 at the cap line, 6 on the
baseline). Letters are drawn as thick round strokes: a shadow, an ink outline, the colour, and a
thin light stripe near the top for shine.
"""
import math

from svg import INK, num, lighter, darker

O = [(1, 0), (3, 0), (4, 1), (4, 5), (3, 6), (1, 6), (0, 5), (0, 1), (1, 0)]
P = [(0, 6), (0, 0), (3, 0), (4, 1), (4, 2), (3, 3), (0, 3)]

# glyph: (width, [polylines], [dots])
GLYPHS = {
    "A": (4, [[(0, 6), (0, 2), (1, 0), (3, 0), (4, 2), (4, 6)], [(0, 3.6), (4, 3.6)]], []),
    "B": (4, [[(0, 6), (0, 0), (3, 0), (4, 1), (4, 2), (3, 3), (0, 3)],
              [(3, 3), (4, 4), (4, 5), (3, 6), (0, 6)]], []),
    "C": (4, [[(4, 1), (3, 0), (1, 0), (0, 1), (0, 5), (1, 6), (3, 6), (4, 5)]], []),
    "D": (4, [[(0, 0), (0, 6), (2.5, 6), (4, 4.5), (4, 1.5), (2.5, 0), (0, 0)]], []),
    "E": (3.6, [[(3.6, 0), (0, 0), (0, 6), (3.6, 6)], [(0, 3), (3, 3)]], []),
    "F": (3.6, [[(3.6, 0), (0, 0), (0, 6)], [(0, 3), (3, 3)]], []),
    "G": (4, [[(4, 1), (3, 0), (1, 0), (0, 1), (0, 5), (1, 6), (3, 6), (4, 5), (4, 3.5), (2.4, 3.5)]], []),
    "H": (4, [[(0, 0), (0, 6)], [(4, 0), (4, 6)], [(0, 3), (4, 3)]], []),
    "I": (0, [[(0, 0), (0, 6)]], []),
    "J": (4, [[(4, 0), (4, 5), (3, 6), (1, 6), (0, 5)]], []),
    "K": (4, [[(0, 0), (0, 6)], [(4, 0), (0, 3.6)], [(1.4, 2.5), (4, 6)]], []),
    "L": (3.6, [[(0, 0), (0, 6), (3.6, 6)]], []),
    "M": (5, [[(0, 6), (0, 0), (2.5, 3.4), (5, 0), (5, 6)]], []),
    "N": (4, [[(0, 6), (0, 0), (4, 6), (4, 0)]], []),
    "O": (4, [O], []),
    "P": (4, [P], []),
    "Q": (4, [O, [(2.6, 4.4), (4.3, 6.3)]], []),
    "R": (4, [P, [(2.2, 3), (4, 6)]], []),
    "S": (4, [[(4, 1), (3, 0), (1, 0), (0, 1), (0, 2), (1, 3), (3, 3), (4, 4), (4, 5), (3, 6), (1, 6), (0, 5)]], []),
    "T": (4, [[(0, 0), (4, 0)], [(2, 0), (2, 6)]], []),
    "U": (4, [[(0, 0), (0, 5), (1, 6), (3, 6), (4, 5), (4, 0)]], []),
    "V": (4, [[(0, 0), (2, 6), (4, 0)]], []),
    "W": (5, [[(0, 0), (1.2, 6), (2.5, 2.6), (3.8, 6), (5, 0)]], []),
    "X": (4, [[(0, 0), (4, 6)], [(4, 0), (0, 6)]], []),
    "Y": (4, [[(0, 0), (2, 3), (4, 0)], [(2, 3), (2, 6)]], []),
    "Z": (4, [[(0, 0), (4, 0), (0, 6), (4, 6)]], []),
    "0": (4, [O], []),
    "1": (3, [[(0, 1.2), (1.6, 0), (1.6, 6)], [(0, 6), (3, 6)]], []),
    "2": (4, [[(0, 1), (1, 0), (3, 0), (4, 1), (4, 2.2), (0, 6), (4, 6)]], []),
    "3": (4, [[(0, 1), (1, 0), (3, 0), (4, 1), (4, 2), (3, 3), (1.6, 3)],
              [(3, 3), (4, 4), (4, 5), (3, 6), (1, 6), (0, 5)]], []),
    "4": (4, [[(3, 6), (3, 0), (0, 4), (4, 4)]], []),
    "5": (4, [[(4, 0), (0, 0), (0, 3), (3, 3), (4, 4), (4, 5), (3, 6), (0, 6)]], []),
    "6": (4, [[(3.6, 0), (1, 0), (0, 1), (0, 5), (1, 6), (3, 6), (4, 5), (4, 4), (3, 3), (0, 3)]], []),
    "7": (4, [[(0, 0), (4, 0), (1.5, 6)]], []),
    "8": (4, [[(1, 3), (0, 2), (0, 1), (1, 0), (3, 0), (4, 1), (4, 2), (3, 3), (1, 3),
               (0, 4), (0, 5), (1, 6), (3, 6), (4, 5), (4, 4), (3, 3)]], []),
    "9": (4, [[(0.4, 6), (3, 6), (4, 5), (4, 1), (3, 0), (1, 0), (0, 1), (0, 2), (1, 3), (4, 3)]], []),
    "!": (0, [[(0, 0), (0, 3.8)]], [(0, 6)]),
    "?": (4, [[(0, 1), (1, 0), (3, 0), (4, 1), (4, 2), (2, 3.4), (2, 4)]], [(2, 6)]),
    ".": (0, [], [(0, 6)]),
    "-": (2.6, [[(0, 3), (2.6, 3)]], []),
    "'": (0, [[(0, 0), (0, 1.6)]], []),
    ":": (0, [], [(0, 1.8), (0, 6)]),
    ",": (0.8, [[(0.8, 5.6), (0, 7)]], []),
    "+": (3.6, [[(0, 3), (3.6, 3)], [(1.8, 1.2), (1.8, 4.8)]], []),
    "/": (3, [[(3, 0), (0, 6)]], []),
    "%": (4, [[(4, 0), (0, 6)]], [(0.3, 0.8), (3.7, 5.2)]),
    " ": (1.6, [], []),
}

WEIGHT = 1.45      # stroke width in grid units
SPACING = 0.9      # gap between glyphs, in grid units beyond the stroke
DOT = 0.1          # length of a dot's stroke in grid units: long enough to survive the one-decimal
                   # coordinates (a zero-length stroke is drawn as nothing), short enough to look round

# Every cap height the pictures draw lettering at, so that the glyph check can test the font at
# each of them.
DRAWN_SIZES = set()


def measure(text, size):
    """Width in pixels of the text at the given cap height."""
    u = size / 6.0
    total = 0.0
    for i, ch in enumerate(text):
        w = GLYPHS[ch][0]
        total += w + (WEIGHT + SPACING if i < len(text) - 1 else 0)
    return (total + WEIGHT) * u


def _strokes(text, x, y, size):
    """Path data of the text's strokes and the list of its dots, with the text's box left at x and
    its cap line at y."""
    u = size / 6.0
    cx = x + WEIGHT * u / 2
    d = []
    dots = []
    for ch in text:
        w, lines, pd = GLYPHS[ch]
        for line in lines:
            d.append("M" + " L".join(f"{num(cx + px * u)} {num(y + py * u)}" for px, py in line))
        for px, py in pd:
            dots.append((cx + px * u, y + py * u))
        cx += (w + WEIGHT + SPACING) * u
    for px, py in dots:
        d.append(_dot(px, py, u))
    return "".join(d)


def _dot(px, py, u):
    """Path data of a dot centred at (px, py): a short horizontal stroke whose round caps make it
    a disc."""
    half = DOT * u / 2
    return f"M{num(px - half)} {num(py)} L{num(px + half)} {num(py)}"


def glyph_parts(size):
    """Each stroke and dot of every glyph drawn alone at a cap height, for the glyph check:
    yields (glyph, part number, path data, box width, box height, stroke width, painted area the
    part should cover in square pixels). The path sits in a box with a stroke's margin around it."""
    u = size / 6.0
    sw = WEIGHT * u
    cap = math.pi * (sw / 2) ** 2
    for ch in sorted(GLYPHS):
        w, lines, dots = GLYPHS[ch]
        m = sw  # margin: the stroke's half width and room for rounding
        x0, y0 = m, m
        box_w, box_h = math.ceil(w * u + 2 * m), math.ceil(6.5 * u + 2 * m)
        part = 0
        for line in lines:
            d = "M" + " L".join(f"{num(x0 + px * u)} {num(y0 + py * u)}" for px, py in line)
            length = sum(math.dist(line[i], line[i + 1]) for i in range(len(line) - 1)) * u
            yield ch, part, d, box_w, box_h, sw, length * sw + cap
            part += 1
        for px, py in dots:
            yield ch, part, _dot(x0 + px * u, y0 + py * u, u), box_w, box_h, sw, cap
            part += 1


def lettering(svg, text, cx, y, size, colour, colour2=None, ink=INK, outline=None,
              shadow=True, slant=0, shine=True):
    """Draws the text centred on cx with its cap line at y, size = cap height in pixels.

    The fill runs from colour (top) to colour2 (bottom)."""
    text = text.upper()
    DRAWN_SIZES.add(size)
    u = size / 6.0
    width = measure(text, size)
    x = cx - width / 2
    d = _strokes(text, x, y, size)
    sw = WEIGHT * u
    ol = outline if outline is not None else max(3.0, 0.42 * u)
    transform = None
    if slant:
        # skew about the baseline so the text stays where it was placed
        base = y + size
        transform = f"translate(0 {num(base)}) skewX({num(slant)}) translate(0 {num(-base)})"
    svg.open(transform)
    if shadow:
        svg.open(f"translate({num(0.35 * u + 2)} {num(0.45 * u + 2)})")
        svg.path(d, None, ink, sw + 2 * ol)
        svg.close()
    svg.path(d, None, ink, sw + 2 * ol)
    top = colour
    bottom = colour2 or darker(colour, 0.18)
    paint = svg.linear_user([(0, lighter(top, 0.25)), (0.45, top), (1, bottom)],
                            0, y - sw / 2, 0, y + size + sw / 2)
    svg.path(d, None, paint, sw)
    if shine:
        # a short light stripe along the upper part of each stroke
        svg.open(f"translate({num(-0.12 * u)} {num(-0.2 * u)})", opacity=0.55)
        svg.path(d, None, lighter(top, 0.7), sw * 0.22)
        svg.close()
    svg.close()
    return width
