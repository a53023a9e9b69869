"""Lanes, battle pictures, menus, panels and buttons."""
import math

from svg import (Svg, INK, WHITE, num, mix, darker, lighter, polar, star_points,
                 rounded_poly_path, big_rect, outline_rect)
from font import lettering, measure

# Lane colours and arrow directions: 0 left, 1 down, 2 up, 3 right.
LANES = [("left", "#ff4fa3", 180), ("down", "#33b6ff", 90), ("up", "#ffd23f", -90),
         ("right", "#3ee08f", 0)]
SLATE = "#3b3f6e"
PANEL_TOP = "#43308a"
PANEL_BOTTOM = "#251a54"
RIM = "#8a74e8"
GOLD = "#ffc531"


def arrow_points(cx, cy, size, direction):
    """A chunky arrow pointing in the given direction (degrees, 0 = right), `size` across."""
    s = size / 140.0
    # drawn pointing right around the centre, then turned
    base = [(62, 0), (2, -58), (2, -25), (-60, -25), (-60, 25), (2, 25), (2, 58)]
    a = math.radians(direction)
    ca, sa = math.cos(a), math.sin(a)
    return [(cx + (x * ca - y * sa) * s, cy + (x * sa + y * ca) * s) for x, y in base]


def draw_arrow(svg, cx, cy, size, direction, colour, outline=8, shine=True):
    p = arrow_points(cx, cy, size, direction)
    d = rounded_poly_path(p, 9 * size / 140)
    svg.path(d, svg.shade(colour, 0.3, 0.25), INK, outline)
    if shine:
        inner = arrow_points(cx, cy, size * 0.62, direction)
        svg.path(rounded_poly_path(inner, 6), None, lighter(colour, 0.55), 4,
                 'stroke-opacity="0.8"')


def lane_mark(s, cx, cy, r, lane):
    """The lane's own shape, so that lanes differ by more than colour: left a circle, down a
    square, up a triangle, right a diamond; white with the ink outline."""
    if lane == 0:
        s.circle(cx, cy, r, WHITE, INK, max(3, r * 0.3))
    elif lane == 1:
        s.rect(cx - r * 0.88, cy - r * 0.88, r * 1.76, r * 1.76, r * 0.2, WHITE, INK, max(3, r * 0.3))
    elif lane == 2:
        s.path(rounded_poly_path([(cx, cy - r * 1.1), (cx + r * 1.1, cy + r * 0.8), (cx - r * 1.1, cy + r * 0.8)],
                                 r * 0.18), WHITE, INK, max(3, r * 0.3))
    else:
        s.path(rounded_poly_path([(cx, cy - r * 1.15), (cx + r * 1.15, cy), (cx, cy + r * 1.15), (cx - r * 1.15, cy)],
                                 r * 0.15), WHITE, INK, max(3, r * 0.3))


def shaped(svg_maker, lane, cx, cy, r):
    """The picture `svg_maker` makes, with the lane's shape over its middle."""
    s = svg_maker()
    lane_mark(s, cx, cy, r, lane)
    return s


