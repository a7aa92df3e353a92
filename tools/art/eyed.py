"""The eyed kinds (Green, Orange) and the cloud kinds (Red, Uno): their bases and the eyes,
pupils and lids that the game moves separately."""
import math

from svg import (INK, WHITE, Part, Svg, circle, closed_eye_d, ellipse, fmt, group, path, poly,
                 rect, shade, smooth_closed)

GREEN = "#86d23b"
ORANGE = "#f8a31f"
ORANGE_RED = "#eb4a31"
RED = "#ee4b63"
UNO = "#4ea9f0"


# ---- eyed monsters ---------------------------------------------------------------------------

GREEN_BASE = 0.25            # the base sits with its top-left at (0.25, 0.25)
GREEN_W = 40 + GREEN_BASE    # W, H: the block holding only the base, from its origin
GREEN_EYE = (0.4 * GREEN_W, 0.37 * GREEN_W)   # where the pupil turns: the eye's centre
GREEN_EYE_R = 8.6


def green_shape():
    return [path("M3,10 Q3,3 10,3 L30,3 Q37,3 37,10 L37.5,30 Q37.5,37.5 30,37.5 "
                 "L10,37.5 Q2.5,37.5 2.5,30 Z")]


def green():
    out = {}
    s = Svg(40, 40)
    s.body(green_shape(), GREEN, (3, 3, 34, 34), gloss=(26, 7.5, 6, 1.8))
    ex, ey = GREEN_EYE[0] - GREEN_BASE, GREEN_EYE[1] - GREEN_BASE
    s.eye(ex, ey, GREEN_EYE_R, lw=1.6)
    # a lopsided grin with one tooth, and a brow bump over the big eye
    s.add(path("M11,28 Q21,34.5 32,26 Q22,30.5 11,28 Z", fill=INK, stroke=INK,
               stroke_width=1.4, stroke_linejoin="round"))
    s.add(poly([(24.6, 29.4), (28.4, 28.1), (27, 31.2)], fill=WHITE))
    s.add(circle(31, 17.5, 1.0, fill=shade(GREEN, 0.3)))
    s.add(circle(29, 21, 0.8, fill=shade(GREEN, 0.3)))
    out["green"] = s

    # pupil: hangs below its top centre, which sits on the eye's centre
    p = Svg(7, 7)
    p.pupil(3.5, 3.5, 3.3)
    out["greenPupil"] = p

    # open lid: covers the top of the eye; centred at (0.405 W, 0.31 H)
    lid = Part(20, 12, "c", 0.405 * GREEN_W, 0.31 * GREEN_W)
    cx, cy = lid.x(GREEN_EYE[0]), lid.y(GREEN_EYE[1])
    edge = lid.y(11.6)
    clip = lid.svg.clip([rect(0, 0, 20, edge)])
    lid.svg.add(group([circle(cx, cy, GREEN_EYE_R + 0.7, fill=GREEN, stroke=INK,
                              stroke_width=1.6)], clip_path=clip))
    lid.svg.stroke(f"M{fmt(cx - 8.4)},{fmt(edge)} Q{fmt(cx)},{fmt(edge + 1.4)} "
                   f"{fmt(cx + 8.4)},{fmt(edge)}", 1.7)
    out["greenEyelid"] = lid.svg

    # shut eye: anchored top-centre at (0.41 W, 0.13 H)
    shut = Part(22, 21, "tc", 0.41 * GREEN_W, 0.13 * GREEN_W)
    cx, cy = shut.x(GREEN_EYE[0]), shut.y(GREEN_EYE[1])
    shut.svg.add(circle(cx, cy, GREEN_EYE_R + 0.6, fill=GREEN, stroke=INK, stroke_width=1.6))
    shut.svg.stroke(closed_eye_d(cx, cy + 0.8, 6.2), 1.9)
    for dx in (-4.5, 0, 4.5):
        shut.svg.stroke(f"M{fmt(cx + dx)},{fmt(cy + 4.6 - abs(dx) * 0.25)} "
                        f"l{fmt(dx * 0.15)},1.6", 1.2)
    out["greenEyelidClosed"] = shut.svg
    return out


ORANGE_C = (20.5, 20.5)                  # base centre: the base sits at (0.5, 0.5), 40 x 40
ORANGE_PIVOT = (ORANGE_C[0] + 10, ORANGE_C[1] - 8)   # pupil's top centre (0.25 W, -0.2 H)
ORANGE_EYE = (ORANGE_PIVOT[0], ORANGE_PIVOT[1] + 1)
ORANGE_EYE_R = 6.2
ORANGE_SMALL = (13.0, 15.0)


