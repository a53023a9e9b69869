"""The stages: one full-screen backdrop per stage of the roster (1280 x 720 reference pixels).

Each leaves a floor across the lower part of the screen (from about y = 560) where the
characters stand, and keeps its busiest details to the sides and the top. Two places stay plain,
since the battle's HUD sits over them: the top-left corner under the pause button (x < 130,
y 72 to 190), and the arrows' path (x 332 to 948 above the lane buttons), where no shape takes one
of the four lane colours, so that a rising arrow never melts into the stage behind it.
"""
import math

from svg import (Svg, INK, WHITE, num, mix, darker, lighter, polar, star_points, rounded_poly_path,
                 big_rect)

SW, SH = 1280, 720
OW = 5   # stage outlines are a little thinner than the characters'


def sky(s, top, bottom, y1=SH):
    s.rect(0, 0, SW, y1, 0, s.linear([(0, top), (1, bottom)]))


def floor(s, y, top, bottom, lines=None, line_colour=None):
    s.rect(0, y, SW, SH - y, 0, s.linear([(0, top), (1, bottom)]))
    s.line([(0, y), (SW, y)], INK, OW)
    if lines:
        for k in range(1, lines):
            yy = y + (SH - y) * (k / lines) ** 1.3
            s.line([(0, yy), (SW, yy)], line_colour, 3)


def band(s, y, h, fill, width=OW):
    """A full-width strip with ink lines along its top and bottom edges."""
    if fill is not None:
        s.rect(0, y, SW, h, 0, fill)
    s.line([(0, y), (SW, y)], INK, width)
    if y + h < SH:
        s.line([(0, y + h), (SW, y + h)], INK, width)


def windows(s, x, y, cols, rows, w, h, gap, lit, dark, pattern=7):
    for i in range(cols):
        for j in range(rows):
            on = ((i * 3 + j * 5 + pattern) % 4) != 0
            s.rect(x + i * (w + gap), y + j * (h + gap), w, h, 3, lit if on else dark)


def building(s, x, y, w, colour, win_lit="#ffe37a", win_dark=None, cols=None, rows=None, pattern=1):
    big_rect(s, x, y, w, SH - y + 10, 6, s.shade(colour, 0.15, 0.2), INK, OW)
    cols = cols or max(2, int((w - 20) / 40))
    rows = rows or max(2, int((560 - y) / 56))
    ww = (w - 24 - (cols - 1) * 14) / cols
    windows(s, x + 12, y + 18, cols, rows, ww, 30, 14, win_lit, win_dark or darker(colour, 0.35), pattern)


def stars(s, points, colour=WHITE):
    for x, y, r in points:
        s.poly(star_points(x, y, r, r * 0.4, 4), colour)


STAR_FIELD = [(80, 60, 6), (210, 130, 4), (330, 50, 5), (470, 110, 3), (610, 40, 6), (720, 140, 4),
              (850, 70, 5), (990, 120, 3), (1100, 50, 6), (1210, 150, 4), (150, 250, 3), (1180, 260, 4),
              (560, 200, 3), (400, 230, 4), (930, 220, 3)]


def cloud(s, x, y, k=1.0, colour=WHITE, opacity=1.0):
    s.open(opacity=opacity)
    for dx, dy, r in [(-50, 8, 30), (-15, -12, 40), (30, -4, 34), (62, 10, 24)]:
        s.circle(x + dx * k, y + dy * k, r * k, colour, INK, OW * 0.8)
    s.rect(x - 72 * k, y + 4 * k, 150 * k, 30 * k, 15 * k, colour)
    s.close()


def speaker(s, x, y, w, h, glow):
    s.rect(x, y, w, h, 14, s.shade("#2a2450", 0.2, 0.3), INK, OW)
    r1 = w * 0.3
    s.circle(x + w / 2, y + h * 0.3, r1 * 0.75, "#19163a", INK, OW)
    s.circle(x + w / 2, y + h * 0.3, r1 * 0.3, glow, INK, 3)
    s.circle(x + w / 2, y + h * 0.7, r1, "#19163a", INK, OW)
    s.circle(x + w / 2, y + h * 0.7, r1 * 0.4, glow, INK, 3)


# ---------------------------------------------------------------------------------------------

