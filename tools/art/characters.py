"""The cast: the player's character, the girlfriend and the opponents, with their poses,
health-bar icons and dialogue portraits.

Every figure is one rig (hips, knees, shoulders, elbows, head) posed by a handful of numbers, so
all poses of a character share one drawing and one look. A sing pose leans, steps and points
towards its lane; a miss pose keeps the lane's lean with drooping arms, a hurt face and washed
out colours.
"""
import math

from svg import (Svg, INK, WHITE, num, mix, darker, lighter, muted, polar, rounded_poly_path,
                 star_points)

W, H = 400, 440          # canvas of every pose of every character
CX, GROUND = 200, 424    # feet centre

LANE_NAMES = ["left", "down", "up", "right"]


# Faces ----------------------------------------------------------------------------------------

class Face:
    def __init__(self, eyes="open", mouth="smile", brows=0, look=(0, 0), extra=()):
        self.eyes = eyes      # open, happy, hurt, wide, half, sad, closed, narrow
        self.mouth = mouth    # smile, open, sing, grin, frown, wobble, o, smirk, flat, grit, laugh
        self.brows = brows    # -1 angry ... 0 ... +1 worried, 2 raised
        self.look = look
        self.extra = set(extra)   # sweat, tear, blush, sparkle, steam, shades


MOODS = {
    "idle": Face("open", "smile"),
    "sing": Face("open", "sing"),
    "miss": Face("hurt", "wobble", 1, extra=("sweat",)),
    "win": Face("happy", "grin", 0, extra=("blush",)),
    "lose": Face("sad", "frown", 1, extra=("sweat", "tear")),
    "happy": Face("happy", "grin", 0, extra=("blush",)),
    "laugh": Face("closed", "laugh", 0, extra=("blush",)),
    "proud": Face("half", "grin", 2),
    "annoyed": Face("half", "flat", -1, (1, 0)),
    "angry": Face("narrow", "grit", -1, extra=("steam",)),
    "surprised": Face("wide", "o", 2),
    "smug": Face("half", "smirk", 2, (1, 0), ("shades_up",)),
    "sad": Face("sad", "frown", 1, extra=("tear",)),
    "determined": Face("narrow", "flat", -1),
    "excited": Face("wide", "laugh", 2, extra=("sparkle",)),
    "calm": Face("open", "smile", 0, (-1, 0)),
    "haughty": Face("closed", "smirk", 2),
    "fiery": Face("narrow", "open", -1, extra=("steam",)),
    "teary": Face("sad", "wobble", 1, extra=("tear", "sparkle")),
    "cool": Face("open", "smirk", 0, extra=("shades",)),
    "hyped": Face("happy", "laugh", 2, extra=("sparkle", "shades_up")),
}


def draw_eye(s, x, y, r, face, side, kit):
    mode = face.eyes
    lx, ly = face.look
    ow = max(2.5, r * 0.09)
    ink = INK
    if mode in ("open", "wide", "sad", "half", "narrow"):
        ry = {"open": 0.23, "wide": 0.27, "sad": 0.2, "half": 0.2, "narrow": 0.13}[mode] * r
        rx = (0.19 if mode != "wide" else 0.22) * r
        s.ellipse(x, y, rx, ry, WHITE, ink, ow)
        pr = (0.1 if mode != "wide" else 0.075) * r
        px, py = x + lx * rx * 0.4, y + ly * ry * 0.35 + (0.03 * r if mode == "sad" else 0)
        s.circle(px, py, pr, kit.get("eye", INK))
        s.circle(px - pr * 0.35, py - pr * 0.4, pr * 0.35, WHITE)
        if mode == "half":
            # a heavy lid over the top half
            s.path(f"M{num(x - rx - 1)} {num(y)} Q{num(x)} {num(y - ry * 1.5)} {num(x + rx + 1)} {num(y)} "
                   f"Q{num(x)} {num(y - ry * 0.25)} {num(x - rx - 1)} {num(y)}Z", kit["skin"], ink, ow)
        if mode == "narrow":
            d = -1 if side < 0 else 1
            s.line([(x - rx, y - ry * (0.9 if d < 0 else 0.1) - 2),
                    (x + rx, y - ry * (0.1 if d < 0 else 0.9) - 2)], ink, ow * 1.2)
    elif mode == "happy":
        s.line([(x - 0.17 * r, y + 0.05 * r), (x, y - 0.12 * r), (x + 0.17 * r, y + 0.05 * r)], ink, ow * 1.5)
    elif mode == "closed":
        s.line([(x - 0.17 * r, y - 0.02 * r), (x, y + 0.1 * r), (x + 0.17 * r, y - 0.02 * r)], ink, ow * 1.5)
    elif mode == "hurt":
        d = 1 if side < 0 else -1
        s.line([(x - 0.16 * r * d, y - 0.12 * r), (x + 0.12 * r * d, y), (x - 0.16 * r * d, y + 0.12 * r)],
               ink, ow * 1.5)
    if kit.get("lashes") and mode in ("open", "wide", "half", "sad"):
        for k in (-1, 0, 1):
            a = -90 + side * 40 + k * 16
            bx, by = polar(x + side * 0.12 * r, y - 0.18 * r, 0.02 * r, a)
            ex, ey = polar(bx, by, 0.1 * r, a)
            s.line([(bx, by), (ex, ey)], ink, ow * 0.9)


def draw_mouth(s, x, y, r, face, kit):
    m = face.mouth
    ow = max(2.5, r * 0.09)
    w = 0.2 * r
    red = "#c9304d"
    if m == "smile":
        s.path(f"M{num(x - w)} {num(y - 0.03 * r)} Q{num(x)} {num(y + 0.16 * r)} {num(x + w)} {num(y - 0.03 * r)}",
               None, INK, ow * 1.3)
    elif m == "smirk":
        s.path(f"M{num(x - w)} {num(y + 0.03 * r)} Q{num(x + 0.05 * r)} {num(y + 0.1 * r)} {num(x + w * 1.1)} "
               f"{num(y - 0.08 * r)}", None, INK, ow * 1.3)
    elif m == "flat":
        s.line([(x - w * 0.8, y + 0.03 * r), (x + w * 0.8, y + 0.01 * r)], INK, ow * 1.3)
    elif m == "frown":
        s.path(f"M{num(x - w)} {num(y + 0.08 * r)} Q{num(x)} {num(y - 0.1 * r)} {num(x + w)} {num(y + 0.08 * r)}",
               None, INK, ow * 1.3)
    elif m == "wobble":
        pts = []
        for i in range(7):
            t = i / 6
            pts.append((x - w + 2 * w * t, y + 0.02 * r + (0.035 * r if i % 2 else -0.035 * r)))
        s.line(pts, INK, ow * 1.1)
    elif m in ("open", "sing", "laugh", "o", "grin"):
        if m == "o":
            s.ellipse(x, y + 0.04 * r, 0.09 * r, 0.12 * r, "#5a1530", INK, ow)
            return
        if m == "grin":
            d = (f"M{num(x - w * 1.15)} {num(y - 0.04 * r)} Q{num(x)} {num(y + 0.02 * r)} {num(x + w * 1.15)} "
                 f"{num(y - 0.04 * r)} Q{num(x)} {num(y + 0.3 * r)} {num(x - w * 1.15)} {num(y - 0.04 * r)}Z")
            s.path(d, WHITE, INK, ow)
            return
        depth = {"open": 0.26, "sing": 0.3, "laugh": 0.34}[m] * r
        width = w * (1.0 if m != "laugh" else 1.25)
        top = y - 0.05 * r
        d = (f"M{num(x - width)} {num(top)} Q{num(x)} {num(top - 0.05 * r)} {num(x + width)} {num(top)} "
             f"Q{num(x + width * 0.9)} {num(top + depth)} {num(x)} {num(top + depth)} "
             f"Q{num(x - width * 0.9)} {num(top + depth)} {num(x - width)} {num(top)}Z")
        s.path(d, "#5a1530", INK, ow)
        s.ellipse(x, top + depth * 0.72, width * 0.5, depth * 0.22, red)
    elif m == "grit":
        s.rect(x - w, y - 0.06 * r, 2 * w, 0.16 * r, 0.05 * r, WHITE, INK, ow)
        s.line([(x - w, y + 0.02 * r), (x + w, y + 0.02 * r)], INK, ow * 0.6)


def draw_brows(s, hx, ey, r, face, kit):
    if kit.get("no_brows"):
        return
    colour = kit.get("brow", darker(kit.get("hair", "#5a3a2a"), 0.35))
    sw = max(4, r * 0.09) * kit.get("brow_weight", 1)
    for side in (-1, 1):
        bx = hx + side * 0.36 * r
        by = ey - 0.34 * r - (0.06 * r if face.brows == 2 else 0)
        tilt = {-1: 0.1, 0: 0.0, 1: -0.09, 2: 0.0}[face.brows] * r
        inner = (bx - side * 0.15 * r, by + tilt)
        outer = (bx + side * 0.15 * r, by - tilt - (0.03 * r if face.brows == 2 else 0))
        s.line([inner, outer], colour, sw)


