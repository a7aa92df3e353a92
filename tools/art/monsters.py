"""The monster kinds of the blocks sheet with their moving parts; all block kinds together.

Every part that the game places separately (pupils, lids, eyes, teeth, highlights) is drawn
in its own frame. Where a part is anchored by a point of the block (the top centre of a
pupil that turns, the centre of a lid), `at()` turns that point into the frame's own
coordinates, so the part lines up with the face drawn on the base frame.
"""
import math

from plain import (BOUNCER, BOUNCER_C, BOUNCER_LIGHTS, BOUNCER_SIZE, BOUNCER_TL, BRICK,  # noqa
                   BROWN, JELLY, MASK, METAL, bouncer, bouncer_shape, bricks, brown,
                   facemask, facemask_shape, splitters)
from eyed import (GREEN, GREEN_BASE, GREEN_EYE, GREEN_W, ORANGE, ORANGE_C,  # noqa
                  ORANGE_PIVOT, ORANGE_RED, RED, RED_LOWER, RED_UPPER, UNO, UNO_C, UNO_EYE,
                  blob_points, green, green_shape, orange, orange_shape, red_shapes, reds, uno,
                  uno_shape)
from svg import (INK, WHITE, Part, Svg, blob_path, circle, closed_eye_d, ellipse,  # noqa
                 fmt, frame_origin, group, light, line, mix, path, poly, pts_path, rect,
                 shade, smooth_closed)

OGRE = "#9161d6"
BONE = "#f4eddb"
SKULL_RED = "#ff6e5c"
STEEL = "#a8b6c8"
SPIDER = "#6a4f8e"
GHOST = "#efeaff"
SLEEPER = "#4b6fc0"
MOUTH = "#ec5ca6"
ZOMBIE = "#93b57c"


# ---- beam kinds ----------------------------------------------------------------------------------

OGRE_W = 40.5
OGRE_PIVOT = (0.5 * OGRE_W, 0.3 * 40)
OGRE_EYE = (OGRE_PIVOT[0], OGRE_PIVOT[1] + 0.6)
OGRE_EYE_R = 8.8


def ogre_shape():
    return [path("M6,10 Q6,5.5 11,5.5 L29,5.5 Q34,5.5 34,10 L37.5,31 Q38,38 31,38 L9,38 "
                 "Q2,38 2.5,31 Z")]