def lane_pictures():
    out = []
    size = 160
    for lane, (name, colour, direction) in enumerate(LANES):
        def rising(direction=direction, colour=colour):
            s = Svg(size, size)
            draw_arrow(s, 80, 80, 136, direction, colour)
            return s
        out.append((f"arrow-{name}", "lanes", rising()))
        out.append((f"shaped-arrow-{name}", "lanes", shaped(rising, lane, 80, 80, 24)))

        # fixed arrow, idle: a dark slot the moving arrows fly into
        def idle(direction=direction):
            s = Svg(size, size)
            p = arrow_points(80, 80, 136, direction)
            s.path(rounded_poly_path(p, 9), s.shade(SLATE, 0.15, 0.2), INK, 8)
            s.path(rounded_poly_path(arrow_points(80, 80, 96, direction), 6), None, "#8c92d8", 5)
            return s
        out.append((f"fixed-arrow-{name}-idle", "lanes", idle()))
        out.append((f"shaped-fixed-arrow-{name}-idle", "lanes", shaped(idle, lane, 80, 80, 22)))

        # pressed with nothing to hit: pushed in and dim
        def pressed(direction=direction, colour=colour):
            s = Svg(size, size)
            p = arrow_points(80, 80, 118, direction)
            s.path(rounded_poly_path(p, 8), s.shade(mix(colour, SLATE, 0.55), 0.1, 0.2), INK, 8)
            s.path(rounded_poly_path(arrow_points(80, 80, 80, direction), 5), None,
                   mix(colour, WHITE, 0.2), 4, 'stroke-opacity="0.7"')
            return s
        out.append((f"fixed-arrow-{name}-pressed", "lanes", pressed()))
        out.append((f"shaped-fixed-arrow-{name}-pressed", "lanes", shaped(pressed, lane, 80, 80, 18)))

        # hit: full colour with a glow
        def confirmed(direction=direction, colour=colour):
            s = Svg(size, size)
            glow = s.radial([(0, WHITE, 0.95), (0.45, lighter(colour, 0.4), 0.7), (1, colour, 0)])
            s.circle(80, 80, 79, glow)
            draw_arrow(s, 80, 80, 146, direction, lighter(colour, 0.15))
            return s
        out.append((f"fixed-arrow-{name}-confirmed", "lanes", confirmed()))
        out.append((f"shaped-fixed-arrow-{name}-confirmed", "lanes", shaped(confirmed, lane, 80, 80, 25)))

        # the hit effect
        s = Svg(240, 240)
        impact(s, 120, 120, colour)
        out.append((f"note-impact-{name}", "lanes", s))

        # hold trail: a vertical ribbon in the lane's colour
        s = Svg(48, 200)
        fill = s.linear([(0, darker(colour, 0.15)), (0.5, lighter(colour, 0.5)),
                         (1, darker(colour, 0.15))], 0, 0, 100, 0)
        s.rect(6, 4, 36, 192, 18, fill, INK, 5)
        out.append((f"trail-{name}", "lanes", s))
    s = Svg(240, 240)
    impact(s, 120, 120, "#fff3a8")
    out.insert(0, ("note-impact", "lanes", s))
    # the dark band behind the four lanes, soft at its sides
    s = Svg(700, 720)
    s.rect(0, 0, 700, 720, 0, s.linear([(0, INK, 0), (0.1, INK, 0.4), (0.9, INK, 0.4), (1, INK, 0)], 0, 0, 100, 0))
    s.rect(0, 0, 700, 720, 0, s.linear([(0, "#33b6ff", 0.12), (0.5, INK, 0), (1, "#ff4fa3", 0.12)]))  # a faint tint, top to bottom
    for x in (70, 630):                 # faint rims where the band reaches its full darkness
        s.rect(x - 2, 0, 4, 720, 0, RIM, None, None, 'fill-opacity="0.3"')
    out.append(("lane-backdrop", "lanes", s))
    return out


def impact(svg, cx, cy, colour):
    burst = star_points(cx, cy, 112, 52, 8, -90)
    svg.poly(burst, svg.radial([(0, WHITE), (0.5, lighter(colour, 0.3)), (1, colour)]), INK, 5)
    svg.poly(star_points(cx, cy, 62, 30, 8, -67.5), WHITE, None, None, 'fill-opacity="0.85"')
    for i in range(8):
        x, y = polar(cx, cy, 100, i * 45 + 22.5)
        svg.circle(x, y, 7, lighter(colour, 0.4), INK, 3)


# Battle ---------------------------------------------------------------------------------------

def word_picture(text, height, colour, colour2=None, slant=-8, pad=28, extra=None):
    size = height
    w = int(measure(text.upper(), size) + 2 * pad + 0.6 * size)
    h = int(size + 2 * pad + 0.5 * size / 6 + 8)
    s = Svg(w, h)
    if extra:
        extra(s, w, h)
    lettering(s, text, w / 2, pad, size, colour, colour2, slant=slant)
    return s