def orange_shape():
    return [circle(20, 21.5, 17.2)]


def orange_frame(color, angry):
    s = Svg(40, 40)
    # stem and leaf first, so the fruit's outline overlaps them
    s.add(path("M20,6 Q19.5,2.5 21.5,1.5", fill="none", stroke=INK, stroke_width=3.4,
               stroke_linecap="round"))
    s.add(path("M20,6 Q19.5,2.5 21.5,1.5", fill="none", stroke="#7a5330", stroke_width=1.4,
               stroke_linecap="round"))
    s.add(ellipse(26, 4.2, 4.6, 2.2, fill="#6cc04a", stroke=INK, stroke_width=1.4,
                  transform="rotate(-20 26 4.2)"))
    s.body(orange_shape(), color, (3, 4.3, 34.4, 34.4), gloss=(11, 10.5, 4.2, 1.7))
    # dimples of the peel
    for x, y in ((10, 25), (15, 31), (25, 33), (31, 26), (8, 19)):
        s.add(circle(x, y, 0.7, fill=shade(color, 0.3)))
    ex, ey = ORANGE_EYE[0] - 0.5, ORANGE_EYE[1] - 0.5
    s.eye(ex, ey, ORANGE_EYE_R, lw=1.6)
    sx, sy = ORANGE_SMALL[0] - 0.5, ORANGE_SMALL[1] - 0.5
    s.eye(sx, sy, 3.6, pupil=(0.6, 0.4, 1.8))
    if angry:
        s.stroke(f"M{sx - 4.5},{sy - 6} L{sx + 3.5},{sy - 3.6}", 1.8)
        s.add(path("M14,30.5 Q19,27 24,30.5 Z", fill=INK, stroke=INK, stroke_width=1.4,
                   stroke_linejoin="round"))
    else:
        s.add(ellipse(18.5, 29.2, 2.6, 2.2, fill=INK))
        s.add(ellipse(18.5, 30.2, 1.4, 0.9, fill="#e0606a"))
    return s


def orange():
    out = {"orange": orange_frame(ORANGE, False), "orangeRed": orange_frame(ORANGE_RED, True)}
    p = Svg(5, 5)
    p.pupil(2.5, 2.5, 2.4)
    out["orangePupil"] = p
    for name, color in (("orangeEyelid", ORANGE), ("orangeRedEyelid", ORANGE_RED)):
        lid = Part(15, 9, "c", ORANGE_C[0] + 0.24 * 40, ORANGE_C[1] - 0.26 * 40)
        cx, cy = lid.x(ORANGE_EYE[0]), lid.y(ORANGE_EYE[1])
        edge = lid.y(ORANGE_EYE[1] - 2.0)
        clip = lid.svg.clip([rect(0, 0, 15, edge)])
        lid.svg.add(group([circle(cx, cy, ORANGE_EYE_R + 0.7, fill=color, stroke=INK,
                                  stroke_width=1.6)], clip_path=clip))
        lid.svg.stroke(f"M{fmt(cx - 6)},{fmt(edge)} L{fmt(cx + 6)},{fmt(edge)}", 1.7)
        out[name] = lid.svg
    # The blink is a wink of the small eye: the shut lid stands over it, and a frame wide
    # enough to reach the big eye as well would stick out of the fruit on the left, widen
    # the picture and so shrink the whole block when it is scaled to 40.
    for name, color in (("orangeEyelidClosed", ORANGE), ("orangeRedEyelidClosed", ORANGE_RED)):
        shut = Part(16, 14, "tc", ORANGE_C[0] - 0.195 * 40, ORANGE_C[1] - 0.335 * 40)
        sx, sy = shut.x(ORANGE_SMALL[0]), shut.y(ORANGE_SMALL[1])
        shut.svg.add(circle(sx, sy, 4.3, fill=color))
        shut.svg.stroke(closed_eye_d(sx, sy, 2.8), 1.6)
        out[name] = shut.svg
    return out


# ---- cloud kinds -------------------------------------------------------------------------------

RED_PUFFS = [(20, 23, 14), (9.5, 19, 7.2), (30.5, 18, 7.6), (14, 10.5, 7.4), (25.5, 9.5, 7.6),
             (8.5, 29.5, 6.4), (31.5, 29.5, 6.4)]