def practice_room():
    s = Svg(SW, SH)
    s.rect(0, 0, SW, 560, 0, s.linear([(0, "#b8a2ff"), (1, "#e6c8ff")]))
    for x in range(0, SW, 160):
        s.rect(x, 0, 80, 560, 0, "#ffffff", None, None, 'fill-opacity="0.1"')
    # a wide mirror with shine
    big_rect(s, 250, 90, 780, 360, 14, s.linear([(0, "#d8f4ff"), (1, "#9fd8f0")]), INK, OW)
    for x0 in (330, 420, 760):
        s.poly([(x0, 95), (x0 + 60, 95), (x0 - 40, 445), (x0 - 100, 445)], WHITE, None, None, 'fill-opacity="0.35"')
    s.rect(240, 380, 800, 16, 8, "#c98a4a", INK, OW)          # barre
    for x in (300, 980):
        s.rect(x - 6, 380, 12, 90, 4, "#a8703a", INK, 4)
    # clock and posters
    s.circle(1172, 330, 48, WHITE, INK, OW)
    s.line([(1172, 330), (1172, 298)], INK, 7)
    s.line([(1172, 330), (1196, 339)], INK, 7)
    for x, c in [(1110, "#ff4fa3"), (1110, "#33b6ff")][:1]:
        s.rect(x, 90, 120, 160, 10, c, INK, OW)
        s.poly([(1170, 120), (1200, 170), (1140, 170)], WHITE)
        s.rect(1130, 190, 80, 12, 6, WHITE)
        s.rect(1130, 212, 56, 12, 6, WHITE)
    s.rect(60, 260, 130, 100, 10, "#3ee08f", INK, OW)
    s.poly([(90, 310), (125, 280), (125, 340)], WHITE)
    s.poly([(125, 295), (160, 295), (160, 325), (125, 325)], WHITE)
    floor(s, 560, "#f0a860", "#c97a38", 5, "#b86a2a")
    for x in range(-40, SW, 140):
        s.line([(x, 560), (x - 120, 720)], "#b86a2a", 3)
    speaker(s, 1100, 420, 120, 190, "#ff4fa3")
    s.rect(60, 500, 140, 90, 12, s.shade("#33b6ff", 0.2, 0.2), INK, OW)   # a bench
    s.rect(70, 590, 18, 30, 4, "#2a6aa8", INK, 4)
    s.rect(172, 590, 18, 30, 4, "#2a6aa8", INK, 4)
    return s


def street_corner():
    s = Svg(SW, SH)
    sky(s, "#ff9d5c", "#ffd27a", 560)
    s.circle(640, 470, 120, "#fff0a8", None, None, 'fill-opacity="0.9"')
    building(s, -20, 200, 260, "#c45a4a", pattern=2)
    building(s, 250, 260, 200, "#7a5ab8", pattern=5)
    building(s, 830, 220, 220, "#3a7ab8", pattern=3)
    building(s, 1060, 120, 240, "#b8587a", pattern=6)
    # awning
    s.path("M840 400 L1040 400 L1060 450 L820 450Z", "#fff3dc", INK, OW)
    for x in range(840, 1060, 40):
        s.rect(x, 400, 20, 50, 0, "#ff4f6a")
    s.path("M840 400 L1040 400 L1060 450 L820 450Z", None, INK, OW)
    floor(s, 560, "#8a8fb0", "#5a5f80")
    band(s, 560, 26, "#b4b8d0", OW)        # kerb
    for x in range(0, SW, 120):
        s.line([(x, 586), (x - 60, 720)], "#6a6f90", 3)
    # street lamp
    s.rect(486, 180, 16, 400, 6, "#3a3f6e", INK, OW)
    s.path("M494 190 Q494 140 560 140", None, INK, 18)
    s.path("M494 190 Q494 140 560 140", None, "#3a3f6e", 8)
    s.path("M530 140 L590 140 L600 170 L520 170Z", "#3a3f6e", INK, OW)
    s.ellipse(560, 178, 30, 10, "#fff0a8", INK, 3)
    s.poly([(530, 180), (590, 180), (660, 560), (460, 560)], "#fff6c8", None, None, 'fill-opacity="0.25"')
    # hydrant and an open instrument case
    s.rect(1170, 500, 50, 80, 12, "#ff4f6a", INK, OW)
    s.rect(1158, 520, 74, 18, 8, "#ff4f6a", INK, OW)
    s.circle(1195, 496, 22, "#ff4f6a", INK, OW)
    s.path("M90 600 L300 600 L320 650 L70 650Z", "#5a3a2a", INK, OW)
    s.path("M100 610 L290 610 L304 642 L86 642Z", "#c22b5a")
    for x in (150, 190, 240):
        s.circle(x, 628, 9, "#ffd23f", INK, 3)
    return s