def sparkle(svg, x, y, r, colour=WHITE):
    svg.poly(star_points(x, y, r, r * 0.32, 4, -90), colour, INK, 3)


def battle_pictures():
    out = []
    out.append(("countdown-ready", "battle", word_picture("Ready?", 120, "#ffd23f", "#ff8a1f")))
    out.append(("countdown-set", "battle", word_picture("Set", 140, "#33b6ff", "#4656ff")))

    def go_burst(s, w, h):
        s.poly(star_points(w / 2, h / 2, h * 0.49, h * 0.36, 14), s.radial(
            [(0, "#fff6b0"), (1, "#ff9d2e")]), INK, 5)
    out.append(("countdown-go", "battle", word_picture("Go!", 150, "#3ee08f", "#12a862",
                                                       extra=go_burst)))

    def sparkles(s, w, h):
        sparkle(s, w - 34, 34, 28, "#fff6b0")
        sparkle(s, 30, h - 36, 20, "#fff6b0")
    out.append(("rating-sick", "battle", word_picture("Sick!", 84, "#ff4fa3", "#b92bff",
                                                      extra=sparkles)))
    out.append(("rating-good", "battle", word_picture("Good", 84, "#3ee08f", "#1d9e6a")))
    out.append(("rating-combo", "battle", word_picture("Combo", 84, "#33b6ff", "#3d63e8")))
    out.append(("rating-bad", "battle", word_picture("Bad", 84, "#b9a08a", "#7a6555",
                                                     slant=6)))
    out.append(("rating-miss", "battle", word_picture("Miss", 84, "#ff6a7a", "#a8243c",
                                                      slant=10)))

    # health bar: a groove, and its fill
    s = Svg(640, 44)
    s.rect(4, 4, 632, 36, 18, s.linear([(0, "#17102e"), (1, "#3a2e66")]), INK, 6)
    s.rect(14, 11, 612, 8, 4, "#ffffff", None, None, 'fill-opacity="0.12"')
    out.append(("health-bar", "battle", s))
    s = Svg(640, 44)
    s.rect(4, 4, 632, 36, 18, s.shade("#3ee08f", 0.35, 0.25), INK, 6)
    s.rect(18, 10, 604, 7, 3.5, WHITE, None, None, 'fill-opacity="0.45"')
    out.append(("health-bar-fill", "battle", s))
    s = Svg(640, 44)
    s.rect(4, 4, 632, 36, 18, s.shade("#ff4f6a", 0.35, 0.25), INK, 6)
    s.rect(18, 10, 604, 7, 3.5, WHITE, None, None, 'fill-opacity="0.45"')
    out.append(("health-bar-opponent", "battle", s))

    # result banners
    def ribbon(colour, droop):
        def draw(s, w, h):
            y0, y1 = h * 0.2, h * 0.82
            left = [(8, y0 + 16 + droop), (70, y0 + droop), (70, y1 + droop), (8, y1 + 16 + droop),
                    (34, (y0 + y1) / 2 + 8 + droop)]
            right = [(w - 8, y0 + 16 + droop), (w - 70, y0 + droop), (w - 70, y1 + droop),
                     (w - 8, y1 + 16 + droop), (w - 34, (y0 + y1) / 2 + 8 + droop)]
            s.poly(left, darker(colour, 0.3), INK, 5)
            s.poly(right, darker(colour, 0.3), INK, 5)
            d = (f"M44 {num(y0)} Q{num(w / 2)} {num(y0 - 22 + 2 * droop)} {num(w - 44)} {num(y0)} "
                 f"L{num(w - 44)} {num(y1)} Q{num(w / 2)} {num(y1 - 22 + 2 * droop)} 44 {num(y1)} Z")
            s.path(d, s.shade(colour, 0.25, 0.2), INK, 6)
        return draw
    out.append(("result-won", "battle", word_picture("You Win!", 96, "#fff3a8", GOLD, slant=-6,
                                                     pad=44, extra=ribbon("#ff4fa3", 0))))
    out.append(("result-lost", "battle", word_picture("You Lose", 96, "#c9d0ff", "#7c86d0",
                                                      slant=0, pad=44, extra=ribbon("#4b4f86", 14))))
    s = Svg(640, 640)
    rays = 16
    for i in range(rays):
        a0 = i * 360 / rays
        p = [(320, 320), polar(320, 320, 318, a0 - 7), polar(320, 320, 318, a0 + 7)]
        s.poly(p, s.radial([(0, "#fff6b0", 0.9), (1, GOLD, 0)], 0, 0, 100) if False else
               ("#ffe37a" if i % 2 == 0 else "#ff9ad0"), None, None, 'fill-opacity="0.55"')
    s.circle(320, 320, 150, s.radial([(0, "#fffbe0", 0.9), (1, "#ffe37a", 0)]))
    for i in range(8):
        x, y = polar(320, 320, 230, i * 45 + 10)
        sparkle(s, x, y, 16, "#fff6b0")
    out.append(("result-decoration", "battle", s))
    return out