def draw_extras(s, hx, hy, r, face, kit):
    if "blush" in face.extra or kit.get("blush"):
        for side in (-1, 1):
            s.ellipse(hx + side * 0.52 * r, hy + 0.28 * r, 0.14 * r, 0.08 * r, "#ff7a9a", None, None,
                      'fill-opacity="0.55"')
    if "sweat" in face.extra:
        x, y = hx + 0.78 * r, hy - 0.42 * r
        s.path(f"M{num(x)} {num(y - 0.2 * r)} Q{num(x + 0.13 * r)} {num(y)} {num(x)} {num(y + 0.06 * r)} "
               f"Q{num(x - 0.13 * r)} {num(y)} {num(x)} {num(y - 0.2 * r)}Z", "#8fe3ff", INK, max(2.5, r * 0.05))
    if "tear" in face.extra:
        for side in (-1, 1):
            x, y = hx + side * 0.4 * r, hy + 0.16 * r
            s.path(f"M{num(x)} {num(y)} Q{num(x + 0.07 * r)} {num(y + 0.16 * r)} {num(x)} {num(y + 0.18 * r)} "
                   f"Q{num(x - 0.07 * r)} {num(y + 0.16 * r)} {num(x)} {num(y)}Z", "#8fe3ff", INK, max(2, r * 0.04))
    if "steam" in face.extra:
        for side in (-1, 1):
            x, y = hx + side * 1.02 * r, hy - 0.75 * r
            s.path(f"M{num(x)} {num(y)} q{num(side * 0.12 * r)} {num(-0.1 * r)} 0 {num(-0.2 * r)} "
                   f"q{num(-side * 0.12 * r)} {num(-0.1 * r)} 0 {num(-0.2 * r)}", None, WHITE,
                   max(4, r * 0.08), 'stroke-opacity="0.9"')
    if "sparkle" in face.extra:
        for x, y, k in [(hx - 1.0 * r, hy - 0.7 * r, 0.16), (hx + 1.05 * r, hy - 0.1 * r, 0.12)]:
            s.poly(star_points(x, y, k * r, k * r * 0.35, 4), "#fff3a8", INK, max(2, r * 0.04))


# Heads ----------------------------------------------------------------------------------------

def draw_head(s, kit, hx, hy, r, face, tilt=0, muted_look=False):
    """Head, face, hair and headwear, centred on (hx, hy) with radius r."""
    ow = max(3, r * 0.1)
    pal = kit["palette"] if not muted_look else kit["muted"]
    sp = dict(kit, skin=pal["skin"], hair=pal.get("hair", "#5a3a2a"))
    s.open(f"rotate({num(tilt)} {num(hx)} {num(hy)})" if tilt else None)
    for fn in kit.get("back", []):
        fn(s, hx, hy, r, pal)
    style = kit.get("head", "round")
    if style == "box":
        s.path(rounded_poly_path([(hx - 0.95 * r, hy - 0.85 * r), (hx + 0.95 * r, hy - 0.85 * r),
                                  (hx + 0.9 * r, hy + 0.85 * r), (hx - 0.9 * r, hy + 0.85 * r)], 0.25 * r),
               s.shade(pal["skin"], 0.3, 0.2), INK, ow)
    else:
        # ears, then the head
        if not kit.get("no_ears"):
            for side in (-1, 1):
                s.ellipse(hx + side * 0.93 * r, hy + 0.08 * r, 0.17 * r, 0.22 * r, pal["skin"], INK, ow * 0.8)
        s.ellipse(hx, hy, r, r * kit.get("head_ry", 0.98), s.shade(pal["skin"], 0.18, 0.14), INK, ow)
    ey = hy + kit.get("eye_y", 0.02) * r
    if style == "box":
        robot_face(s, hx, ey, r, face, pal)
    else:
        for side in (-1, 1):
            draw_eye(s, hx + side * 0.36 * r + face.look[0] * 0.05 * r, ey, r, face, side, sp)
        draw_brows(s, hx, ey, r, face, sp)
        if "shades_up" in face.extra:
            shades(s, hx, ey - 0.62 * r, r)
        elif "shades" in face.extra or kit.get("shades"):
            shades(s, hx, ey, r)
        for fn in kit.get("face", []):
            fn(s, hx, hy, r, pal, face)
        if not kit.get("hide_mouth"):
            draw_mouth(s, hx + face.look[0] * 0.06 * r, hy + kit.get("mouth_y", 0.45) * r, r, face, sp)
    for fn in kit.get("top", []):
        fn(s, hx, hy, r, pal)
    draw_extras(s, hx, hy, r, face, sp)
    s.close()


def shades(s, hx, ey, r):
    ow = max(3, r * 0.08)
    for side in (-1, 1):
        s.path(rounded_poly_path([(hx + side * 0.1 * r, ey - 0.17 * r), (hx + side * 0.64 * r, ey - 0.2 * r),
                                  (hx + side * 0.58 * r, ey + 0.16 * r), (hx + side * 0.14 * r, ey + 0.14 * r)],
                                 0.06 * r), s.linear([(0, "#3a2f7a"), (1, "#121030")]), INK, ow)
        s.line([(hx + side * 0.22 * r, ey - 0.08 * r), (hx + side * 0.36 * r, ey - 0.12 * r)], "#b9c3ff", ow)
    s.line([(hx - 0.1 * r, ey - 0.12 * r), (hx + 0.1 * r, ey - 0.12 * r)], INK, ow)


def robot_face(s, hx, ey, r, face, pal):
    glow = pal.get("led", "#4ff0ff")
    ow = max(3, r * 0.08)
    s.rect(hx - 0.72 * r, ey - 0.42 * r, 1.44 * r, 0.62 * r, 0.16 * r, "#19223f", INK, ow)
    m = face.eyes
    for side in (-1, 1):
        x = hx + side * 0.34 * r + face.look[0] * 0.06 * r
        if m in ("happy", "closed"):
            s.line([(x - 0.14 * r, ey), (x, ey - 0.16 * r), (x + 0.14 * r, ey)], glow, ow * 1.6)
        elif m == "hurt":
            s.line([(x - 0.12 * r, ey - 0.2 * r), (x + 0.12 * r, ey + 0.04 * r)], glow, ow * 1.4)
            s.line([(x + 0.12 * r, ey - 0.2 * r), (x - 0.12 * r, ey + 0.04 * r)], glow, ow * 1.4)
        elif m in ("narrow", "half"):
            s.line([(x - 0.14 * r, ey - 0.12 * r - side * 0.06 * r), (x + 0.14 * r, ey - 0.12 * r + side * 0.06 * r)],
                   glow, ow * 1.8)
        else:
            s.rect(x - 0.11 * r, ey - 0.26 * r, 0.22 * r, 0.28 * r * (1.1 if m == "wide" else 1), 0.06 * r, glow)
    # speaker grille mouth, open when singing
    mo = face.mouth
    open_ = mo in ("open", "sing", "laugh", "o")
    y = ey + 0.42 * r
    hgt = 0.26 * r if open_ else 0.12 * r
    s.rect(hx - 0.3 * r, y, 0.6 * r, hgt, 0.05 * r, "#19223f" if open_ else "#5a6690", INK, ow)
    if mo in ("grin", "smile", "smirk", "laugh"):
        s.line([(hx - 0.22 * r, y + hgt * 0.5), (hx + 0.22 * r, y + hgt * 0.5)], glow, ow)
    elif mo in ("frown", "wobble", "grit"):
        s.line([(hx - 0.22 * r, y + hgt * 0.5 + 2), (hx, y + 2), (hx + 0.22 * r, y + hgt * 0.5 + 2)], "#ff6a6a", ow)


# Bodies ---------------------------------------------------------------------------------------

def joint_chain(start, lengths_angles):
    out = [start]
    x, y = start
    for length, angle in lengths_angles:
        x, y = polar(x, y, length, angle)
        out.append((x, y))
    return out


def leg_points(hip, foot, length):
    """Hip, knee and foot; the knee bends outwards when the leg is shorter than its length."""
    dx, dy = foot[0] - hip[0], foot[1] - hip[1]
    d = math.hypot(dx, dy) or 1
    half = length / 2
    bend = math.sqrt(max(0.0, half * half - (d / 2) ** 2))
    mx, my = (hip[0] + foot[0]) / 2, (hip[1] + foot[1]) / 2
    side = -1 if foot[0] < CX else 1
    # perpendicular pointing outwards
    nx, ny = -dy / d, dx / d
    if nx * side < 0:
        nx, ny = -nx, -ny
    return [hip, (mx + nx * bend, my + ny * bend), foot]


class Pose:
    def __init__(self, lean=0, hip_dx=0, crouch=0, rise=0, feet=(-26, 26), arm_l=(112, 78),
                 arm_r=(68, 102), head=(0, 0, 0), face="idle", droop=False):
        self.lean, self.hip_dx, self.crouch, self.rise = lean, hip_dx, crouch, rise
        self.feet, self.arm_l, self.arm_r, self.head = feet, arm_l, arm_r, head
        self.face, self.droop = face, droop