RED_UPPER = (20 + 0.1 * 40, 20 - 0.13 * 40)   # centre of the upper pair of eyes
RED_LOWER = (20, 20 + 0.05 * 40)


def red_shapes(t=0.0):
    out = []
    for i, (x, y, r) in enumerate(RED_PUFFS):
        k = 1 + 0.045 * math.sin(2 * math.pi * t + i * 1.3)
        out.append(circle(x, y, r * k))
    return out


def reds(frames=4):
    out = {}
    for i in range(frames):
        s = Svg(40, 40)
        s.body(red_shapes(i / frames), RED, (3, 3, 34, 34), gloss=(13, 7.5, 4.5, 1.6))
        # the sockets that show once a pair of eyes is knocked off
        for cx, cy, dx in ((RED_UPPER[0], RED_UPPER[1], 4.5), (RED_LOWER[0], RED_LOWER[1], 6)):
            for sx in (-dx, dx):
                s.add(circle(cx + sx, cy, 2.6, fill=shade(RED, 0.45)))
        s.add(path("M15.5,30.5 Q17.5,28.8 19.5,30.5 Q21.5,32.2 23.5,30.5", fill="none",
                   stroke=INK, stroke_width=1.6, stroke_linecap="round"))
        out[f"red{i + 1:04d}"] = s
    up = Svg(18, 8)
    up.eye(4.5, 4, 3.3, pupil=(0.9, -0.6, 1.6))
    up.eye(13.5, 4, 3.3, pupil=(-0.8, 0.7, 1.6))
    out["redUpperEyes"] = up
    low = Svg(20, 8)
    low.eye(4, 4, 3.1, pupil=(1.0, 0.6, 1.5))
    low.eye(16, 4, 3.1, pupil=(-1.0, 0.6, 1.5))
    out["redLowerEyes"] = low
    return out


UNO_C = (20.25, 20.25)
UNO_EYE = (UNO_C[0] + 4, UNO_C[1] - 2)   # (0.1 W, -0.05 W) from the base centre
UNO_HOLE = 9.4


def uno_outer():
    return blob_points(20, 21.5, 17.5, 16.5)


def blob_points(cx, cy, rx, ry):
    pts = []
    for i in range(10):
        a = 2 * math.pi * i / 10 - math.pi / 2
        k = 1.0 if i % 2 == 0 else 0.93
        pts.append((cx + rx * k * math.cos(a), cy + ry * k * math.sin(a)))
    return pts


def uno_shape():
    return [path(smooth_closed(uno_outer()))]


def uno_frame(cracked):
    s = Svg(40, 40)
    hx, hy = UNO_EYE[0] - 0.25, UNO_EYE[1] - 0.25
    hole = (f" M{fmt(hx + UNO_HOLE)},{fmt(hy)} A{UNO_HOLE},{UNO_HOLE} 0 1,0 "
            f"{fmt(hx - UNO_HOLE)},{fmt(hy)} A{UNO_HOLE},{UNO_HOLE} 0 1,0 "
            f"{fmt(hx + UNO_HOLE)},{fmt(hy)} Z")
    d = smooth_closed(uno_outer()) + hole
    s.body([path(d, fill_rule="evenodd")], UNO, (2.5, 5, 35, 33), gloss=(9, 11, 3.6, 1.8))
    # a single tuft on top and a small smile under the eye
    s.add(path("M16,6.5 Q17,1.5 21,2.8 Q18.5,4 19.5,6", fill=UNO, stroke=INK,
               stroke_width=1.4, stroke_linejoin="round"))
    s.stroke("M17.5,32 Q22,35 26.5,31.5", 1.6)
    if cracked:
        s.stroke("M4,16 L9,18.5 L8,23 L12.5,25", 1.6)
        s.stroke("M30,35.5 L28.5,31 L32,29", 1.5)
    return s


def uno():
    out = {"uno0001": uno_frame(False), "uno0002": uno_frame(True)}
    e = Svg(24, 24)
    e.add(circle(12, 12, 11, fill=WHITE))
    e.add(circle(12, 12, 11, fill=e.radial([(0.7, WHITE, 0), (1, "#b8c8e8", 1)])))
    out["unoEye"] = e
    p = Svg(10, 10)
    p.pupil(5, 5, 4.3)
    out["unoPupil"] = p
    return out