# Panels and buttons ---------------------------------------------------------------------------

def panel(w, h, title=None, accent="#ff4fa3", title_size=46):
    s = Svg(w, h)
    s.rect(14, h - 40, w - 28, 32, 16, INK)                      # drop shadow along the bottom
    big_rect(s, 6, 6, w - 12, h - 16, 30, s.linear([(0, PANEL_TOP), (1, PANEL_BOTTOM)]), INK, 8)
    outline_rect(s, 20, 20, w - 40, h - 44, 20, RIM, 4, 'stroke-opacity="0.75"')
    if title:
        tw = measure(title.upper(), title_size) + 90
        tw = min(tw, w - 40)
        s.rect((w - tw) / 2, 2, tw, title_size + 40, 24, s.shade(accent, 0.3, 0.25), INK, 6)
        lettering(s, title, w / 2, 22, title_size, WHITE, "#ffe9f4", shadow=False, shine=False)
    return s


def pill(w, h, colour):
    s = Svg(w, h)
    r = (h - 16) / 2
    s.rect(4, 10, w - 8, h - 14, r, darker(colour, 0.45), INK, 6)
    s.rect(4, 4, w - 8, h - 16, r, s.shade(colour, 0.35, 0.2), INK, 6)
    s.rect(22, 12, w - 44, (h - 16) * 0.22, (h - 16) * 0.11, WHITE, None, None,
           'fill-opacity="0.4"')
    return s


def round_button(colour, icon):
    s = Svg(112, 112)
    s.circle(56, 60, 50, darker(colour, 0.45), INK, 6)
    s.circle(56, 54, 50, s.shade(colour, 0.35, 0.2), INK, 6)
    s.ellipse(56, 26, 28, 9, WHITE, None, None, 'fill-opacity="0.4"')
    icon(s, 56, 54)
    return s


def icon_pause(s, x, y):
    s.rect(x - 20, y - 22, 14, 44, 5, WHITE, INK, 4)
    s.rect(x + 6, y - 22, 14, 44, 5, WHITE, INK, 4)


def icon_play(s, x, y):
    s.path(rounded_poly_path([(x - 14, y - 24), (x + 24, y), (x - 14, y + 24)], 6), WHITE, INK, 4)


def icon_restart(s, x, y):
    a = [polar(x, y, 20, t) for t in range(-60, 241, 20)]
    s.tube(a, WHITE, 9, 4)
    tip = polar(x, y, 20, -60)
    s.poly([(tip[0] - 4, tip[1] - 14), (tip[0] + 14, tip[1] + 2), (tip[0] - 8, tip[1] + 10)],
           WHITE, INK, 4)


def icon_home(s, x, y):
    s.path(rounded_poly_path([(x - 24, y - 2), (x, y - 24), (x + 24, y - 2), (x + 17, y - 2),
                              (x + 17, y + 22), (x - 17, y + 22), (x - 17, y - 2)], 3), WHITE, INK, 4)
    s.rect(x - 6, y + 6, 12, 16, 3, mix(WHITE, INK, 0.35), INK, 3)