def lane_pose(lane, miss=False):
    """The pose for singing (or missing) in a lane. Lane 0 left, 1 down, 2 up, 3 right."""
    if lane == 0:
        p = Pose(lean=-30, hip_dx=-10, feet=(-66, 22), arm_l=(183, 178), arm_r=(128, 215),
                 head=(-14, 4, -12), face="sing")
        p.look = (-1, 0)
        if miss:
            p.arm_l, p.arm_r = (150, 115), (110, 60)
    elif lane == 3:
        p = Pose(lean=30, hip_dx=10, feet=(-22, 66), arm_l=(52, -35), arm_r=(-3, 2),
                 head=(14, 4, 12), face="sing")
        p.look = (1, 0)
        if miss:
            p.arm_l, p.arm_r = (70, 120), (30, 65)
    elif lane == 2:
        p = Pose(lean=0, rise=14, feet=(-16, 16), arm_l=(150, 105), arm_r=(-46, -84),
                 head=(4, -8, 6), face="sing")
        p.look = (0.3, -1)
        if miss:
            p.rise = 4
            p.arm_l, p.arm_r = (120, 80), (-20, 40)
    else:
        p = Pose(lean=0, crouch=1, feet=(-64, 64), arm_l=(150, 100), arm_r=(30, 80),
                 head=(0, 16, 0), face="sing")
        p.look = (0, 1)
        if miss:
            p.crouch = 1.2
            p.arm_l, p.arm_r = (115, 80), (65, 100)
    if miss:
        p.face = "miss"
        p.droop = True
        hx, hy, tilt = p.head
        p.head = (hx, hy + 10, tilt - 10 if lane != 3 else tilt + 10)
    return p


def idle_pose(frame=0):
    p = Pose(face="idle")
    p.look = (0, 0)
    return p


def draw_figure(s, kit, pose, miss=False):
    pal = kit["muted"] if miss else kit["palette"]
    ow = kit.get("outline", 6)
    leg = kit.get("leg", 96)
    torso = kit.get("torso", 104)
    hip_w = kit.get("hip_w", 46)
    sh_w = kit.get("shoulder_w", 80)
    r = kit.get("head_r", 58)
    ua, fa = kit.get("upper_arm", 52), kit.get("fore_arm", 50)
    arm_w = kit.get("arm_w", 22)
    leg_w = kit.get("leg_w", 26)

    hip_y = GROUND - 18 - leg * (1 - 0.4 * pose.crouch) - pose.rise
    hip = (CX + pose.hip_dx, hip_y)
    feet = [(CX + pose.feet[0], GROUND - 10 - pose.rise * 0.5), (CX + pose.feet[1], GROUND - 10 - pose.rise * 0.5)]
    sh_y = hip_y - torso * (1 - 0.1 * pose.crouch)
    sh = (CX + pose.lean, sh_y)
    shoulders = [(sh[0] - sh_w / 2 + 10, sh_y + 14), (sh[0] + sh_w / 2 - 10, sh_y + 14)]
    hx = sh[0] + pose.head[0] + pose.lean * 0.25
    hy = sh_y - r * 0.82 + pose.head[1]

    arms = [joint_chain(shoulders[0], [(ua, pose.arm_l[0]), (fa, pose.arm_l[1])]),
            joint_chain(shoulders[1], [(ua, pose.arm_r[0]), (fa, pose.arm_r[1])])]
    ctx = dict(hip=hip, sh=sh, hip_y=hip_y, sh_y=sh_y, shoulders=shoulders, arms=arms, feet=feet,
               hx=hx, hy=hy, r=r, pose=pose, pal=pal, ow=ow, hip_w=hip_w, sh_w=sh_w)

    for fn in kit.get("behind", []):
        fn(s, ctx)
    # legs and shoes
    leg_len = leg * 1.02
    hips = [(hip[0] - hip_w / 2 + leg_w / 2, hip_y), (hip[0] + hip_w / 2 - leg_w / 2, hip_y)]
    if not kit.get("robe"):
        for i in range(2):
            pts = leg_points(hips[i], feet[i], leg_len)
            s.tube(pts, pal["legs"], leg_w, ow)
            for fn in kit.get("leg_detail", []):
                fn(s, pts, ctx)
    for i, side in enumerate((-1, 1)):
        fx, fy = feet[i]
        s.ellipse(fx + side * 9, fy + 2, 24, 13, s.shade(pal["shoes"], 0.3, 0.2), INK, ow * 0.9)
        if pal.get("sole"):
            s.path(f"M{num(fx + side * 9 - 22)} {num(fy + 6)} Q{num(fx + side * 9)} {num(fy + 18)} "
                   f"{num(fx + side * 9 + 22)} {num(fy + 6)}", None, pal["sole"], 5)
    # torso
    body = [(sh[0] - sh_w / 2, sh_y + 6), (sh[0] + sh_w / 2, sh_y + 6),
            (hip[0] + hip_w / 2 + 6, hip_y + 10), (hip[0] - hip_w / 2 - 6, hip_y + 10)]
    if kit.get("robe"):
        sway = -pose.lean * 0.35
        hem = GROUND - 8 - pose.rise * 0.5
        spread = kit["robe"] + pose.crouch * 26
        body = [(sh[0] - sh_w / 2, sh_y + 6), (sh[0] + sh_w / 2, sh_y + 6),
                (hip[0] + hip_w / 2 + 4, hip_y - 4),
                (CX + pose.hip_dx + spread + sway, hem), (CX + pose.hip_dx - spread + sway, hem),
                (hip[0] - hip_w / 2 - 4, hip_y - 4)]
    s.path(rounded_poly_path(body, 16), s.shade(pal["top"], 0.25, 0.22), INK, ow)
    ctx["body"] = body
    for fn in kit.get("body", []):
        fn(s, ctx)
    # head
    hface = MOODS[pose.face]
    if hasattr(pose, "look"):
        hface = Face(hface.eyes, hface.mouth, hface.brows, pose.look, hface.extra)
    draw_head(s, kit, hx, hy, r, hface, pose.head[2], miss)
    # arms in front
    for i in range(2):
        pts = arms[i]
        s.tube(pts, pal["arms"], arm_w, ow)
        for fn in kit.get("arm_detail", []):
            fn(s, pts, ctx)
        hxp, hyp = pts[-1]
        s.circle(hxp, hyp, arm_w * 0.68, s.shade(pal.get("hands", pal["skin"]), 0.25, 0.15), INK, ow * 0.85)
        for fn in kit.get("hand", []):
            fn(s, i, pts, ctx)
    for fn in kit.get("front", []):
        fn(s, ctx)
    if miss:
        # a small storm cloud of bad luck above the head
        cx, cy = hx + 0.2 * r, hy - r * 1.55
        if kit.get("tall_hat"):
            cx, cy = hx + 1.35 * r, hy - r * 0.9
        for dx, rr in [(-22, 16), (0, 22), (22, 16)]:
            s.circle(cx + dx, cy, rr, "#8c93c4", INK, 4)
        s.rect(cx - 34, cy, 68, 14, 7, "#8c93c4")
        s.poly([(cx - 4, cy + 16), (cx + 8, cy + 16), (cx + 1, cy + 28), (cx + 10, cy + 28),
                (cx - 8, cy + 46), (cx - 2, cy + 32), (cx - 10, cy + 32)], "#ffe15a", INK, 3)


def prepare(kit):
    kit["muted"] = {k: (muted(v) if isinstance(v, str) and v.startswith("#") else v)
                     for k, v in kit["palette"].items()}
    return kit


# Accessories (small drawing pieces shared by the cast) ----------------------------------------

def hair_puff(colour_key="hair", n=7, spread=1.0, lift=0.0):
    def draw(s, hx, hy, r, pal):
        c = pal[colour_key]
        for i in range(n):
            a = 180 + (i + 0.5) * 180 / n
            x, y = polar(hx, hy - lift * r, r * 0.92 * spread, a)
            s.circle(x, y, r * 0.34, s.shade(c, 0.25, 0.2), INK, max(3, r * 0.09))
        s.ellipse(hx, hy - 0.62 * r - lift * r, r * 0.8 * spread, r * 0.34, s.shade(c, 0.25, 0.2))
    return draw


def quiff(s, hx, hy, r, pal):
    c = pal["hair"]
    d = rounded_poly_path([(hx - 0.98 * r, hy - 0.05 * r), (hx - 0.9 * r, hy - 0.7 * r), (hx - 0.3 * r, hy - 1.15 * r),
                           (hx + 0.75 * r, hy - 1.35 * r), (hx + 0.55 * r, hy - 1.0 * r),
                           (hx + 1.02 * r, hy - 0.78 * r), (hx + 0.98 * r, hy - 0.3 * r),
                           (hx + 0.5 * r, hy - 0.55 * r), (hx - 0.1 * r, hy - 0.42 * r),
                           (hx - 0.6 * r, hy - 0.5 * r), (hx - 0.72 * r, hy - 0.02 * r)], 0.14 * r)
    s.path(d, s.shade(c, 0.3, 0.2), INK, max(3, r * 0.1))
    s.line([(hx - 0.2 * r, hy - 0.95 * r), (hx + 0.4 * r, hy - 1.12 * r)], lighter(c, 0.5), max(3, r * 0.07))


