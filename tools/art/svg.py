"""Small SVG writer for the game's pictures.

Only what SDL_image's SVG rasterizer draws is used: paths and basic shapes, fills, strokes,
group transforms and opacity, and linear or radial gradients. Gradient coordinates are written
as percentages of the shape's box or in user space, since bare fractions are not understood.
"""
import math

INK = "#1c1233"          # the outline colour of every picture
WHITE = "#ffffff"


def num(x):
    """A coordinate as short text: one decimal at most."""
    t = f"{x:.1f}"
    if t.endswith(".0"):
        t = t[:-2]
    if t == "-0":
        t = "0"
    return t


def pts(points):
    return " ".join(f"{num(x)},{num(y)}" for x, y in points)


def hexrgb(c):
    c = c.lstrip("#")
    if len(c) == 3:
        c = "".join(ch * 2 for ch in c)
    return tuple(int(c[i:i + 2], 16) for i in (0, 2, 4))


def rgbhex(r, g, b):
    clamp = lambda v: max(0, min(255, int(round(v))))
    return "#%02x%02x%02x" % (clamp(r), clamp(g), clamp(b))


def mix(a, b, t):
    """Colour a moved towards colour b by t (0..1)."""
    ra, ga, ba = hexrgb(a)
    rb, gb, bb = hexrgb(b)
    return rgbhex(ra + (rb - ra) * t, ga + (gb - ga) * t, ba + (bb - ba) * t)


def darker(c, t=0.25):
    return mix(c, "#1a1030", t)


def lighter(c, t=0.35):
    return mix(c, "#ffffff", t)


def muted(c, t=0.55):
    """The washed-out, bluish version of a colour (used for the miss poses)."""
    r, g, b = hexrgb(c)
    grey = 0.3 * r + 0.59 * g + 0.11 * b
    return mix(c, mix(rgbhex(grey, grey, grey), "#7b84d6", 0.45), t)


def attrs(fill=None, stroke=None, sw=None, extra=""):
    out = []
    out.append(f'fill="{fill}"' if fill else 'fill="none"')
    if stroke:
        out.append(f'stroke="{stroke}"')
        if sw is not None:
            out.append(f'stroke-width="{num(sw)}"')
        out.append('stroke-linejoin="round" stroke-linecap="round"')
    if extra:
        out.append(extra)
    return " ".join(out)


def polar(x, y, length, degrees):
    a = math.radians(degrees)
    return (x + length * math.cos(a), y + length * math.sin(a))


class Svg:
    """One picture: a canvas in reference pixels, its gradients and its shapes in order."""

    def __init__(self, width, height):
        self.width = width
        self.height = height
        # Boxes [x, y, width, height] of decoration that widgets over the picture must leave
        # clear; written to the manifest.
        self.decorations = []
        self.defs = []
        self.body = []
        self._gradients = {}

    # Gradients ----------------------------------------------------------------------------
    def _gradient(self, key, make):
        if key not in self._gradients:
            gid = f"g{len(self._gradients)}"
            self._gradients[key] = gid
            self.defs.append(make(gid))
        return f"url(#{self._gradients[key]})"

    @staticmethod
    def _stops(stops):
        out = []
        for offset, colour, *opacity in stops:
            op = f' stop-opacity="{num(opacity[0])}"' if opacity and opacity[0] != 1 else ""
            out.append(f'<stop offset="{num(offset)}" stop-color="{colour}"{op}/>')
        return "".join(out)

    def linear(self, stops, x1=0, y1=0, x2=0, y2=100):
        """A gradient across the shape's box; coordinates in percent (default: top to bottom)."""
        key = ("l", tuple(map(tuple, stops)), x1, y1, x2, y2)
        return self._gradient(key, lambda gid: (
            f'<linearGradient id="{gid}" x1="{num(x1)}%" y1="{num(y1)}%" x2="{num(x2)}%" '
            f'y2="{num(y2)}%">{self._stops(stops)}</linearGradient>'))

    def linear_user(self, stops, x1, y1, x2, y2):
        """A gradient between two points of the drawing's own coordinates."""
        key = ("lu", tuple(map(tuple, stops)), x1, y1, x2, y2)
        return self._gradient(key, lambda gid: (
            f'<linearGradient id="{gid}" gradientUnits="userSpaceOnUse" x1="{num(x1)}" '
            f'y1="{num(y1)}" x2="{num(x2)}" y2="{num(y2)}">{self._stops(stops)}</linearGradient>'))

    def radial(self, stops, cx=50, cy=50, r=50):
        key = ("r", tuple(map(tuple, stops)), cx, cy, r)
        return self._gradient(key, lambda gid: (
            f'<radialGradient id="{gid}" cx="{num(cx)}%" cy="{num(cy)}%" r="{num(r)}%">'
            f'{self._stops(stops)}</radialGradient>'))

    def shade(self, colour, light=0.28, dark=0.22):
        """The house soft shading: a fill lit from the top."""
        return self.linear([(0, lighter(colour, light)), (0.55, colour), (1, darker(colour, dark))])

    # Shapes -------------------------------------------------------------------------------
    def add(self, element):
        self.body.append(element)

    def open(self, transform=None, opacity=None):
        a = []
        if transform:
            a.append(f'transform="{transform}"')
        if opacity is not None and opacity < 1:
            a.append(f'opacity="{num(opacity)}"')
        self.body.append("<g" + ("" if not a else " " + " ".join(a)) + ">")

    def close(self):
        self.body.append("</g>")

    def path(self, d, fill=None, stroke=None, sw=None, extra=""):
        self.add(f'<path d="{d}" {attrs(fill, stroke, sw, extra)}/>')

    def poly(self, points, fill=None, stroke=None, sw=None, extra="", closed=True):
        tag = "polygon" if closed else "polyline"
        self.add(f'<{tag} points="{pts(points)}" {attrs(fill, stroke, sw, extra)}/>')

    def circle(self, x, y, r, fill=None, stroke=None, sw=None, extra=""):
        self.add(f'<circle cx="{num(x)}" cy="{num(y)}" r="{num(r)}" {attrs(fill, stroke, sw, extra)}/>')

    def ellipse(self, x, y, rx, ry, fill=None, stroke=None, sw=None, extra="", rotate=0):
        rot = f' transform="rotate({num(rotate)} {num(x)} {num(y)})"' if rotate else ""
        self.add(f'<ellipse cx="{num(x)}" cy="{num(y)}" rx="{num(rx)}" ry="{num(ry)}"{rot} '
                 f'{attrs(fill, stroke, sw, extra)}/>')

    def rect(self, x, y, w, h, r=0, fill=None, stroke=None, sw=None, extra=""):
        rr = f' rx="{num(r)}"' if r else ""
        self.add(f'<rect x="{num(x)}" y="{num(y)}" width="{num(w)}" height="{num(h)}"{rr} '
                 f'{attrs(fill, stroke, sw, extra)}/>')

    def line(self, points, colour, width, extra=""):
        """An open stroke through the points (round caps and joins)."""
        self.poly(points, None, colour, width, extra, closed=False)

    def tube(self, points, colour, width, outline=6, ink=INK):
        """A limb or a cord: an ink stroke with a narrower coloured stroke on top."""
        self.line(points, ink, width + 2 * outline)
        self.line(points, colour, width)

    def render(self):
        head = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{self.width}" height="{self.height}" '
                f'viewBox="0 0 {self.width} {self.height}">')
        defs = "<defs>" + "".join(self.defs) + "</defs>" if self.defs else ""
        return head + defs + "\n" + "\n".join(self.body) + "\n</svg>\n"