def icon_chevron(direction):
    def draw(s, x, y):
        p = [polar(x, y, 16, direction + 135), polar(x + 4 * math.cos(math.radians(direction)),
             y + 4 * math.sin(math.radians(direction)), 14, direction), polar(x, y, 16, direction - 135)]
        s.tube(p, WHITE, 10, 4)
    return draw


def icon_return(s, x, y):
    """Back: a hooked arrow turning back to the left, unlike the week browser's plain chevrons."""
    arc = [polar(x + 2, y + 2, 14, t) for t in range(-90, 91, 15)]
    path = [(x - 10, y - 12)] + arc + [(x - 12, y + 16)]
    s.tube(path, WHITE, 9, 4)
    s.poly([(x - 24, y - 12), (x - 8, y - 25), (x - 8, y + 1)], WHITE, INK, 4)


def icon_close(s, x, y):
    s.tube([(x - 15, y - 15), (x + 15, y + 15)], WHITE, 10, 4)
    s.tube([(x + 15, y - 15), (x - 15, y + 15)], WHITE, 10, 4)


def icon_minus(s, x, y):
    s.tube([(x - 18, y), (x + 18, y)], WHITE, 11, 4)


def icon_plus(s, x, y):
    bars = [[(x - 18, y), (x + 18, y)], [(x, y - 18), (x, y + 18)]]
    for bar in bars:                 # both outlines first, so neither bar's ink crosses the other
        s.line(bar, INK, 19)
    for bar in bars:
        s.line(bar, WHITE, 11)


def icon_video(s, x, y):
    s.rect(x - 26, y - 17, 38, 34, 7, WHITE, INK, 4)
    s.path(rounded_poly_path([(x + 12, y - 4), (x + 26, y - 14), (x + 26, y + 14), (x + 12, y + 4)], 3),
           WHITE, INK, 4)
    s.path(rounded_poly_path([(x - 13, y - 9), (x + 2, y), (x - 13, y + 9)], 2), "#ff4f6a", None)


def draw_coin(s, x, y, r):
    s.circle(x, y + r * 0.12, r, darker(GOLD, 0.45), INK, max(3, r * 0.12))
    s.circle(x, y, r, s.shade(GOLD, 0.4, 0.2), INK, max(3, r * 0.12))
    s.circle(x, y, r * 0.7, None, "#fff2b0", max(2, r * 0.08), 'stroke-opacity="0.8"')
    s.poly(star_points(x, y, r * 0.45, r * 0.2, 5), "#fff2b0", darker(GOLD, 0.3), max(2, r * 0.06))


def draw_lock(s, x, y, r):
    shackle = [polar(x, y - r * 0.25, r * 0.5, t) for t in range(180, 361, 15)]
    shackle = [(shackle[0][0], y + r * 0.05)] + shackle + [(shackle[-1][0], y + r * 0.05)]
    s.tube(shackle, "#c9cde8", r * 0.2, max(3, r * 0.08))
    s.rect(x - r * 0.8, y - r * 0.2, r * 1.6, r * 1.15, r * 0.22, s.shade(GOLD, 0.35, 0.25), INK,
           max(3, r * 0.1))
    s.circle(x, y + r * 0.25, r * 0.17, INK)
    s.rect(x - r * 0.07, y + r * 0.25, r * 0.14, r * 0.38, r * 0.05, INK)