def cap(colour_key, brim_side=1, logo=None):
    def draw(s, hx, hy, r, pal):
        c = pal[colour_key]
        ow = max(3, r * 0.1)
        s.path(f"M{num(hx - 0.98 * r)} {num(hy - 0.28 * r)} Q{num(hx - 0.9 * r)} {num(hy - 1.12 * r)} {num(hx)} "
               f"{num(hy - 1.1 * r)} Q{num(hx + 0.9 * r)} {num(hy - 1.12 * r)} {num(hx + 0.98 * r)} {num(hy - 0.28 * r)}Z",
               s.shade(c, 0.3, 0.2), INK, ow)
        bx = hx + brim_side * 0.55 * r
        s.path(f"M{num(hx - 0.2 * r * brim_side)} {num(hy - 0.32 * r)} Q{num(bx + brim_side * 0.6 * r)} "
               f"{num(hy - 0.42 * r)} {num(bx + brim_side * 0.75 * r)} {num(hy - 0.16 * r)} "
               f"Q{num(bx)} {num(hy - 0.08 * r)} {num(hx - 0.2 * r * brim_side)} {num(hy - 0.32 * r)}Z",
               darker(c, 0.25), INK, ow)
        if logo:
            s.circle(hx, hy - 0.7 * r, 0.18 * r, logo, INK, ow * 0.7)
    return draw


def beanie(s, hx, hy, r, pal):
    c = pal["hat"]
    ow = max(3, r * 0.1)
    s.path(f"M{num(hx - 1.0 * r)} {num(hy - 0.3 * r)} Q{num(hx - 0.95 * r)} {num(hy - 1.3 * r)} {num(hx)} "
           f"{num(hy - 1.25 * r)} Q{num(hx + 0.95 * r)} {num(hy - 1.3 * r)} {num(hx + 1.0 * r)} {num(hy - 0.3 * r)}Z",
           s.shade(c, 0.3, 0.2), INK, ow)
    s.rect(hx - 1.04 * r, hy - 0.5 * r, 2.08 * r, 0.3 * r, 0.12 * r, darker(c, 0.18), INK, ow)
    for k in range(-3, 4):
        s.line([(hx + k * 0.26 * r, hy - 0.46 * r), (hx + k * 0.26 * r, hy - 0.24 * r)], darker(c, 0.4), ow * 0.5)
    s.circle(hx, hy - 1.3 * r, 0.2 * r, lighter(c, 0.4), INK, ow)


def headband(s, hx, hy, r, pal):
    c = pal["band"]
    ow = max(3, r * 0.1)
    s.path(f"M{num(hx - 1.0 * r)} {num(hy - 0.42 * r)} Q{num(hx)} {num(hy - 0.72 * r)} {num(hx + 1.0 * r)} "
           f"{num(hy - 0.42 * r)} L{num(hx + 0.98 * r)} {num(hy - 0.2 * r)} Q{num(hx)} {num(hy - 0.5 * r)} "
           f"{num(hx - 0.98 * r)} {num(hy - 0.2 * r)}Z", c, INK, ow)
    s.path(f"M{num(hx + 0.95 * r)} {num(hy - 0.32 * r)} l{num(0.45 * r)} {num(0.2 * r)} l{num(-0.05 * r)} "
           f"{num(0.22 * r)}Z", c, INK, ow * 0.8)


def high_top(s, hx, hy, r, pal):
    c = pal["hair"]
    s.path(rounded_poly_path([(hx - 0.9 * r, hy - 0.3 * r), (hx - 0.85 * r, hy - 1.35 * r),
                              (hx + 0.85 * r, hy - 1.35 * r), (hx + 0.9 * r, hy - 0.3 * r),
                              (hx + 0.7 * r, hy - 0.55 * r), (hx - 0.7 * r, hy - 0.55 * r)], 0.3 * r),
           s.shade(c, 0.25, 0.2), INK, max(3, r * 0.1))


def antenna(s, hx, hy, r, pal):
    ow = max(3, r * 0.1)
    s.tube([(hx, hy - 0.85 * r), (hx + 0.1 * r, hy - 1.35 * r)], "#c9d2ea", 0.1 * r, ow * 0.8)
    s.circle(hx + 0.1 * r, hy - 1.42 * r, 0.17 * r, s.shade(pal["bulb"], 0.4, 0.2), INK, ow)
    for side in (-1, 1):
        s.rect(hx + side * 0.95 * r - 0.14 * r, hy - 0.3 * r, 0.28 * r, 0.5 * r, 0.08 * r, darker(pal["skin"], 0.25),
               INK, ow)


def sailor_cap(s, hx, hy, r, pal):
    ow = max(3, r * 0.1)
    s.ellipse(hx, hy - 0.78 * r, 0.95 * r, 0.3 * r, WHITE, INK, ow)
    s.path(f"M{num(hx - 0.75 * r)} {num(hy - 0.75 * r)} L{num(hx - 0.7 * r)} {num(hy - 0.48 * r)} Q{num(hx)} "
           f"{num(hy - 0.38 * r)} {num(hx + 0.7 * r)} {num(hy - 0.48 * r)} L{num(hx + 0.75 * r)} {num(hy - 0.75 * r)}Z",
           pal["band"], INK, ow)


def captain_hat(s, hx, hy, r, pal):
    ow = max(3, r * 0.1)
    s.path(f"M{num(hx - 0.95 * r)} {num(hy - 0.5 * r)} Q{num(hx - 1.15 * r)} {num(hy - 1.15 * r)} {num(hx)} "
           f"{num(hy - 1.22 * r)} Q{num(hx + 1.15 * r)} {num(hy - 1.15 * r)} {num(hx + 0.95 * r)} {num(hy - 0.5 * r)}Z",
           s.shade(WHITE, 0.0, 0.15), INK, ow)
    s.rect(hx - 0.92 * r, hy - 0.62 * r, 1.84 * r, 0.26 * r, 0.08 * r, pal["coat"], INK, ow)
    s.path(f"M{num(hx - 0.8 * r)} {num(hy - 0.38 * r)} Q{num(hx)} {num(hy - 0.1 * r)} {num(hx + 0.8 * r)} "
           f"{num(hy - 0.38 * r)}Z", INK, INK, ow)
    s.poly(star_points(hx, hy - 0.5 * r, 0.2 * r, 0.09 * r, 5), "#ffd23f", INK, ow * 0.6)


def beard(s, hx, hy, r, pal, face):
    c = pal["beard"]
    ow = max(3, r * 0.1)
    s.path(f"M{num(hx - 0.92 * r)} {num(hy + 0.05 * r)} Q{num(hx - 0.9 * r)} {num(hy + 1.25 * r)} {num(hx)} "
           f"{num(hy + 1.3 * r)} Q{num(hx + 0.9 * r)} {num(hy + 1.25 * r)} {num(hx + 0.92 * r)} {num(hy + 0.05 * r)} "
           f"Q{num(hx + 0.5 * r)} {num(hy + 0.35 * r)} {num(hx)} {num(hy + 0.3 * r)} Q{num(hx - 0.5 * r)} "
           f"{num(hy + 0.35 * r)} {num(hx - 0.92 * r)} {num(hy + 0.05 * r)}Z", s.shade(c, 0.2, 0.2), INK, ow)


def moustache(kind="brush"):
    def draw(s, hx, hy, r, pal, face):
        c = pal["beard"]
        ow = max(3, r * 0.09)
        y = hy + 0.3 * r
        if kind == "handlebar":
            for side in (-1, 1):
                s.path(f"M{num(hx)} {num(y)} Q{num(hx + side * 0.3 * r)} {num(y - 0.16 * r)} "
                       f"{num(hx + side * 0.55 * r)} {num(y + 0.02 * r)} Q{num(hx + side * 0.72 * r)} "
                       f"{num(y - 0.02 * r)} {num(hx + side * 0.7 * r)} {num(y - 0.2 * r)} Q{num(hx + side * 0.9 * r)} "
                       f"{num(y + 0.1 * r)} {num(hx + side * 0.5 * r)} {num(y + 0.14 * r)} Q{num(hx + side * 0.2 * r)} "
                       f"{num(y + 0.14 * r)} {num(hx)} {num(y + 0.06 * r)}Z", s.shade(c, 0.2, 0.2), INK, ow)
        else:
            s.path(rounded_poly_path([(hx - 0.42 * r, y + 0.06 * r), (hx - 0.3 * r, y - 0.12 * r),
                                      (hx + 0.3 * r, y - 0.12 * r), (hx + 0.42 * r, y + 0.06 * r)], 0.1 * r),
                   s.shade(c, 0.2, 0.2), INK, ow)
    return draw


def freckles(s, hx, hy, r, pal, face):
    for side in (-1, 1):
        for dx, dy in [(0.45, 0.2), (0.58, 0.26), (0.5, 0.32)]:
            s.circle(hx + side * dx * r, hy + dy * r, 0.03 * r, "#c2704a")