def ogre():
    out = {}
    s = Svg(40, 40)
    # horns behind the head
    for hx, sgn in ((8, -1), (32, 1)):
        s.add(path(f"M{hx - 3 * sgn},{9} Q{hx + 2 * sgn},{6} {hx + 3.5 * sgn},{1.5} "
                   f"Q{hx + 5 * sgn},{7} {hx + 3 * sgn},{11} Z",
                   fill="#f2e2b8", stroke=INK, stroke_width=1.6, stroke_linejoin="round"))
    s.body(ogre_shape(), OGRE, (2.5, 5.5, 35.5, 32.5), gloss=(9, 9, 2.5, 1.3))
    ex, ey = OGRE_EYE[0] - 0.5, OGRE_EYE[1]
    s.eye(ex, ey, OGRE_EYE_R, lw=1.8)
    # wide jaw with tusks
    s.add(path("M8,26 Q20,31 32,26 Q31,35.5 20,35.5 Q9,35.5 8,26 Z", fill="#3b1830",
               stroke=INK, stroke_width=1.6, stroke_linejoin="round"))
    s.add(path("M14,34.6 Q20,30.8 26,34.6", fill="none", stroke="#c2415e", stroke_width=1.8,
               stroke_linecap="round"))
    for tx, sgn in ((11.5, 1), (28.5, -1)):
        s.add(poly([(tx - 2.2, 33.5), (tx + 2.2, 33.5), (tx + 0.9 * sgn, 24.8)], fill=WHITE,
                   stroke=INK, stroke_width=1.3, stroke_linejoin="round"))
    out["ogre"] = s

    p = Svg(8, 8)
    p.pupil(4, 4, 3.9)
    out["ogrePupil"] = p

    # heavy brow-lid; `place` puts its top centre at (0.5 W, 1), hits lower it 1.5 at a time
    lid = Part(22, 12, "tc", 0.5 * OGRE_W, 1)
    cx, cy = lid.x(OGRE_EYE[0]), lid.y(OGRE_EYE[1])
    clip = lid.svg.clip([poly([(0, 0), (22, 0), (22, 5.2), (11, 7.4), (0, 5.2)])])
    lid.svg.add(group([circle(cx, cy, OGRE_EYE_R + 0.8, fill=OGRE, stroke=INK,
                              stroke_width=1.8)], clip_path=clip))
    lid.svg.stroke(f"M{fmt(cx - 9)},{fmt(5.0)} L11,7.4 L{fmt(cx + 9)},{fmt(5.0)}", 2.0)
    out["ogreEyelid"] = lid.svg

    hl = Part(14, 6, "tc", 0.5 * OGRE_W, 0.02 * 40)
    hl.svg.add(path("M2.5,4.2 Q4.5,1.8 8,1.6", fill="none", stroke=WHITE, stroke_width=1.3,
                    stroke_linecap="round", opacity=0.85))
    hl.svg.add(circle(10.2, 1.8, 0.8, fill=WHITE, opacity=0.85))
    out["ogreHighlight"] = hl.svg

    # the furnace glow of the mouth when it gets angry; loops
    for i in range(8):
        g = Part(30, 28, "tc", 0.5 * OGRE_W, 0.2 * 40)
        a = 0.6 + 0.4 * math.sin(2 * math.pi * i / 8)
        fill = g.svg.radial([(0, "#fff2a0", 0.95 * a), (0.35, "#ff9a2a", 0.8 * a),
                             (1, "#ff3a2a", 0)])
        g.svg.add(ellipse(g.x(20), g.y(30.5), 13, 8.5, fill=fill))
        g.svg.add(ellipse(g.x(20), g.y(OGRE_EYE[1]), 10.5, 10.5,
                          fill=g.svg.radial([(0.78, "#ff3a2a", 0), (0.9, "#ff5a3a", 0.7 * a),
                                             (1, "#ff3a2a", 0)])))
        out[f"ogreGlow{i + 1:04d}"] = g.svg
    return out


def skull_shape():
    return [circle(20, 17, 15.5), rect(11, 22, 18, 15.5, 5)]


def skull_frame(color, angry):
    s = Svg(40, 40)
    s.body(skull_shape(), color, (4.5, 1.5, 31, 36), gloss=(12, 6.5, 4, 1.6))
    for ex in (13.3, 26.7):
        s.add(ellipse(ex, 17.5, 4.8, 5.4, fill=INK))
        s.add(circle(ex + 0.6, 18.3, 1.8, fill="#ffe14a" if angry else "#7fe8ff"))
    if angry:
        s.stroke("M8,10 L17,13.5 M32,10 L23,13.5", 1.9)
    s.add(path("M20,22.5 L18,26 L22,26 Z", fill=INK, stroke=INK, stroke_width=1,
               stroke_linejoin="round"))
    s.add(rect(13, 29, 14, 5.5, 1.5, fill=WHITE, stroke=INK, stroke_width=1.3))
    for x in (16.5, 20, 23.5):
        s.add(line(x, 29.2, x, 34.3, stroke=INK, stroke_width=1.1))
    s.add(line(13.4, 31.7, 26.6, 31.7, stroke=INK, stroke_width=0.9))
    s.stroke("M28,5.5 L26,9 L28.5,11", 1.2)
    return s


def skulls():
    return {"skull": skull_frame(BONE, False), "skullRed": skull_frame(SKULL_RED, True)}


# ---- robot ---------------------------------------------------------------------------------------

def robot_shape():
    return [rect(3.5, 10, 33, 27.5, 6)]