def menu_pictures():
    out = []
    out.append(("panel-pause", "ui", panel(620, 480, "Paused", "#33b6ff")))
    out.append(("panel-start", "ui", panel(640, 300, "Tap to start", "#3ee08f")))
    out.append(("panel-out-of-health", "ui", panel(680, 460, "Out of health", "#ff4f6a", 42)))
    out.append(("panel-result", "ui", panel(760, 620)))
    out.append(("panel-consent", "ui", panel(900, 540, "Hello!", "#ffd23f")))
    out.append(("panel-out-of-coins", "ui", panel(680, 420, "Need more coins", "#ffb21f", 40)))
    s = panel(720, 240)
    for i, (_, colour, direction) in enumerate(LANES):
        draw_arrow(s, 210 + i * 100, 82, 64, direction, colour, 5, shine=False)
    out.append(("panel-loading", "ui", s))
    out.append(("panel-week", "ui", panel(760, 440)))
    out.append(("panel-free-play-entry", "ui", pill(640, 104, "#5a47b8")))
    out.append(("panel-settings", "ui", panel(960, 560, "Settings", RIM)))
    out.append(("panel-calibration", "ui", panel(900, 600, "Tap along", "#ff4fa3")))
    out.append(("panel-message", "ui", panel(760, 440, None)))
    s = panel(760, 330, None)
    for i, (_, colour, direction) in enumerate(LANES):      # the four lanes' arrows along the top rim
        draw_arrow(s, 40 + i * 40, 30, 30, direction, colour, 3, shine=False)
    out.append(("panel-hint", "ui", s))
    s = Svg(440, 48)                                         # the battle's score-and-streak line
    s.rect(3, 3, 434, 42, 21, "#17102e", INK, 4, 'fill-opacity="0.82"')
    s.rect(12, 8, 416, 32, 16, None, RIM, 2, 'stroke-opacity="0.5"')
    out.append(("panel-score", "ui", s))
    s = Svg(452, 76)
    s.rect(3, 3, 446, 70, 22, "#1c1440", INK, 4, 'fill-opacity="0.55"')
    s.rect(12, 10, 428, 56, 16, None, RIM, 2, 'stroke-opacity="0.45"')
    out.append(("panel-setting-row", "ui", s))
    out.append(("button-violet", "ui", pill(320, 104, RIM)))
    s = Svg(420, 260)
    s.rect(6, 18, 408, 236, 48, darker("#ff4fa3", 0.5), INK, 7)
    s.rect(6, 6, 408, 236, 48, s.shade("#ff4fa3", 0.3, 0.25), INK, 7)
    s.rect(40, 20, 340, 36, 18, WHITE, None, None, 'fill-opacity="0.35"')
    out.append(("pad-tap", "ui", s))

    for name, colour in [("primary", "#3ee08f"), ("secondary", "#33b6ff"), ("danger", "#ff4f6a"),
                         ("gold", GOLD), ("pink", "#ff4fa3")]:
        out.append((f"button-{name}", "ui", pill(320, 104, colour)))
    icons = [("pause", "#33b6ff", icon_pause), ("resume", "#3ee08f", icon_play),
             ("restart", "#ffb21f", icon_restart), ("home", "#ff4fa3", icon_home),
             ("back", "#8a74e8", icon_return), ("close", "#ff4f6a", icon_close),
             ("next", "#33b6ff", icon_chevron(0)), ("previous", "#33b6ff", icon_chevron(180)),
             ("video", "#ffd23f", icon_video), ("minus", RIM, icon_minus), ("plus", RIM, icon_plus)]
    for name, colour, icon in icons:
        out.append((f"button-{name}", "ui", round_button(colour, icon)))
    # lane buttons: the touch pads under the playfield
    for lane, (name, colour, direction) in enumerate(LANES):
        def pad(direction=direction, colour=colour):
            s = Svg(200, 200)
            s.rect(8, 8, 184, 184, 36, mix(colour, INK, 0.55), INK, 6, 'fill-opacity="0.55"')
            s.rect(20, 20, 160, 160, 28, None, colour, 4, 'stroke-opacity="0.7"')
            draw_arrow(s, 100, 100, 100, direction, colour, 6, shine=False)
            return s
        out.append((f"button-lane-{name}", "ui", pad()))
        out.append((f"shaped-button-lane-{name}", "ui", shaped(pad, lane, 100, 100, 18)))

    s = Svg(96, 96)
    draw_coin(s, 48, 46, 38)
    out.append(("coin", "ui", s))
    s = Svg(96, 96)
    draw_lock(s, 48, 42, 40)
    out.append(("lock", "ui", s))

    s = Svg(600, 36)
    s.rect(3, 3, 594, 30, 15, "#1c1440", INK, 5)
    out.append(("slider-track", "ui", s))
    s = Svg(600, 36)
    s.rect(3, 3, 594, 30, 15, s.linear([(0, "#ff4fa3"), (0.5, "#ffd23f"), (1, "#3ee08f")], 0, 0, 100, 0),
           INK, 5)
    s.rect(16, 8, 568, 6, 3, WHITE, None, None, 'fill-opacity="0.45"')
    out.append(("slider-fill", "ui", s))

    def menu_card(text, colour, deco, middle=74, largest=58):
        s = Svg(560, 160)
        s.rect(6, 16, 548, 136, 40, darker(colour, 0.5), INK, 7)
        s.rect(6, 6, 548, 136, 40, s.shade(colour, 0.3, 0.25), INK, 7)
        deco(s)
        size = min(largest, largest * 400 / measure(text.upper(), largest))
        lettering(s, text, 310, middle - size / 2, size, WHITE, "#fff0c8")
        return s
    out.append(("menu-story-mode", "ui", menu_card("Story mode", "#ff4fa3",
                lambda s: draw_arrow(s, 58, 74, 58, 0, "#ffd23f", 5, False))))
    out.append(("menu-free-play", "ui", menu_card("Free play", "#33b6ff",
                lambda s: draw_arrow(s, 58, 74, 58, -90, "#3ee08f", 5, False))))
    # PLAY's word sits higher: the line under it says what it will play
    out.append(("menu-play", "ui", menu_card("Play", "#3ee08f",
                lambda s: draw_arrow(s, 58, 74, 58, 0, "#ff4fa3", 5, False), middle=58, largest=52)))
    for text, colour, colour2 in [("Easy", "#3ee08f", "#1d9e6a"), ("Normal", "#ffd23f", "#ff8a1f"),
                                  ("Hard", "#ff4f6a", "#c21f4a")]:
        out.append((f"difficulty-{text.lower()}", "ui", word_picture(text, 70, colour, colour2, slant=-6,
                                                                      pad=20)))
    for week in range(9):
        text = "Tutorial" if week == 0 else f"Week {week}"
        colour = LANES[week % 4][1]
        out.append((f"week-title-{week}", "ui", word_picture(text, 76, colour, darker(colour, 0.3),
                                                             slant=-6, pad=20)))
    return out