def witch_hat(s, hx, hy, r, pal):
    ow = max(3, r * 0.1)
    c = pal["hat"]
    s.ellipse(hx, hy - 0.62 * r, 1.45 * r, 0.3 * r, s.shade(c, 0.2, 0.2), INK, ow)
    s.path(f"M{num(hx - 0.75 * r)} {num(hy - 0.66 * r)} Q{num(hx - 0.4 * r)} {num(hy - 1.6 * r)} {num(hx + 0.2 * r)} "
           f"{num(hy - 2.1 * r)} Q{num(hx + 0.5 * r)} {num(hy - 2.3 * r)} {num(hx + 0.85 * r)} {num(hy - 2.0 * r)} "
           f"Q{num(hx + 0.45 * r)} {num(hy - 1.8 * r)} {num(hx + 0.4 * r)} {num(hy - 1.5 * r)} "
           f"Q{num(hx + 0.6 * r)} {num(hy - 1.0 * r)} {num(hx + 0.75 * r)} {num(hy - 0.66 * r)}Z",
           s.shade(c, 0.25, 0.2), INK, ow)
    s.path(f"M{num(hx - 0.72 * r)} {num(hy - 0.8 * r)} Q{num(hx)} {num(hy - 0.62 * r)} {num(hx + 0.72 * r)} "
           f"{num(hy - 0.8 * r)} L{num(hx + 0.66 * r)} {num(hy - 1.0 * r)} Q{num(hx)} {num(hy - 0.84 * r)} "
           f"{num(hx - 0.62 * r)} {num(hy - 1.0 * r)}Z", pal["band"], INK, ow * 0.8)
    s.poly(star_points(hx + 0.05 * r, hy - 0.9 * r, 0.17 * r, 0.07 * r, 5), "#ffd23f", INK, ow * 0.5)


def long_hair_back(colour_key="hair", length=1.5):
    def draw(s, hx, hy, r, pal):
        c = pal[colour_key]
        s.path(f"M{num(hx - 1.05 * r)} {num(hy - 0.2 * r)} Q{num(hx - 1.3 * r)} {num(hy + length * 0.7 * r)} "
               f"{num(hx - 0.9 * r)} {num(hy + length * r)} L{num(hx + 0.9 * r)} {num(hy + length * r)} "
               f"Q{num(hx + 1.3 * r)} {num(hy + length * 0.7 * r)} {num(hx + 1.05 * r)} {num(hy - 0.2 * r)} "
               f"Q{num(hx)} {num(hy - 1.4 * r)} {num(hx - 1.05 * r)} {num(hy - 0.2 * r)}Z",
               s.shade(c, 0.25, 0.2), INK, max(3, r * 0.1))
    return draw


def fringe(colour_key="hair"):
    def draw(s, hx, hy, r, pal):
        c = pal[colour_key]
        s.path(f"M{num(hx - 1.0 * r)} {num(hy - 0.05 * r)} Q{num(hx - 1.0 * r)} {num(hy - 1.05 * r)} {num(hx)} "
               f"{num(hy - 1.02 * r)} Q{num(hx + 1.0 * r)} {num(hy - 1.05 * r)} {num(hx + 1.0 * r)} {num(hy - 0.05 * r)} "
               f"Q{num(hx + 0.8 * r)} {num(hy - 0.5 * r)} {num(hx + 0.3 * r)} {num(hy - 0.48 * r)} "
               f"Q{num(hx + 0.05 * r)} {num(hy - 0.3 * r)} {num(hx - 0.1 * r)} {num(hy - 0.55 * r)} "
               f"Q{num(hx - 0.7 * r)} {num(hy - 0.55 * r)} {num(hx - 1.0 * r)} {num(hy - 0.05 * r)}Z",
               s.shade(c, 0.3, 0.2), INK, max(3, r * 0.1))
    return draw


def knight_helmet(s, hx, hy, r, pal):
    ow = max(3, r * 0.1)
    metal = pal["metal"]
    # plume
    s.path(f"M{num(hx)} {num(hy - 1.0 * r)} Q{num(hx - 0.3 * r)} {num(hy - 1.9 * r)} {num(hx + 0.9 * r)} "
           f"{num(hy - 1.75 * r)} Q{num(hx + 1.4 * r)} {num(hy - 1.5 * r)} {num(hx + 1.25 * r)} {num(hy - 0.9 * r)} "
           f"Q{num(hx + 0.9 * r)} {num(hy - 1.4 * r)} {num(hx + 0.2 * r)} {num(hy - 0.9 * r)}Z",
           s.shade(pal["plume"], 0.3, 0.2), INK, ow)
    # dome with an open face
    s.path(f"M{num(hx - 1.08 * r)} {num(hy + 0.55 * r)} L{num(hx - 1.08 * r)} {num(hy - 0.2 * r)} "
           f"Q{num(hx - 1.05 * r)} {num(hy - 1.15 * r)} {num(hx)} {num(hy - 1.15 * r)} Q{num(hx + 1.05 * r)} "
           f"{num(hy - 1.15 * r)} {num(hx + 1.08 * r)} {num(hy - 0.2 * r)} L{num(hx + 1.08 * r)} {num(hy + 0.55 * r)} "
           f"L{num(hx + 0.8 * r)} {num(hy + 0.55 * r)} L{num(hx + 0.8 * r)} {num(hy - 0.45 * r)} "
           f"Q{num(hx)} {num(hy - 0.7 * r)} {num(hx - 0.8 * r)} {num(hy - 0.45 * r)} L{num(hx - 0.8 * r)} "
           f"{num(hy + 0.55 * r)}Z", s.shade(metal, 0.4, 0.25), INK, ow)
    s.line([(hx, hy - 1.12 * r), (hx, hy - 0.62 * r)], darker(metal, 0.3), ow)
    for side in (-1, 1):
        s.circle(hx + side * 0.94 * r, hy + 0.2 * r, 0.07 * r, lighter(metal, 0.5), INK, ow * 0.5)


def tiara(s, hx, hy, r, pal):
    ow = max(3, r * 0.08)
    p = [(hx - 0.5 * r, hy - 0.92 * r), (hx - 0.35 * r, hy - 1.2 * r), (hx - 0.15 * r, hy - 1.02 * r),
         (hx, hy - 1.38 * r), (hx + 0.15 * r, hy - 1.02 * r), (hx + 0.35 * r, hy - 1.2 * r),
         (hx + 0.5 * r, hy - 0.92 * r)]
    s.poly(p, s.shade("#ffd23f", 0.4, 0.2), INK, ow)
    s.circle(hx, hy - 1.12 * r, 0.08 * r, "#ff4fa3", INK, ow * 0.6)


def curls(colour_key="hair"):
    def draw(s, hx, hy, r, pal):
        c = pal[colour_key]
        ow = max(3, r * 0.09)
        for a, d, rr in [(200, 1.05, 0.42), (230, 1.0, 0.45), (260, 1.0, 0.48), (290, 1.0, 0.48),
                         (320, 1.0, 0.45), (340, 1.05, 0.42), (165, 1.1, 0.4), (15, 1.1, 0.4),
                         (135, 1.05, 0.36), (45, 1.05, 0.36)]:
            x, y = polar(hx, hy - 0.1 * r, r * d, a)
            s.circle(x, y, rr * r, s.shade(c, 0.3, 0.2), INK, ow)
    return draw


def headphones(s, hx, hy, r, pal):
    ow = max(3, r * 0.1)
    s.path(f"M{num(hx - 1.02 * r)} {num(hy)} Q{num(hx - 1.1 * r)} {num(hy - 1.35 * r)} {num(hx)} {num(hy - 1.3 * r)} "
           f"Q{num(hx + 1.1 * r)} {num(hy - 1.35 * r)} {num(hx + 1.02 * r)} {num(hy)}", None, INK, 0.26 * r)
    s.path(f"M{num(hx - 1.02 * r)} {num(hy)} Q{num(hx - 1.1 * r)} {num(hy - 1.35 * r)} {num(hx)} {num(hy - 1.3 * r)} "
           f"Q{num(hx + 1.1 * r)} {num(hy - 1.35 * r)} {num(hx + 1.02 * r)} {num(hy)}", None, pal["phones"], 0.12 * r)
    for side in (-1, 1):
        s.rect(hx + side * 1.0 * r - 0.22 * r, hy - 0.3 * r, 0.44 * r, 0.62 * r, 0.2 * r,
               s.shade(pal["phones"], 0.3, 0.2), INK, ow)
        s.circle(hx + side * 1.0 * r, hy, 0.1 * r, "#4ff0ff")


def mohawk(s, hx, hy, r, pal):
    c = pal["hair"]
    p = [(hx - 0.4 * r, hy - 0.75 * r), (hx - 0.45 * r, hy - 1.25 * r), (hx - 0.15 * r, hy - 1.1 * r),
         (hx, hy - 1.55 * r), (hx + 0.15 * r, hy - 1.1 * r), (hx + 0.45 * r, hy - 1.25 * r), (hx + 0.4 * r, hy - 0.75 * r)]
    s.path(rounded_poly_path(p, 0.08 * r), s.shade(c, 0.35, 0.2), INK, max(3, r * 0.1))


def bubble_helmet(s, hx, hy, r, pal):
    ow = max(3, r * 0.1)
    s.circle(hx, hy - 0.05 * r, 1.32 * r, s.radial([(0, "#d9f6ff", 0.08), (0.8, "#bdeaff", 0.25), (1, "#8fd6ff", 0.5)]),
             INK, ow)
    s.path(f"M{num(hx - 0.95 * r)} {num(hy - 0.55 * r)} Q{num(hx - 0.7 * r)} {num(hy - 1.05 * r)} {num(hx - 0.2 * r)} "
           f"{num(hy - 1.12 * r)}", None, WHITE, 0.12 * r, 'stroke-opacity="0.85"')
    s.circle(hx + 0.85 * r, hy - 0.75 * r, 0.07 * r, WHITE, None, None, 'fill-opacity="0.85"')