def robot_frame(k, frames):
    """k = 0 eyes wide open ... frames-1 shut: played forwards and back it is a blink."""
    s = Svg(40, 40)
    shut = k / (frames - 1)
    s.add(line(20, 10, 20, 5, stroke=INK, stroke_width=3.6, stroke_linecap="round"))
    s.add(line(20, 10, 20, 5, stroke=shade(STEEL, 0.2), stroke_width=1.4))
    bulb = mix("#ff5d5d", "#fff07a", shut)
    s.add(circle(20, 4.3, 2.4, fill=bulb, stroke=INK, stroke_width=1.5))
    for ex in (2.2, 37.8):
        s.add(rect(ex - 1.8, 18, 3.6, 9, 1.5, fill=shade(STEEL, 0.2), stroke=INK,
                   stroke_width=1.4))
    s.body(robot_shape(), STEEL, (3.5, 10, 33, 27.5), gloss=(10.5, 12.5, 4.5, 1.3))
    s.add(rect(8, 15, 24, 10.5, 4, fill="#27344a", stroke=INK, stroke_width=1.5))
    for ex in (14.8, 25.2):
        ry = max(0.45, 3.0 * (1 - shut))
        s.add(ellipse(ex, 20.3, 3.0, ry, fill="#6ef3ff"))
        s.add(ellipse(ex, 20.3, 3.0 + 1.2, ry + 1.2, fill="#6ef3ff", opacity=0.25))
    s.add(rect(13, 28.5, 14, 5.5, 1.6, fill="#dfe6ee", stroke=INK, stroke_width=1.3))
    for x in (16.5, 20, 23.5):
        s.add(line(x, 28.8, x, 33.7, stroke=INK, stroke_width=1.0))
    for bx, by in ((7, 13), (33, 13), (7, 34), (33, 34)):
        s.add(circle(bx, by, 1.1, fill=shade(STEEL, 0.45)))
    return s


def robot(frames=6):
    out = {f"robot{i + 1:04d}": robot_frame(i, frames) for i in range(frames)}
    return out


# ---- spider, ghost, sleeper, mouth, zombie -------------------------------------------------------

def spider_legs(s, missing):
    legs = []
    for side in (-1, 1):
        for j, (ay, ky, fy) in enumerate(((15, 8, 12), (19, 14, 21), (23, 22, 30), (26, 29, 37))):
            if (side, j) in missing:
                continue
            ax = 20 + side * 8
            kx = 20 + side * (14 + j * 0.5)
            fx = 20 + side * (18.5 - abs(j - 1.5) * 0.6)
            legs.append(f"M{ax},{ay} L{kx},{ky} L{fx},{fy}")
    d = " ".join(legs)
    s.add(path(d, fill="none", stroke=INK, stroke_width=3.6, stroke_linecap="round",
               stroke_linejoin="round"))
    s.add(path(d, fill="none", stroke=shade(SPIDER, 0.15), stroke_width=1.4,
               stroke_linecap="round", stroke_linejoin="round"))


def spider_shape():
    return [circle(20, 20, 12.5)]


def spider_frame(damage):
    s = Svg(40, 40)
    missing = [set(), {(1, 3)}, {(1, 3), (-1, 0)}][damage]
    spider_legs(s, missing)
    s.body(spider_shape(), SPIDER, (7.5, 7.5, 25, 25), gloss=(14.5, 11.5, 3.8, 1.6))
    # two big eyes, two little ones above them
    s.eye(15.5, 19, 4.0, pupil=(0.5, 0.9, 2.0))
    if damage >= 2:
        s.add(circle(24.5, 19, 4.0, fill=WHITE, stroke=INK, stroke_width=1.4))
        s.stroke("M22.6,17.1 L26.4,20.9 M26.4,17.1 L22.6,20.9", 1.4)
    else:
        s.eye(24.5, 19, 4.0, pupil=(-0.5, 0.9, 2.0))
    s.eye(17.2, 12.6, 1.7)
    s.eye(22.8, 12.6, 1.7)
    for fx in (17.8, 22.2):
        s.add(poly([(fx - 1.3, 27), (fx + 1.3, 27), (fx, 30.5)], fill=WHITE, stroke=INK,
                   stroke_width=1.1, stroke_linejoin="round"))
    if damage >= 1:
        # a sticking plaster
        s.add(rect(22, 24.5, 8, 3.4, 1.2, fill="#f6d2a8", stroke=INK, stroke_width=1.1,
                   transform="rotate(-30 26 26.2)"))
    if damage >= 2:
        s.stroke("M9,15.5 L12,18 L10.5,21", 1.3)
    return s