def stadium():
    s = Svg(SW, SH)
    sky(s, "#9ad8ff", "#d8f6ff", 360)
    cloud(s, 220, 80, 0.9)
    cloud(s, 1020, 60, 1.1)
    # stands with a crowd
    band(s, 196, 214, s.linear([(0, "#4a4f8e"), (1, "#353a70")]), OW)
    # the crowd wears colours that no lane has
    colours = ["#ff9d5c", "#c9b3ff", "#f4e4d0", "#e06a6a", "#8a7ae0", "#ffe0b0"]
    for row in range(4):
        y = 230 + row * 50
        for i in range(22):
            x = 30 + i * 58 + (row % 2) * 29
            c = colours[(i * 7 + row * 3) % len(colours)]
            s.circle(x, y, 17, c, INK, 3)
    band(s, 400, 24, "#e8ecff", OW)
    # floodlights, their lamps clear of the banner strip across the top of the screen
    for x in (210, 1160):
        s.rect(x - 10, 120, 20, 76, 4, "#8a8fb0", INK, OW)
        s.rect(x - 60, 72, 120, 56, 8, "#e8ecff", INK, OW)
        for i in range(3):
            s.circle(x - 36 + i * 36, 100, 12, "#fff6b0", INK, 3)
    # track and infield
    band(s, 424, 300, s.linear([(0, "#ff8a5c"), (1, "#d8583a")]), OW)
    for k, y in enumerate([470, 530, 610, 700]):
        s.line([(0, y), (SW, y)], WHITE, 5 + k)
    band(s, 424, 30, "#4aa860", OW)
    return s


def gear(s, x, y, r, colour, teeth=10):
    p = []
    for i in range(teeth * 4):
        a = i * 360.0 / (teeth * 4)
        rr = r if (i % 4) in (1, 2) else r * 0.8
        p.append(polar(x, y, rr, a))
    s.poly(p, s.shade(colour, 0.2, 0.25), INK, OW)
    s.circle(x, y, r * 0.4, darker(colour, 0.3), INK, OW)
    s.circle(x, y, r * 0.14, "#1c1233")


def factory():
    s = Svg(SW, SH)
    s.rect(0, 0, SW, 560, 0, s.linear([(0, "#5a6a9a"), (1, "#8a9ac4")]))
    for x in range(140, SW, 200):
        s.rect(x + 20, 60, 160, 200, 6, s.linear([(0, "#bfe8ff"), (1, "#7ab8e0")]), INK, OW)
        s.line([(x + 100, 60), (x + 100, 260)], INK, OW)
        s.line([(x + 20, 160), (x + 180, 160)], INK, OW)
    gear(s, 150, 390, 90, "#ffb21f")
    gear(s, 290, 330, 60, "#c9d2ea", 8)
    gear(s, 1120, 380, 100, "#c9d2ea", 12)
    # pipes
    s.tube([(0, 300), (300, 300), (300, 0)], "#3ee08f", 26, OW)
    s.tube([(SW, 290), (985, 290), (985, 0)], "#ff4f6a", 26, OW)
    # hazard band and floor
    floor(s, 560, "#6a7396", "#484f70")
    band(s, 548, 30, "#e8902a", OW)
    for x in range(-20, SW + 20, 60):
        s.poly([(x, 548), (x + 30, 548), (x + 10, 578), (x - 20, 578)], "#1c1233")
    band(s, 548, 30, None, OW)
    # conveyor with boxes at the front corners
    for x0 in (-20, 1000):
        s.rect(x0, 620, 300, 40, 20, "#3a3f6e", INK, OW)
        for k in range(5):
            s.circle(x0 + 30 + k * 60, 640, 12, "#8a8fb0", INK, 3)
        s.rect(x0 + 40, 560, 70, 60, 6, "#c98a4a", INK, OW)
        s.rect(x0 + 150, 575, 56, 45, 6, "#e0a860", INK, OW)
    # hanging lamps
    for x in (520, 760):
        s.line([(x, 0), (x, 120)], INK, 5)
        s.path(f"M{x - 40} 150 L{x - 16} 118 L{x + 16} 118 L{x + 40} 150Z", "#3a3f6e", INK, OW)
        s.poly([(x - 38, 152), (x + 38, 152), (x + 120, 540), (x - 120, 540)], "#fff6c8", None, None,
               'fill-opacity="0.18"')
    return s