def astronaut_hair(s, hx, hy, r, pal):
    c = pal["hair"]
    s.path(f"M{num(hx - 0.95 * r)} {num(hy - 0.1 * r)} Q{num(hx - 0.95 * r)} {num(hy - 1.05 * r)} {num(hx)} "
           f"{num(hy - 1.0 * r)} Q{num(hx + 0.95 * r)} {num(hy - 1.05 * r)} {num(hx + 0.95 * r)} {num(hy - 0.1 * r)} "
           f"Q{num(hx + 0.4 * r)} {num(hy - 0.65 * r)} {num(hx - 0.95 * r)} {num(hy - 0.1 * r)}Z",
           s.shade(c, 0.3, 0.2), INK, max(3, r * 0.1))


def buns(s, hx, hy, r, pal):
    c = pal["hair"]
    ow = max(3, r * 0.1)
    for side in (-1, 1):
        s.circle(hx + side * 0.72 * r, hy - 0.82 * r, 0.4 * r, s.shade(c, 0.3, 0.2), INK, ow)
    fringe("hair")(s, hx, hy, r, pal)
    s.poly(star_points(hx + 0.55 * r, hy - 0.6 * r, 0.18 * r, 0.08 * r, 5), "#ffd23f", INK, ow * 0.6)


# body pieces (take the figure's context)

def stripes_on_body(colour):
    def draw(s, ctx):
        b = ctx["body"]
        top, bottom = b[0][1], b[-1][1]
        for k in range(1, 4):
            t = k / 4.0
            y = top + (bottom - top) * t
            lx = b[0][0] + (b[-1][0] - b[0][0]) * t + 8
            rx = b[1][0] + (b[2][0] - b[1][0]) * t - 8
            s.line([(lx, y), (rx, y)], colour, 8)
    return draw


def neckerchief(s, ctx):
    x, y = ctx["sh"][0], ctx["sh_y"] + 8
    s.poly([(x - 26, y), (x + 26, y), (x, y + 34)], "#ff4f6a", INK, 5)


def whistle(s, ctx):
    x, y = ctx["sh"][0], ctx["sh_y"] + 6
    s.path(f"M{num(x - 18)} {num(y)} Q{num(x)} {num(y + 40)} {num(x + 18)} {num(y)}", None, "#ffe15a", 4)
    s.rect(x - 6, y + 22, 22, 13, 5, "#c9d2ea", INK, 4)


def track_stripes(s, pts, ctx):
    s.line(pts, WHITE, 6)


def buttons_coat(s, ctx):
    b = ctx["body"]
    x = (b[0][0] + b[1][0] + b[2][0] + b[3][0]) / 4
    for k in range(3):
        y = b[0][1] + 22 + k * 24
        for side in (-1, 1):
            s.circle(x + side * 14, y, 5, "#ffd23f", INK, 3)


def bib(s, ctx):
    b = ctx["body"]
    x = (b[0][0] + b[1][0] + b[2][0] + b[3][0]) / 4
    y = (b[0][1] + b[3][1]) / 2
    s.rect(x - 20, y - 16, 40, 30, 4, WHITE, INK, 4)
    s.poly([(x - 10, y + 6), (x, y - 8), (x + 10, y + 6)], "#ff4fa3", None)


def belt(colour, buckle="#ffd23f"):
    def draw(s, ctx):
        b = ctx["body"]
        y = b[-1][1] - 12 if len(b) == 4 else ctx["hip_y"] - 10
        x = ctx["hip"][0]
        w = ctx["hip_w"] / 2 + 10
        s.rect(x - w, y - 6, 2 * w, 14, 4, colour, INK, 4)
        s.rect(x - 9, y - 8, 18, 18, 4, buckle, INK, 4)
    return draw


def robot_panel(s, ctx):
    b = ctx["body"]
    x = (b[0][0] + b[1][0]) / 2
    y = b[0][1] + 30
    s.rect(x - 26, y - 14, 52, 40, 8, "#19223f", INK, 4)
    for k, c in enumerate(["#ff4f6a", "#ffd23f", "#3ee08f"]):
        s.circle(x - 14 + k * 14, y - 2, 5, c)
    s.rect(x - 16, y + 12, 32, 6, 3, "#4ff0ff")


def emblem(s, ctx):
    b = ctx["body"]
    x = (b[0][0] + b[1][0]) / 2
    y = b[0][1] + 40
    s.path(f"M{num(x - 20)} {num(y - 20)} L{num(x + 20)} {num(y - 20)} L{num(x + 20)} {num(y)} Q{num(x + 18)} "
           f"{num(y + 18)} {num(x)} {num(y + 26)} Q{num(x - 18)} {num(y + 18)} {num(x - 20)} {num(y)}Z",
           "#ffd23f", INK, 4)
    s.poly(star_points(x, y, 10, 4, 5), "#ff4f6a", None)


def robe_stars(s, ctx):
    b = ctx["body"]
    for t, u in [(0.3, 0.35), (0.65, 0.55), (0.4, 0.8), (0.75, 0.85), (0.2, 0.62)]:
        top_x = b[0][0] + (b[1][0] - b[0][0]) * t
        bot_x = b[4][0] + (b[3][0] - b[4][0]) * t
        x = top_x + (bot_x - top_x) * u
        y = b[0][1] + (b[3][1] - b[0][1]) * u
        s.poly(star_points(x, y, 9, 4, 5), "#ffd23f", None)


def gown_sparkle(s, ctx):
    b = ctx["body"]
    for t, u in [(0.3, 0.5), (0.7, 0.62), (0.45, 0.82), (0.6, 0.35)]:
        top_x = b[0][0] + (b[1][0] - b[0][0]) * t
        bot_x = b[4][0] + (b[3][0] - b[4][0]) * t
        x = top_x + (bot_x - top_x) * u
        y = b[0][1] + (b[3][1] - b[0][1]) * u
        s.poly(star_points(x, y, 8, 2.6, 4), WHITE, None, None, 'fill-opacity="0.85"')
    x = (b[0][0] + b[1][0]) / 2
    s.path(f"M{num(b[0][0] + 6)} {num(b[0][1] + 6)} Q{num(x)} {num(b[0][1] + 34)} {num(b[1][0] - 6)} {num(b[0][1] + 6)}",
           None, "#ff9ad0", 7)


def chain(s, ctx):
    x, y = ctx["sh"][0], ctx["sh_y"] + 6
    s.path(f"M{num(x - 22)} {num(y)} Q{num(x)} {num(y + 46)} {num(x + 22)} {num(y)}", None, "#ffd23f", 5)
    s.circle(x, y + 30, 12, INK, "#ffd23f", 4)
    s.circle(x, y + 30, 4, "#ff4fa3")


def hoodie_print(s, ctx):
    b = ctx["body"]
    x = (b[0][0] + b[1][0] + b[2][0] + b[3][0]) / 4
    y = (b[0][1] + b[3][1]) / 2 + 4
    for k, c in enumerate(["#ff4fa3", "#33b6ff", "#ffd23f", "#3ee08f"]):
        s.circle(x - 21 + k * 14, y, 6, c, INK, 3)
    s.path(f"M{num(b[0][0] + 14)} {num(b[0][1] + 4)} Q{num(x)} {num(b[0][1] + 30)} {num(b[1][0] - 14)} {num(b[0][1] + 4)}",
           None, darker(ctx["pal"]["top"], 0.25), 6)


def suit_details(s, ctx):
    b = ctx["body"]
    x = (b[0][0] + b[1][0]) / 2
    y = b[0][1] + 26
    s.rect(x - 24, y, 48, 34, 8, "#dfe6f2", INK, 4)
    s.circle(x - 10, y + 17, 6, "#ff4f6a")
    s.circle(x + 10, y + 17, 6, "#33b6ff")
    s.rect(b[-1][0], b[-1][1] - 20, b[2][0] - b[-1][0], 10, 4, "#ff9d2e", INK, 3)


def backpack(s, ctx):
    sh = ctx["sh"]
    s.rect(sh[0] - 56, ctx["sh_y"] - 4, 112, 110, 20, s.shade("#cfd8e8", 0.2, 0.2), INK, 6)


def guitar_back(s, ctx):
    sh = ctx["sh"]
    x, y = sh[0] + 30, ctx["sh_y"] + 70
    s.tube([(x + 10, y - 40), (x + 60, y - 130)], "#8a5a2a", 12, 5)
    s.ellipse(x + 6, y, 46, 38, s.shade("#e08a3a", 0.3, 0.2), INK, 6, rotate=-28)
    s.rect(x + 52, y - 148, 22, 24, 5, "#5a3a1a", INK, 4)