def spider():
    return {f"spider{i + 1:04d}": spider_frame(i) for i in range(3)}


def ghost_shape():
    return [path("M5,18 Q5,3 20,3 Q35,3 35,18 L35,33 Q32.5,38 30,34.5 Q27.5,31 25,34.5 "
                 "Q22.5,38 20,34.5 Q17.5,31 15,34.5 Q12.5,38 10,34.5 Q7.5,31 5,33 Z")]


def ghost():
    s = Svg(40, 40)
    # little arms
    for ax, sgn in ((5, -1), (35, 1)):
        s.add(ellipse(ax + 1.5 * sgn, 21, 3.2, 2.2, fill=GHOST, stroke=INK, stroke_width=1.5,
                      transform=f"rotate({-25 * sgn} {ax + 1.5 * sgn} 21)"))
    s.body(ghost_shape(), GHOST, (5, 3, 30, 33), shade_color="#b9b1e6",
           gloss=(12, 8.5, 3.8, 1.7))
    s.add(ellipse(15, 16.5, 2.6, 3.7, fill=INK))
    s.add(ellipse(25, 16.5, 2.6, 3.7, fill=INK))
    s.add(circle(14.2, 15, 0.9, fill=WHITE))
    s.add(circle(24.2, 15, 0.9, fill=WHITE))
    s.add(ellipse(20, 25, 2.4, 2.9, fill=INK))
    s.add(ellipse(12, 21.5, 2.2, 1.3, fill="#ffb7d0", opacity=0.8))
    s.add(ellipse(28, 21.5, 2.2, 1.3, fill="#ffb7d0", opacity=0.8))
    return {"ghost": s}


def sleeper_shape():
    return [rect(3, 8, 34, 29.5, 8)]


def sleeper_frame(awake):
    s = Svg(40, 40)
    s.body(sleeper_shape(), SLEEPER, (3, 8, 34, 29.5), gloss=(9, 10.5, 3.6, 1.3))
    # a striped night cap flopping to the right
    cap = "M6,13 Q8,3 21,3.5 Q32,4 36.5,12 Q37,17 33,15 Q27,10 20,11 Q11,12 6,13 Z"
    s.add(path(cap, fill="#e9eef8", stroke=INK, stroke_width=1.6, stroke_linejoin="round"))
    for x in (13, 20, 27):
        s.add(path(f"M{x},{4.3 if x == 20 else 5} L{x + 2.5},{11.3 if x == 20 else 11}",
                   stroke="#e0524f", stroke_width=2.2))
    s.add(circle(35.5, 15.5, 2.6, fill=WHITE, stroke=INK, stroke_width=1.4))
    if awake:
        for ex in (13.5, 26.5):
            s.eye(ex, 21, 4.2, pupil=(0, 0.3, 1.6), white="#fff3f0")
            s.add(path(f"M{ex - 4.3},{17.2} L{ex + 4.3},{19.2}" if ex < 20 else
                       f"M{ex - 4.3},{19.2} L{ex + 4.3},{17.2}", stroke=INK, stroke_width=1.9,
                       stroke_linecap="round"))
            s.add(path(f"M{ex - 3.5},{24.2} q1,-0.8 2,0", fill="none", stroke="#e05050",
                       stroke_width=0.8))
        s.add(path("M14,31.5 L16.3,29.6 L18.6,31.5 L20.9,29.6 L23.2,31.5 L25.5,29.6",
                   fill="none", stroke=INK, stroke_width=1.6, stroke_linejoin="round"))
    else:
        for ex in (13.5, 26.5):
            s.stroke(closed_eye_d(ex, 21, 3.6), 1.7)
            s.add(ellipse(ex, 25, 2.0, 1.0, fill=shade(SLEEPER, 0.3)))
        s.add(ellipse(20, 30.5, 2.0, 1.5, fill=INK))
        s.add(circle(24.5, 29.5, 2.4, fill="#cfe9ff", stroke=INK, stroke_width=1.0,
                     opacity=0.9))
    return s