def waves(s, y0, y1, colour, line):
    band(s, y0, y1 - y0, s.linear([(0, lighter(colour, 0.15)), (1, darker(colour, 0.2))]), OW)
    for k, y in enumerate(range(int(y0) + 24, int(y1), 34)):
        x0 = (k * 37) % 90
        for x in range(-60 + x0, SW, 180):
            s.path(f"M{x} {y} q20 -12 40 0 q20 12 40 0", None, line, 4)


def harbor():
    s = Svg(SW, SH)
    sky(s, "#ff8ab8", "#ffd49a", 380)
    s.circle(900, 330, 90, "#fff0a8")
    cloud(s, 300, 120, 0.8, "#ffe6f2")
    cloud(s, 1120, 90, 0.7, "#ffe6f2")
    # lighthouse on a far rock
    s.path("M1040 380 Q1100 330 1200 340 Q1260 350 1290 380Z", "#6a5a8a", INK, OW)
    s.path("M1120 345 L1134 200 L1176 200 L1190 345Z", WHITE, INK, OW)
    s.rect(1126, 250, 58, 26, 0, "#ff4f6a")
    s.rect(1120, 300, 70, 26, 0, "#ff4f6a")
    s.path("M1120 345 L1134 200 L1176 200 L1190 345Z", None, INK, OW)
    s.rect(1124, 170, 62, 34, 8, "#ffd23f", INK, OW)
    s.path("M1120 172 L1155 140 L1190 172Z", "#ff4f6a", INK, OW)
    waves(s, 380, 560, "#2f8ad8", "#9fdcff")
    for x, y in [(420, 200), (480, 170), (700, 230)]:
        s.path(f"M{x - 22} {y} Q{x - 10} {y - 14} {x} {y} Q{x + 10} {y - 14} {x + 22} {y}", None, INK, 5)
    # pier
    band(s, 540, 190, s.linear([(0, "#c98a4a"), (1, "#8a5a2a")]), OW)
    for x in range(0, SW, 110):
        s.line([(x, 540), (x - 30, 720)], "#7a4a20", 4)
    s.line([(0, 540), (SW, 540)], INK, OW)
    for x in (60, 1220):
        s.rect(x - 26, 480, 52, 80, 12, "#3a3f6e", INK, OW)
        s.ellipse(x, 482, 34, 12, "#5a5f8e", INK, OW)
    s.rect(120, 470, 110, 90, 8, "#e0a860", INK, OW)
    s.line([(120, 470), (230, 560)], "#a8703a", 5)
    s.line([(230, 470), (120, 560)], "#a8703a", 5)
    return s


def ship_deck():
    s = Svg(SW, SH)
    sky(s, "#8fd0ff", "#d8f4ff", 330)
    cloud(s, 290, 110, 1.0)
    cloud(s, 760, 70, 0.8)
    waves(s, 330, 560, "#2a6ad0", "#9fdcff")
    # mast, sails and ropes
    s.rect(620, 0, 40, 470, 8, "#a8703a", INK, OW)
    s.path("M660 40 Q860 120 880 300 L660 300Z", "#fff8ee", INK, OW)
    s.path("M620 60 Q440 140 430 320 L620 320Z", "#fff8ee", INK, OW)
    s.path("M660 120 Q790 170 800 260", None, "#e8dcc8", 5)
    s.rect(596, 6, 88, 40, 8, "#a8703a", INK, OW)
    for x in (80, 1200):
        s.line([(640, 20), (x, 460)], "#5a3a1a", 4)
    # railing
    band(s, 440, 20, "#8a5a2a", OW)
    for x in range(20, SW, 80):
        s.rect(x - 8, 460, 16, 90, 4, "#a8703a", INK, 4)
    band(s, 530, 24, "#8a5a2a", OW)
    # deck
    band(s, 554, 180, s.linear([(0, "#e0a860"), (1, "#b8783a")]), OW)
    for y in (590, 640, 700):
        s.line([(0, y), (SW, y)], "#9a602a", 4)
    for x in range(60, SW, 200):
        s.line([(x, 554), (x, 590)], "#9a602a", 3)
        s.line([(x + 100, 590), (x + 100, 640)], "#9a602a", 3)
    # ship's wheel
    x, y = 1130, 470
    for a in range(0, 360, 45):
        s.tube([(x, y), polar(x, y, 78, a)], "#a8703a", 10, 4)
    s.circle(x, y, 56, None, INK, 22)
    s.circle(x, y, 56, None, "#c98a4a", 12)
    s.circle(x, y, 16, "#ffd23f", INK, 4)
    return s