# Title and backgrounds ------------------------------------------------------------------------

# The title's arrows, scattered round its logo, its start prompt and the progress under it.
TITLE_SPOTS = [(120, 110, 0), (1150, 140, 1), (150, 630, 2), (1130, 630, 3), (200, 250, 3),
               (1090, 270, 0), (60, 380, 1), (1230, 400, 2)]
# The menu's arrows: only where no page of the menu draws anything (the back button top left,
# the coin box top right, the cards, panels and lists in the middle, the settings page's panel,
# Start and Settings bottom right). tests/menus/menu_background_test checks every page against the boxes listed in the
# manifest (and the title against its own).
MENU_SPOTS = [(70, 250, 1), (70, 400, 2), (80, 550, 0), (64, 666, 3), (1200, 230, 0), (1200, 350, 3),
              (1214, 470, 2)]
ARROW_SIZE = 84
ARROW_OUTLINE = 6


def backdrop(top, bottom, ray, seed_colours, spots):
    s = Svg(1280, 720)
    s.rect(0, 0, 1280, 720, 0, s.linear([(0, top), (1, bottom)]))
    d = []
    for i in range(12):
        a = i * 30
        p = [(640, 420), polar(640, 420, 1100, a - 6), polar(640, 420, 1100, a + 6)]
        d.append("M" + " L".join(f"{num(x)} {num(y)}" for x, y in p) + "Z")
    s.path("".join(d), ray, None, None, 'fill-opacity="0.16"')
    for x, y, lane in spots:
        _, colour, direction = LANES[lane]
        s.open(opacity=0.5)
        draw_arrow(s, x, y, ARROW_SIZE, direction, seed_colours[lane], ARROW_OUTLINE, False)
        s.close()
        # The arrow's box, outline included (it is as wide as it is high in every direction).
        half = ARROW_SIZE * 62 / 140 + ARROW_OUTLINE / 2
        s.decorations.append([round(x - half, 1), round(y - half, 1), round(2 * half, 1), round(2 * half, 1)])
    return s