def sleeper():
    return {"sleeper": sleeper_frame(False), "sleeperAwake": sleeper_frame(True)}


MOUTH_OPEN = [0.0, 0.45, 0.9, 1.0, 0.55, 0.0, 0.3, 0.05, 0.3, 0.05, 0.3, 0.05, 0.0, 0.0, 0.0, 0.0]
MOUTH_CHEW = [0, 0, 0, 0, 0, 0.6, 0.8, 1, 0.8, 1, 0.8, 1, 0.7, 0.4, 0.15, 0]


def mouth_shape():
    return [rect(2.5, 4, 35, 33.5, 9)]


def mouth_frame(i):
    o, chew = MOUTH_OPEN[i], MOUTH_CHEW[i]
    s = Svg(40, 40)
    s.body(mouth_shape(), MOUTH, (2.5, 4, 35, 33.5), gloss=(9, 7.5, 3.5, 1.2))
    # eyes: round while it waits and gapes, squeezed happy while it chews
    for ex in (13, 27):
        if chew > 0.3:
            s.stroke(closed_eye_d(ex, 11, 3.0, down=False), 1.8)
        else:
            s.eye(ex, 11, 3.3, pupil=(0, 0.6 + o, 1.6))
    # cheeks puff as it chews
    for cx in (6.5, 33.5):
        s.add(circle(cx, 27, 2.2 + 1.8 * chew, fill=light(MOUTH, 0.25), opacity=0.9))
    cx, cy = 20, 24.5
    if o < 0.02:
        s.add(path("M7,23 Q20,31 33,23", fill="none", stroke=INK, stroke_width=2.2,
                   stroke_linecap="round"))
        s.add(path("M7.5,21.3 L6.6,24.6 M32.5,21.3 L33.4,24.6", stroke=INK, stroke_width=1.6,
                   stroke_linecap="round"))
    else:
        ry = 1.5 + 10 * o
        rx = 13 + 2 * o
        s.add(ellipse(cx, cy + 0.5 * ry - 1.5, rx, ry, fill="#5b1132", stroke=INK,
                      stroke_width=2))
        top = cy + 0.5 * ry - 1.5 - ry
        s.add(ellipse(cx, top + 2 * ry - 2.2 * o - 1, 6 * o + 2, 2.6 * o + 0.6, fill="#ff7aa0"))
        for tx in (-7, -2.3, 2.3, 7):
            s.add(poly([(cx + tx - 2, top + 1.2), (cx + tx + 2, top + 1.2),
                        (cx + tx, top + 2.2 + 2.6 * o)], fill=WHITE, stroke=INK,
                       stroke_width=0.9, stroke_linejoin="round"))
    return s


def mouth():
    return {f"mouth{i + 1:04d}": mouth_frame(i) for i in range(len(MOUTH_OPEN))}


ZOMBIE_C = (20, 20)
ZOMBIE_LEFT = (ZOMBIE_C[0] + 0.21 * 40, ZOMBIE_C[1] - 0.165 * 40)    # the zombie's left eye
ZOMBIE_RIGHT = (ZOMBIE_C[0] - 0.22 * 40, ZOMBIE_C[1] - 0.15 * 40)
ZOMBIE_TEETH = [("zombieTeethInnerLeft", -0.08, 0.25, 3.2, 4.6),
                ("zombieTeethOuter", 0.01, 0.265, 3.4, 5.4),
                ("zombieTeethInnerright", 0.09, 0.25, 3.2, 4.6)]