def tree(s, x, y, h, colour):
    s.rect(x - 16, y - h * 0.35, 32, h * 0.35 + 10, 6, "#5a3a4a", INK, OW)
    for k, (dy, w) in enumerate([(0.35, 1.0), (0.6, 0.8), (0.82, 0.55)]):
        top = y - h * (dy + 0.3)
        s.poly([(x, top), (x + w * h * 0.32, y - h * dy + 10), (x - w * h * 0.32, y - h * dy + 10)],
               s.shade(colour, 0.15 + k * 0.05, 0.2), INK, OW)


def forest():
    s = Svg(SW, SH)
    sky(s, "#2a1a66", "#7a3ab8", 560)
    s.circle(1020, 130, 70, "#fff3c8")
    s.circle(1046, 118, 60, "#5a2a9a")   # a crescent: the sky covers part of the moon
    stars(s, STAR_FIELD[:10], "#fff3c8")
    for x, h in [(60, 330), (200, 360), (1090, 380), (1230, 440), (330, 300), (960, 310)]:
        tree(s, x, 570, h, "#2a8a6a")
    floor(s, 560, "#3a6a5a", "#1e4a40")
    # glowing mushrooms and fireflies
    for x, y, c in [(160, 610, "#ff4fa3"), (220, 630, "#33b6ff"), (1080, 620, "#ffd23f"), (1160, 600, "#ff4fa3")]:
        s.rect(x - 8, y - 10, 16, 30, 6, "#f4e8d8", INK, 4)
        s.path(f"M{x - 30} {y - 8} Q{x} {y - 50} {x + 30} {y - 8}Z", c, INK, 4)
        s.circle(x - 8, y - 22, 5, WHITE)
    for x, y in [(400, 300), (520, 220), (760, 260), (880, 360), (300, 450), (980, 470), (640, 160)]:
        s.circle(x, y, 14, "#fff6a0", None, None, 'fill-opacity="0.35"')
        s.circle(x, y, 5, "#fff6a0")
    # a bubbling cauldron at the side
    s.path("M1180 540 Q1180 610 1230 610 L1260 610 Q1300 610 1300 540Z", "#2a2450", INK, OW)
    s.ellipse(1240, 540, 66, 14, "#3ee08f", INK, OW)
    s.circle(1226, 520, 10, "#9fffc8", INK, 3)
    s.circle(1252, 506, 7, "#9fffc8", INK, 3)
    return s