def title_pictures():
    out = []
    s = Svg(820, 440)
    s.open("translate(410 205) scale(1.45 0.86)")
    s.poly(star_points(0, 0, 236, 176, 16), s.radial([(0, "#fff6b0"), (1, "#ff9d2e")]), INK, 5)
    s.close()
    lettering(s, "Beat", 410, 36, 130, "#ff4fa3", "#b92bff", slant=-8)
    lettering(s, "Duel", 410, 196, 130, "#33b6ff", "#3d48e8", slant=-8)
    for i, (_, colour, direction) in enumerate(LANES):
        draw_arrow(s, 260 + i * 100, 396, 72, direction, colour, 6, False)
    out.append(("logo", "title", s))
    frames = [("#fff3a8", 1.0), ("#fff3a8", 0.45), (WHITE, 1.0), ("#ff9ad0", 1.0)]
    # the same prompt for touch screens; both are as wide, so either fits the title's layout
    w = int(measure("PRESS TO START", 56) + 60)
    for word in ("press", "tap"):
        for i, (colour, alpha) in enumerate(frames):
            s = Svg(w, 110)
            s.open(opacity=alpha)
            lettering(s, f"{word} to start", w / 2, 22, 56, colour, darker(colour, 0.2))
            s.close()
            out.append((f"title-{word}-to-start-{i}", "title", s))
    out.append(("title-background", "title", backdrop("#2a1a66", "#6a2a8a", "#ffd23f",
                                                      [c for _, c, _ in LANES], TITLE_SPOTS)))
    out.append(("menu-background", "title", backdrop("#123a7a", "#3a1a6a", "#33b6ff",
                                                     [c for _, c, _ in LANES], MENU_SPOTS)))
    return out


def dialogue_boxes():
    out = []
    w, h = 1100, 260
    # castle: dark stone with gold trim, light text
    s = Svg(w, h)
    s.rect(14, h - 36, w - 28, 30, 14, INK)
    big_rect(s, 6, 6, w - 12, h - 18, 24, s.linear([(0, "#4b4570"), (1, "#2c2848")]), INK, 8)
    outline_rect(s, 22, 22, w - 44, h - 50, 14, "#e0b84a", 5)
    for x in (40, w - 40):
        for y in (40, h - 46):
            s.circle(x, y, 8, "#e0b84a", INK, 3)
    out.append(("dialogue-box-castle", "dialogue", s))
    # opera: warm cream card with red velvet edge, dark text
    s = Svg(w, h)
    s.rect(14, h - 36, w - 28, 30, 14, INK)
    big_rect(s, 6, 6, w - 12, h - 18, 30, s.linear([(0, "#c0263e"), (1, "#8a1430")]), INK, 8)
    big_rect(s, 24, 22, w - 48, h - 52, 20, s.linear([(0, "#fff8e6"), (1, "#f3e2bf")]), "#e0b84a", 5)
    for x in range(60, w - 40, 90):
        s.circle(x, 14, 5, "#ffd87a", INK, 2)
    out.append(("dialogue-box-opera", "dialogue", s))
    # space: night-blue glass with cyan glow, light text
    s = Svg(w, h)
    s.rect(14, h - 36, w - 28, 30, 14, INK)
    big_rect(s, 6, 6, w - 12, h - 18, 34, s.linear([(0, "#16245a"), (1, "#0b1030")]), INK, 8)
    outline_rect(s, 20, 20, w - 40, h - 46, 24, "#4ff0ff", 4, 'stroke-opacity="0.85"')
    for x, y, r in [(90, 60, 3), (300, 200, 2), (520, 50, 2.5), (760, 190, 3), (980, 70, 2),
                    (1040, 200, 2.5), (180, 180, 2)]:
        s.circle(x, y, r, WHITE, None, None, 'fill-opacity="0.8"')
    out.append(("dialogue-box-space", "dialogue", s))
    return out