def zombie_shape():
    return [path("M4,9 Q4,3 10,3 L31,3.5 Q36.5,3.5 36.5,9.5 L37,31 Q37,37.5 30.5,37.5 L9.5,37 "
                 "Q3,37 3,30.5 Z")]


def zombie():
    out = {}
    s = Svg(40, 40)
    s.body(zombie_shape(), ZOMBIE, (3, 3, 34, 34.5), gloss=(16, 6.5, 4, 1.3))
    # a scar with stitches, a bruise, sockets under the eyes that pulse
    s.stroke("M7,27 L15,21", 1.3)
    for t in (0.25, 0.5, 0.75):
        x, y = 7 + 8 * t, 27 - 6 * t
        s.stroke(f"M{fmt(x - 1.2)},{fmt(y - 1.6)} L{fmt(x + 1.2)},{fmt(y + 1.6)}", 1.0)
    s.add(ellipse(30, 27, 3, 2.2, fill="#7b8f6a"))
    for (ex, ey), r in ((ZOMBIE_LEFT, 5.4), (ZOMBIE_RIGHT, 4.0)):
        s.add(circle(ex, ey, r + 0.6, fill="#4e5e45"))
    # messy hair tufts on top
    s.add(path("M9,4 L11,0.8 L13.5,4 L16,1.2 L18,4", fill="#55604b", stroke=INK,
               stroke_width=1.3, stroke_linejoin="round"))
    # the mouth the teeth hang from
    s.add(path("M12.5,29.6 L27.5,29.6 Q26.5,35.2 20,35.2 Q13.5,35.2 12.5,29.6 Z",
               fill="#3a1f28", stroke=INK, stroke_width=1.6, stroke_linejoin="round"))
    out["zombie"] = s
    le = Svg(12, 12)
    le.add(circle(6, 6, 5.0, fill="#fff6c0", stroke=INK, stroke_width=1.5))
    le.add(path("M2.4,4.5 L4.2,5.4 M9.2,8.4 L7.6,7.3", stroke="#e0504a", stroke_width=0.7))
    le.add(circle(6.6, 6.4, 1.5, fill="#c0302a"))
    le.add(circle(6.6, 6.4, 0.7, fill=INK))
    out["zombieLeftEye"] = le
    re = Svg(9, 9)
    re.add(circle(4.5, 4.5, 3.6, fill="#fff6c0", stroke=INK, stroke_width=1.4))
    re.add(circle(3.8, 5.0, 1.3, fill=INK))
    re.add(path("M0.9,3.4 Q4.5,1.6 8.1,3.4", fill="none", stroke=INK, stroke_width=1.3))
    out["zombieRightEye"] = re
    for name, fx, fy, w, h in ZOMBIE_TEETH:
        t = Svg(w + 1, h + 0.6)
        t.add(path(f"M0.5,0.3 L{w + 0.5},0.3 L{w + 0.3},{h - 1.2} Q{w / 2 + 0.5},{h + 0.3} "
                   f"0.7,{h - 1.2} Z", fill="#f6efc8", stroke=INK, stroke_width=1.0,
                   stroke_linejoin="round"))
        out[name] = t
    return out


# ---- silhouettes for the burnt pictures ----------------------------------------------------------