def castle():
    s = Svg(SW, SH)
    s.rect(0, 0, SW, 560, 0, s.linear([(0, "#6a6a9a"), (1, "#8a8ab8")]))
    # stone courses: mortar lines only, which the rasterizer draws far faster than 120 boxes
    for row in range(11):
        y = row * 52
        s.line([(0, y + 52), (SW, y + 52)], "#5a5a88", 5)
        off = 0 if row % 2 == 0 else 60
        for x in range(120 - off, SW, 120):
            s.line([(x, y + 2), (x, y + 50)], "#5a5a88", 5)
        s.line([(0, y + 10), (SW, y + 10)], "#9a9ac8", 3, 'stroke-opacity="0.5"')
    # arched windows with night sky
    for x in (340, 940):
        s.path(f"M{x - 70} 380 L{x - 70} 170 Q{x} 70 {x + 70} 170 L{x + 70} 380Z",
               s.linear([(0, "#2a1a66"), (1, "#5a3ab8")]), INK, OW)
        s.line([(x, 100), (x, 380)], INK, OW)
        s.line([(x - 70, 260), (x + 70, 260)], INK, OW)
        s.circle(x - 30, 160, 4, WHITE)
        s.circle(x + 36, 220, 3, WHITE)
    # banners
    for x, c in [(214, "#d83a4a"), (640, "#2f6ad8"), (1160, "#d83a4a")]:
        s.rect(x - 60, 20, 120, 14, 6, "#e8b04a", INK, 4)
        s.path(f"M{x - 52} 34 L{x + 52} 34 L{x + 52} 300 L{x} 260 L{x - 52} 300Z", c, INK, OW)
        s.poly(star_points(x, 130, 30, 12, 5), "#f4e8c0", INK, 4)
    # torches
    for x in (520, 760):
        s.rect(x - 10, 300, 20, 60, 4, "#5a3a2a", INK, 4)
        s.path(f"M{x - 22} 300 Q{x - 26} 250 {x} 226 Q{x + 26} 250 {x + 22} 300Z", "#ff9d2e", INK, 4)
        s.path(f"M{x - 10} 296 Q{x - 10} 270 {x} 256 Q{x + 10} 270 {x + 10} 296Z", "#fff3d0")
    floor(s, 560, "#8a7a9a", "#5a4a6a", 4, "#6a5a7a")
    # a royal carpet running back
    s.path("M560 560 L720 560 L860 730 L420 730Z", s.linear([(0, "#c22b4a"), (1, "#8a1430")]), INK, OW)
    s.path("M572 570 L708 570 L838 722 L442 722Z", None, "#ffd23f", 4)
    return s


def opera_house():
    s = Svg(SW, SH)
    s.rect(0, 0, SW, 560, 0, s.linear([(0, "#3a1a4a"), (1, "#6a2a5a")]))
    # spotlights
    for x, c in [(380, "#fff6c8"), (900, "#ffd0f0")]:
        s.poly([(x - 30, 0), (x + 30, 0), (x + 200, 600), (x - 200, 600)], c, None, None, 'fill-opacity="0.22"')
    # balconies
    for x in (40, 1080):
        s.path(f"M{x} 260 L{x + 160} 260 Q{x + 170} 330 {x + 80} 350 Q{x - 10} 330 {x} 260Z", "#c98a2a", INK, OW)
        for k in range(4):
            s.circle(x + 28 + k * 35, 290, 9, "#ffe37a", INK, 3)
    # curtains
    for side in (0, 1):
        x0 = 0 if side == 0 else SW
        d = 1 if side == 0 else -1
        s.path(f"M{x0} 0 L{x0 + d * 240} 0 Q{x0 + d * 150} 300 {x0 + d * 200} 600 L{x0} 600Z",
               s.linear([(0, "#e0304a"), (1, "#9a1430")], 0, 0, 100, 0), INK, OW)
        for k in range(3):
            top = 140 + 35 * k   # the folds keep clear of the corner under the pause button
            s.path(f"M{x0 + d * top} 0 Q{x0 + d * (top - 20)} 300 {x0 + d * (top - 10)} 600", None, "#9a1430", 5)
        s.circle(x0 + d * 180, 380, 16, "#ffd23f", INK, 4)
    band(s, -10, 58, "#c22b4a", OW)
    for x in range(0, SW, 80):
        s.path(f"M{x} 48 Q{x + 40} 84 {x + 80} 48", "#c22b4a", INK, OW)
    band(s, 30, 14, "#e8b04a", 4)
    # stage floor with footlights
    floor(s, 560, "#b8783a", "#7a4a20", 4, "#8a5a2a")
    band(s, 550, 22, "#5a2a3a", OW)
    for x in range(40, SW, 100):
        s.ellipse(x, 556, 22, 7, "#fff3a8", INK, 3)
    return s