def cape(colour_key):
    def draw(s, ctx):
        sh = ctx["sh"]
        c = ctx["pal"][colour_key]
        sway = -ctx["pose"].lean * 0.6
        p = [(sh[0] - ctx["sh_w"] / 2 - 4, ctx["sh_y"] + 8), (sh[0] + ctx["sh_w"] / 2 + 4, ctx["sh_y"] + 8),
             (CX + 74 + sway, GROUND - 30), (CX - 74 + sway, GROUND - 30)]
        s.path(rounded_poly_path(p, 20), s.shade(c, 0.2, 0.3), INK, 6)
    return draw


def scarf(s, ctx):
    x, y = ctx["sh"][0], ctx["sh_y"] + 6
    c = ctx["pal"]["scarf"]
    s.rect(x - 36, y - 10, 72, 22, 10, s.shade(c, 0.3, 0.2), INK, 5)
    tail = -ctx["pose"].lean * 0.8
    s.path(rounded_poly_path([(x + 12, y + 4), (x + 32, y + 4), (x + 30 + tail, y + 70), (x + 8 + tail, y + 66)], 6),
           s.shade(c, 0.3, 0.2), INK, 5)


def armour_arms(s, pts, ctx):
    s.circle(pts[0][0], pts[0][1], 17, s.shade(ctx["pal"]["metal"], 0.4, 0.2), INK, 5)
    s.circle(pts[1][0], pts[1][1], 9, lighter(ctx["pal"]["metal"], 0.3), INK, 4)


def robot_joints(s, pts, ctx):
    for p in pts[:2]:
        s.circle(p[0], p[1], 10, "#5a6690", INK, 4)


def knee_pads(s, pts, ctx):
    s.circle(pts[1][0], pts[1][1], 13, s.shade(ctx["pal"]["metal"], 0.4, 0.2), INK, 4)


def mic(hand_index):
    def draw(s, i, pts, ctx):
        if i != hand_index:
            return
        (ex, ey), (hx, hy) = pts[-2], pts[-1]
        a = math.degrees(math.atan2(hy - ey, hx - ex))
        # the mic points along a raised forearm, and otherwise straight up out of the fist
        if not -150 < a < -30:
            a = -80 if hand_index == 1 else -100
        tip = polar(hx, hy, 36, a)
        s.tube([(hx, hy), polar(hx, hy, 26, a)], "#3a3f6e", 10, 4)
        s.circle(tip[0], tip[1], 13, s.shade("#c9d2ea", 0.4, 0.2), INK, 4)
        s.circle(tip[0], tip[1], 5, "#ff4fa3")
    return draw


def boombox(s, x, y, pal):
    s.rect(x - 70, y - 76, 140, 76, 14, s.shade("#3a3f6e", 0.25, 0.25), INK, 6)
    s.path(f"M{num(x - 46)} {num(y - 76)} L{num(x - 40)} {num(y - 100)} L{num(x + 40)} {num(y - 100)} "
           f"L{num(x + 46)} {num(y - 76)}", None, INK, 14)
    s.path(f"M{num(x - 46)} {num(y - 76)} L{num(x - 40)} {num(y - 100)} L{num(x + 40)} {num(y - 100)} "
           f"L{num(x + 46)} {num(y - 76)}", None, "#8a92c8", 6)
    for side in (-1, 1):
        s.circle(x + side * 38, y - 36, 24, "#19223f", INK, 5)
        s.circle(x + side * 38, y - 36, 10, pal["accent"], INK, 3)
    s.rect(x - 12, y - 64, 24, 12, 3, "#4ff0ff", INK, 3)


# The cast -------------------------------------------------------------------------------------

SKIN = {"light": "#ffd9bf", "tan": "#e8b48a", "brown": "#b87a4e", "dark": "#7a4a2e", "olive": "#d9a878"}


def cast():
    c = {}
    c["player"] = dict(name="Pip", head_r=58, palette=dict(
        skin=SKIN["light"], hair="#26c9b0", top="#ff8a1f", arms="#ff8a1f", hands=SKIN["light"],
        legs="#3b3f8e", shoes=WHITE, sole="#ff4fa3"), top=[quiff], body=[hoodie_print], hand=[mic(1)],
        blush=True)
    c["girlfriend"] = dict(name="Juno", head_r=56, lashes=True, blush=True, palette=dict(
        skin=SKIN["tan"], hair="#ff4fa3", top="#8a5cff", arms="#8a5cff", legs="#ffd9bf",
        shoes="#33b6ff", accent="#ffd23f"), top=[buns], robe=52)
    c["coach"] = dict(name="Coach Brannigan", head_r=60, shoulder_w=96, hip_w=54, torso=110, palette=dict(
        skin=SKIN["tan"], hair="#6a4a32", beard="#6a4a32", top="#e8413c", arms="#e8413c", hands=SKIN["tan"],
        legs="#2c3e8c", shoes="#f4f4f4", sole="#e8413c", cap="#e8413c"),
        top=[cap("cap", 1, WHITE)], face=[moustache("brush")], body=[whistle], arm_detail=[track_stripes],
        leg_detail=[track_stripes])
    c["busker"] = dict(name="Rook the busker", head_r=56, palette=dict(
        skin=SKIN["olive"], hair="#3a2a20", hat="#ffb21f", top="#6f9a3a", arms="#6f9a3a", hands=SKIN["olive"],
        legs="#3a6ad0", shoes="#8a5a2a", scarf="#26c9b0"), top=[beanie], behind=[guitar_back], body=[scarf])
    c["sprinter"] = dict(name="Dash", head_r=54, leg=112, torso=100, shoulder_w=76, hip_w=42, arm_w=20, leg_w=22,
                         palette=dict(skin=SKIN["dark"], hair="#1c1233", band="#ff4fa3", top="#ffd23f",
                                      arms=SKIN["dark"], hands=SKIN["dark"], legs=SKIN["dark"], shoes="#ff8a1f",
                                      sole=WHITE),
                         top=[hair_puff("hair", 7, 0.95, 0.1), headband], body=[bib])
    c["robot"] = dict(name="Unit B-80", head="box", head_r=56, shoulder_w=100, hip_w=56, torso=106, no_brows=True,
                      palette=dict(skin="#9fb3d8", top="#8fa3c8", arms="#8fa3c8", hands="#5a6690", legs="#7a8cb4",
                                   shoes="#5a6690", bulb="#ff4f6a", led="#4ff0ff"),
                      top=[antenna], body=[robot_panel], arm_detail=[robot_joints])
    c["sailor"] = dict(name="Skipper Wren", head_r=56, palette=dict(
        skin=SKIN["light"], hair="#e0802a", band="#2c3e8c", top=WHITE, arms=WHITE, hands=SKIN["light"],
        legs="#2c3e8c", shoes="#1c1233"), top=[fringe("hair"), sailor_cap], face=[freckles],
        body=[stripes_on_body("#2c3e8c"), neckerchief])
    c["captain"] = dict(name="Captain Barnacle", head_r=62, shoulder_w=104, hip_w=60, torso=112, palette=dict(
        skin=SKIN["tan"], hair=WHITE, beard="#f1f1f6", coat="#23306e", top="#23306e", arms="#23306e",
        hands=SKIN["tan"], legs="#1c2454", shoes="#1c1233"), top=[captain_hat], face=[beard, moustache("brush")],
        body=[buttons_coat, belt("#1c1233")], brow="#e0e0ea", hide_mouth=False, mouth_y=0.52)
    c["witch"] = dict(name="Hazel", head_r=56, lashes=True, robe=74, tall_hat=True, palette=dict(
        skin="#cfe8c0", hair="#ff8a1f", hat="#6a3ab8", band="#3ee08f", top="#6a3ab8", arms="#6a3ab8",
        hands="#cfe8c0", legs="#1c1233", shoes="#1c1233"), back=[long_hair_back("hair", 1.4)],
        top=[witch_hat], body=[robe_stars])
    c["knight"] = dict(name="Sir Tobril", head_r=58, shoulder_w=100, hip_w=54, no_ears=True, palette=dict(
        skin=SKIN["light"], hair="#8a5a2a", beard="#8a5a2a", metal="#b9c3da", plume="#ff4f6a", top="#2f6ad8",
        arms="#b9c3da", hands="#8e9ab8", legs="#b9c3da", shoes="#8e9ab8", cape="#d83a4a"),
        top=[knight_helmet], face=[moustache("handlebar")], behind=[cape("cape")], body=[emblem],
        arm_detail=[armour_arms], leg_detail=[knee_pads], brow_weight=1.5)
    c["diva"] = dict(name="Zimra", head_r=56, lashes=True, robe=80, palette=dict(
        skin=SKIN["brown"], hair="#c22bff", top="#17b890", arms=SKIN["brown"], hands="#f4f4ff", legs="#1c1233",
        shoes="#ffd23f"), back=[curls("hair")], top=[tiara], body=[gown_sparkle])
    c["dj"] = dict(name="DJ Vesk", head_r=56, palette=dict(
        skin=SKIN["tan"], hair="#8a5cff", phones="#26c9b0", top="#262040", arms="#262040", hands=SKIN["tan"],
        legs="#3a3f6e", shoes="#4ff0ff", sole="#ff4fa3"), top=[mohawk, headphones], body=[chain], shades=True)
    c["astronaut"] = dict(name="Commander Stella", head_r=52, shoulder_w=98, hip_w=58, arm_w=26, leg_w=30,
                          palette=dict(skin=SKIN["brown"], hair="#1c1233", top="#eef2fa", arms="#eef2fa",
                                       hands="#ff9d2e", legs="#eef2fa", shoes="#ff9d2e"),
                          back=[], top=[astronaut_hair, bubble_helmet], behind=[backpack], body=[suit_details])
    # the smaller week-8 cast, seen only in dialogue portraits
    c["rover"] = dict(name="Bolt", head="box", head_r=56, no_brows=True, palette=dict(
        skin="#ffd23f", top="#ff9d2e", bulb="#3ee08f", led="#4ff0ff"), top=[antenna])
    c["control"] = dict(name="Mission Control", head_r=56, palette=dict(
        skin=SKIN["dark"], hair="#1c1233", phones="#ff4f6a", top="#33b6ff"), top=[astronaut_hair, headphones])
    c["pigeon"] = dict(name="Coo", head_r=56, no_ears=True, no_brows=False, palette=dict(
        skin="#a9b3cf", hair="#6a7396", top="#8a94b8", beak="#ff9d2e"), face=[beak], top=[feather_tuft],
        hide_mouth=True, brow="#3a3f6e")
    for kit in c.values():
        prepare(kit)
    return c