# kind -> (frame width, height, shapes in that frame, eye centres)
SILHOUETTES = {
    "brick": (46, 40, [rect(2, 2, 42, 36, 4)], ((17, 16), (29, 16))),
    "brown": (40, 40, [rect(2, 2, 36, 36, 7)], ((14, 11.5), (26, 11.5))),
    "faceMask": (43, 43, facemask_shape(), ((13, 15.5), (30, 15.5))),
    "splitter": (40, 40, [rect(3.5, 22, 15, 15, 4), rect(21.5, 22, 15, 15, 4),
                          rect(12.5, 7.5, 15, 15, 4)], ((17, 14), (23, 14))),
    "bouncer": (29, 29, bouncer_shape(), ((12, 13.5), (17, 13.5))),
    "green": (40, 40, green_shape(), ((16, 14.5),)),
    "mouth": (40, 40, mouth_shape(), ((13, 11), (27, 11))),
    "ogre": (40, 40, ogre_shape(), ((19.75, 12.6),)),
    "orange": (40, 40, orange_shape(), ((12.5, 14.5), (30, 13))),
    "red": (40, 40, red_shapes(), ((19.5, 14.8), (28.5, 14.8))),
    "robot": (40, 40, robot_shape(), ((14.8, 20.3), (25.2, 20.3))),
    "skull": (40, 40, skull_shape(), ((13.3, 17.5), (26.7, 17.5))),
    "sleeper": (40, 40, sleeper_shape(), ((13.5, 21), (26.5, 21))),
    "spider": (40, 40, spider_shape(), ((15.5, 19), (24.5, 19))),
    "ghost": (40, 40, ghost_shape(), ((15, 16.5), (25, 16.5))),
    "uno": (40, 40, uno_shape(), ((24, 18),)),
    "zombie": (40, 40, zombie_shape(), ((28.4, 13.4), (11.2, 14))),
}


def frames():
    out = {}
    for f in (brown, bricks, facemask, splitters, green, orange, reds, uno, ogre, skulls, robot,
              spider, ghost, sleeper, mouth, zombie, bouncer):
        out.update(f())
    return out


def composed(name, f=None):
    """A kind at rest with its moving parts in place, as one 40 x 40 picture (for cards,
    photos and the logo, where the parts never move)."""
    from svg import nest
    f = f or frames()
    s = Svg(40, 40)
    if name == "green":
        s.add(nest(f["green"], 0.25, 0.25))
        parts = [("greenPupil", "tc", GREEN_EYE), ("greenEyelid", "c",
                                                   (0.405 * GREEN_W, 0.31 * GREEN_W))]
    elif name == "orange":
        s.add(nest(f["orange"], 0.5, 0.5))
        parts = [("orangePupil", "tc", ORANGE_PIVOT),
                 ("orangeEyelid", "c", (ORANGE_C[0] + 9.6, ORANGE_C[1] - 10.4))]
    elif name == "ogre":
        s.add(nest(f["ogre"], 0.5, 0))
        parts = [("ogrePupil", "tc", OGRE_PIVOT), ("ogreEyelid", "tc", (0.5 * OGRE_W, 1)),
                 ("ogreHighlight", "tc", (0.5 * OGRE_W, 0.8))]
    elif name == "uno0001":
        s.add(nest(f["unoEye"], *frame_origin("c", UNO_EYE[0], UNO_EYE[1], 24, 24)))
        s.add(nest(f["unoPupil"], *frame_origin("c", UNO_C[0] + 6, UNO_C[1], 10, 10)))
        s.add(nest(f["uno0001"], 0.25, 0.25))
        parts = []
    elif name == "red0001":
        s.add(nest(f["red0001"], 0, 0))
        parts = [("redUpperEyes", "c", RED_UPPER), ("redLowerEyes", "c", RED_LOWER)]
    elif name == "zombie":
        s.add(nest(f["zombie"], 0, 0))
        parts = [("zombieLeftEye", "c", ZOMBIE_LEFT), ("zombieRightEye", "c", ZOMBIE_RIGHT)]
        parts += [(n, "tc", (ZOMBIE_C[0] + fx * 40, ZOMBIE_C[1] + fy * 40))
                  for n, fx, fy, _, _ in ZOMBIE_TEETH]
    else:
        s.add(nest(f[name], 0, 0))
        parts = []
    for part, anchor, (px, py) in parts:
        p = f[part]
        s.add(nest(p, *frame_origin(anchor, px, py, p.w, p.h)))
    return s