def star_points(cx, cy, r_out, r_in, n, rotate=-90):
    out = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        out.append(polar(cx, cy, r, rotate + i * 180.0 / n))
    return out


def rounded_poly_path(points, radius):
    """A closed path through the points with every corner rounded by a quadratic curve."""
    n = len(points)
    d = []
    for i in range(n):
        p0 = points[i - 1]
        p1 = points[i]
        p2 = points[(i + 1) % n]
        def toward(a, b, dist):
            dx, dy = b[0] - a[0], b[1] - a[1]
            ln = math.hypot(dx, dy) or 1
            dist = min(dist, ln / 2)
            return (a[0] + dx / ln * dist, a[1] + dy / ln * dist)
        a = toward(p1, p0, radius)
        b = toward(p1, p2, radius)
        d.append(("M" if i == 0 else "L") + f"{num(a[0])} {num(a[1])}")
        d.append(f"Q{num(p1[0])} {num(p1[1])} {num(b[0])} {num(b[1])}")
    return "".join(d) + "Z"


def outline_rect(svg, x, y, w, h, r, colour, width, extra=""):
    """The outline of a rounded rectangle, drawn as short separate strokes.

    The rasterizer's cost grows with each shape's bounding box, so one stroke around a large
    rectangle costs as much as filling it; edges and corners drawn apart cost next to nothing."""
    r = min(r, w / 2, h / 2)
    k = 0.5523 * r   # cubic handle for a quarter circle
    e = []
    if w > 2 * r:
        e.append(f"M{num(x + r)} {num(y)} L{num(x + w - r)} {num(y)}")
        e.append(f"M{num(x + r)} {num(y + h)} L{num(x + w - r)} {num(y + h)}")
    if h > 2 * r:
        e.append(f"M{num(x)} {num(y + r)} L{num(x)} {num(y + h - r)}")
        e.append(f"M{num(x + w)} {num(y + r)} L{num(x + w)} {num(y + h - r)}")
    if r > 0:
        e.append(f"M{num(x)} {num(y + r)} C{num(x)} {num(y + r - k)} {num(x + r - k)} {num(y)} {num(x + r)} {num(y)}")
        e.append(f"M{num(x + w - r)} {num(y)} C{num(x + w - r + k)} {num(y)} {num(x + w)} {num(y + r - k)} "
                 f"{num(x + w)} {num(y + r)}")
        e.append(f"M{num(x + w)} {num(y + h - r)} C{num(x + w)} {num(y + h - r + k)} {num(x + w - r + k)} "
                 f"{num(y + h)} {num(x + w - r)} {num(y + h)}")
        e.append(f"M{num(x + r)} {num(y + h)} C{num(x + r - k)} {num(y + h)} {num(x)} {num(y + h - r + k)} "
                 f"{num(x)} {num(y + h - r)}")
    for d in e:
        svg.path(d, None, colour, width, extra)


def big_rect(svg, x, y, w, h, r, fill, ink=INK, width=6, extra=""):
    """A large filled rounded rectangle with its outline drawn cheaply (see outline_rect)."""
    svg.rect(x, y, w, h, r, fill, None, None, extra)
    if ink:
        outline_rect(svg, x, y, w, h, r, ink, width)