def rooftop():
    s = Svg(SW, SH)
    sky(s, "#16124a", "#5a2a8a", 560)
    stars(s, STAR_FIELD)
    s.circle(204, 116, 56, "#fff3c8", INK, OW)
    s.circle(190, 104, 10, "#eadfb0")
    s.circle(220, 132, 7, "#eadfb0")
    for x, y, w, c in [(0, 330, 160, "#2a2a6a"), (150, 260, 120, "#3a2a7a"), (280, 360, 180, "#2a2a6a"),
                       (880, 300, 140, "#3a2a7a"), (1010, 230, 130, "#2a2a6a"), (1130, 340, 170, "#3a2a7a")]:
        building(s, x, y, w, c, "#ffd87a", "#1e1a50", pattern=int(x) % 7)
    # string lights
    s.path("M0 204 Q320 304 640 224 Q960 304 1280 204", None, INK, 4)
    for i in range(17):
        t = i / 16.0
        x = t * SW
        local = (t * 2) % 1
        y = (204 + (224 - 204) * local) + 4 * 60 * local * (1 - local) * 1.6
        s.circle(x, y + 8, 10, ["#fff0b0", "#ff9a6a", "#d8c8ff", "#ffffff"][i % 4], INK, 3)
    floor(s, 560, "#4a4f7e", "#2e3258")
    band(s, 540, 24, "#6a6fa0", OW)
    # water tower and speakers
    s.rect(980, 300, 20, 250, 0, "#5a3a2a", INK, 4)
    s.rect(1100, 300, 20, 250, 0, "#5a3a2a", INK, 4)
    s.rect(960, 200, 180, 120, 30, "#a8703a", INK, OW)
    s.path("M950 210 L1050 150 L1150 210Z", "#8a5a2a", INK, OW)
    speaker(s, 40, 400, 130, 200, "#4ff0ff")
    speaker(s, 1110, 400, 130, 200, "#ff4fa3")
    return s


def moon_base():
    s = Svg(SW, SH)
    sky(s, "#0b0a26", "#2a1a5a", 560)
    stars(s, STAR_FIELD + [(300, 180, 3), (760, 90, 4), (1040, 200, 3)])
    # the home planet in the sky
    s.circle(1040, 150, 90, s.linear([(0, "#4fb8ff"), (1, "#2a5ad8")]), INK, OW)
    s.path("M980 110 Q1010 80 1050 100 Q1070 130 1030 150 Q990 160 980 110Z", "#3ee08f")
    s.path("M1060 180 Q1100 160 1110 200 Q1080 230 1060 180Z", "#3ee08f")
    # dome base, dish and rocket
    s.path("M60 560 Q60 360 260 360 Q460 360 460 560Z", s.linear([(0, "#bfeaff"), (1, "#7ab8e0")]), INK, OW)
    s.path("M120 470 Q150 400 230 385", None, WHITE, 10, 'stroke-opacity="0.7"')
    s.rect(200, 480, 120, 80, 16, "#eef2fa", INK, OW)
    s.rect(236, 496, 48, 64, 10, "#33b6ff", INK, 4)
    s.rect(820, 380, 16, 180, 4, "#c9d2ea", INK, 4)
    s.path("M760 380 Q828 450 900 360 Z", "#eef2fa", INK, OW)
    s.circle(828, 372, 8, "#ff4f6a", INK, 3)
    s.path("M1150 560 L1150 360 Q1180 260 1210 360 L1210 560Z", "#eef2fa", INK, OW)
    s.circle(1180, 410, 16, "#33b6ff", INK, 4)
    s.path("M1150 480 L1120 560 L1150 560Z", "#ff4f6a", INK, OW)
    s.path("M1210 480 L1240 560 L1210 560Z", "#ff4f6a", INK, OW)
    # moon ground with craters
    s.path("M-10 560 Q320 530 640 556 Q960 580 1290 548 L1290 730 L-10 730Z",
           s.linear([(0, "#c9cde0"), (1, "#8a8fb0")]), INK, OW)
    for x, y, rx in [(180, 640, 70), (560, 690, 50), (900, 630, 80), (1180, 680, 60)]:
        s.ellipse(x, y, rx, rx * 0.28, "#9a9fc0", INK, 4)
    return s


STAGES = [("practice-room", practice_room), ("street-corner", street_corner), ("stadium", stadium),
          ("factory", factory), ("harbor", harbor), ("ship-deck", ship_deck), ("forest", forest),
          ("castle", castle), ("opera-house", opera_house), ("rooftop", rooftop), ("moon-base", moon_base)]


def pictures():
    return [(f"stage-{name}", "stages", make()) for name, make in STAGES]