def beak(s, hx, hy, r, pal, face):
    ow = max(3, r * 0.09)
    open_ = face.mouth in ("open", "sing", "laugh", "o", "grin")
    y = hy + 0.3 * r
    s.path(f"M{num(hx - 0.26 * r)} {num(y)} L{num(hx + 0.26 * r)} {num(y)} L{num(hx)} {num(y + 0.3 * r)}Z",
           pal["beak"], INK, ow)
    if open_:
        s.path(f"M{num(hx - 0.22 * r)} {num(y + 0.08 * r)} L{num(hx + 0.22 * r)} {num(y + 0.08 * r)} "
               f"L{num(hx)} {num(y + 0.45 * r)}Z", darker(pal["beak"], 0.2), INK, ow)
    s.ellipse(hx, hy + 0.95 * r, 0.5 * r, 0.14 * r, "#5ad8a0", INK, ow)


def feather_tuft(s, hx, hy, r, pal):
    for a in (-110, -90, -70):
        x, y = polar(hx, hy - 0.85 * r, 0.3 * r, a)
        s.tube([(hx, hy - 0.85 * r), (x, y)], pal["hair"], 0.1 * r, max(3, r * 0.08))


# Pictures -------------------------------------------------------------------------------------

OPPONENTS = ["coach", "busker", "sprinter", "robot", "sailor", "captain", "witch", "knight", "diva", "dj",
             "astronaut"]


def pose_picture(kit, pose, miss=False):
    s = Svg(W, H)
    s.ellipse(CX, GROUND - 2, 110, 14, INK, None, None, 'fill-opacity="0.25"')
    draw_figure(s, kit, pose, miss)
    return s


def girlfriend_frame(kit, frame):
    s = Svg(W, H)
    s.ellipse(CX, GROUND - 2, 130, 14, INK, None, None, 'fill-opacity="0.25"')
    boombox(s, CX + 112, GROUND + 2, kit["palette"])
    # a sway and clap loop: lean left, centre, lean right, centre
    lean = [-10, 0, 10, 0][frame]
    clap = frame % 2 == 1
    p = Pose(lean=lean, hip_dx=lean * 0.3, feet=(-22, 22),
             arm_l=(58, -40) if clap else (120, 70), arm_r=(122, 220) if clap else (60, 110),
             head=(lean * 0.4, -2 if clap else 2, lean * 0.6), face="happy" if clap else "idle")
    p.look = (0, 0)
    draw_figure(s, kit, p)
    if clap:
        for dx, dy in [(-44, 232), (44, 226)]:
            s.poly(star_points(CX + lean + dx, dy, 12, 4, 4), "#fff3a8", INK, 3)
    return s


def icon_picture(kit, face_name):
    s = Svg(150, 150)
    face = MOODS[face_name]
    r = 44 if not kit.get("tall_hat") else 36
    hy = 84 if not kit.get("tall_hat") else 96
    if kit.get("head") == "box":
        hy = 86
    draw_head(s, kit, 75, hy, r, Face(face.eyes, face.mouth, face.brows, (0, 0), face.extra))
    return s


def app_icon_picture(kit, maskable):
    """The installed page's icon (512 x 512): the player's winning face on the title's violet,
    ringed by the four lane colours. The maskable one fills the whole square and keeps all of
    the face inside the central circle (radius 40 %) that every launcher's mask leaves whole."""
    s = Svg(512, 512)
    back = s.radial([(0, "#6a48c0"), (1, "#1a1030")])
    if maskable:
        s.rect(0, 0, 512, 512, 0, back)
        ring, r = 176, 112
    else:
        s.rect(12, 12, 488, 488, 104, back, INK, 12)
        ring, r = 214, 142
    lanes = ["#ff4fa3", "#33b6ff", "#ffd23f", "#3ee08f"]
    for k, colour in enumerate(lanes):
        a0, a1 = math.radians(k * 90 + 8), math.radians(k * 90 + 82)
        x0, y0 = 256 + ring * math.cos(a0), 256 + ring * math.sin(a0)
        x1, y1 = 256 + ring * math.cos(a1), 256 + ring * math.sin(a1)
        s.path(f"M{num(x0)} {num(y0)} A{ring} {ring} 0 0 1 {num(x1)} {num(y1)}", None, colour,
               22 if maskable else 26, 'stroke-linecap="round"')
    face = MOODS["win"]
    draw_head(s, kit, 256, 262, r, Face(face.eyes, face.mouth, face.brows, (0, 0), face.extra))
    return s


def app_icons():
    """(name, svg) of the page's installed icons, written beside the pictures (not in the
    manifest: the game never draws them)."""
    player = cast()["player"]
    return [("app-icon", app_icon_picture(player, False)), ("app-icon-maskable", app_icon_picture(player, True))]


def portrait_picture(kit, mood):
    s = Svg(360, 360)
    pal = kit["palette"]
    ow = 7
    # a round backdrop in the character's colour, then the bust
    s.circle(180, 180, 170, s.radial([(0, lighter(pal["top"], 0.55)), (1, mix(pal["top"], "#2a1a66", 0.35))]),
             INK, ow)
    r = 92 if not kit.get("tall_hat") else 78
    hy = 176 if not kit.get("tall_hat") else 200
    shoulders = [(60, 360), (78, 300), (130, 270), (230, 270), (282, 300), (300, 360)]
    s.path(rounded_poly_path(shoulders, 26), s.shade(pal["top"], 0.25, 0.22), INK, ow)
    if "coat" in pal:
        s.circle(160, 320, 8, "#ffd23f", INK, 3)
        s.circle(200, 320, 8, "#ffd23f", INK, 3)
    draw_head(s, kit, 180, hy, r, MOODS[mood])
    return s


# who shows in each dialogue portrait, and in which mood
PORTRAITS = [
    ("player", "happy"),        # 0: the player's character
    ("girlfriend", "happy"),    # 1
    ("dj", "hyped"),            # 2
    ("rover", "happy"),         # 3
    ("dj", "smug"),             # 4
    ("dj", "cool"),             # 5
    ("astronaut", "calm"),      # 6
    ("astronaut", "laugh"),     # 7
    ("astronaut", "surprised"),  # 8
    ("control", "calm"),        # 9
    ("pigeon", "excited"),      # 10
    ("knight", "proud"),        # 11
    ("knight", "annoyed"),      # 12
    ("knight", "angry"),        # 13
    ("knight", "laugh"),        # 14
    ("knight", "surprised"),    # 15
    ("diva", "haughty"),        # 16
    ("diva", "excited"),        # 17
    ("diva", "fiery"),          # 18
]


def pictures():
    c = cast()
    out = []
    player = c["player"]
    out.append(("player-idle", "characters", pose_picture(player, idle_pose())))
    for lane, lname in enumerate(LANE_NAMES):
        out.append((f"player-sing-{lname}", "characters", pose_picture(player, lane_pose(lane))))
    for lane, lname in enumerate(LANE_NAMES):
        out.append((f"player-miss-{lname}", "characters", pose_picture(player, lane_pose(lane, True), True)))
    for frame in range(4):
        out.append((f"girlfriend-idle-{frame}", "characters", girlfriend_frame(c["girlfriend"], frame)))
    for oid in OPPONENTS:
        kit = c[oid]
        out.append((f"opponent-{oid}-idle", "characters", pose_picture(kit, idle_pose())))
        for lane, lname in enumerate(LANE_NAMES):
            out.append((f"opponent-{oid}-sing-{lname}", "characters", pose_picture(kit, lane_pose(lane))))
    for oid in ["player"] + OPPONENTS:
        out.append((f"icon-{oid}-win", "icons", icon_picture(c[oid], "win")))
        out.append((f"icon-{oid}-lose", "icons", icon_picture(c[oid], "lose")))
    for i, (who, mood) in enumerate(PORTRAITS):
        out.append((f"portrait-{i}", "portraits", portrait_picture(c[who], mood)))
    return out
