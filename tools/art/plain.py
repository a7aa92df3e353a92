"""Plain blocks (Brown, Brick, FaceMask, Splitter and its single) and the Bouncer: simple
faces or none, so they read as less alive than the monsters."""
import math

from svg import (INK, WHITE, Part, Svg, circle, closed_eye_d, ellipse, group, light, line,
                 mix, path, rect, shade)

BROWN = "#b07543"
BRICK = "#c9583c"
MASK = "#f1e6c9"
METAL = "#98a4b3"
JELLY = "#3cc7b8"
BOUNCER = "#ffc83a"


# ---- plain blocks --------------------------------------------------------------------------------

def brown():
    out = {}
    s = Svg(40, 40)
    shapes = [rect(2, 2, 36, 36, 7)]
    s.body(shapes, BROWN, (2, 2, 36, 36))
    # a few darker specks: a plain earthy block, not a creature
    for x, y, r in ((9, 27, 1.3), (31, 30, 1.6), (27, 22, 1.0), (12, 33, 1.0), (33, 15, 1.0)):
        s.add(circle(x, y, r, fill=shade(BROWN, 0.35)))
    s.pupil(14, 11.5, 2.3)
    s.pupil(26, 11.5, 2.3)
    s.stroke("M16.5,19.5 Q20,21 23.5,19.5", 1.4)
    out["brown"] = s
    # shut eyes: anchored top-centre at (0.5 W, 0.195 H) of the base
    p = Part(20, 8, "tc", 20, 0.195 * 40)
    for ex in (14, 26):
        p.svg.add(circle(p.x(ex), p.y(11.5), 3.1, fill=BROWN))
        p.svg.stroke(closed_eye_d(p.x(ex), p.y(11.6), 2.4), 1.4)
    out["brownEyelidClosed"] = p.svg
    return out


def brick_frame(cracks):
    s = Svg(46, 40)
    s.body([rect(2, 2, 42, 36, 4)], BRICK, (2, 2, 42, 36), gloss=False)
    mortar = mix(BRICK, "#f3d9bd", 0.55)
    rows = [(2, 14), (14, 26), (26, 38)]
    for i, (y0, y1) in enumerate(rows):
        if i:
            s.add(line(3, y0, 43, y0, stroke=mortar, stroke_width=1.4))
        xs = (16, 30) if i % 2 == 0 else (9, 23, 37)
        for x in xs:
            s.add(line(x, y0 + 0.8, x, y1 - 0.8, stroke=mortar, stroke_width=1.4))
        # one lit edge per course keeps the flat look but gives the bricks some body
        s.add(line(4.5, y0 + 2.2, 13, y0 + 2.2, stroke=light(BRICK, 0.35), stroke_width=1.2,
                   stroke_linecap="round"))
    s.add(rect(2, 2, 42, 36, 4, fill="none", stroke=INK, stroke_width=2))
    crack_paths = [
        "M26,2.5 L24,8 L27.5,11 L25,15",
        "M43.5,24 L38,23 L35,27.5 L31,26.5 M38,23 L37,18.5",
        "M3,9 L8.5,11.5 L10,17 L15,19 M10,17 L8,22",
        "M17,37.5 L19,32 L23.5,30.5 L22,26 M23.5,30.5 L28.5,33",
    ]
    for d in crack_paths[:cracks]:
        s.stroke(d, 1.7)
    if cracks >= 3:
        # a chipped corner
        s.add(path("M36,2 L44,2 L44,9 L40.5,7 Z", fill=shade(BRICK, 0.5), stroke=INK,
                   stroke_width=1.4, stroke_linejoin="round"))
    return s


def bricks():
    return {f"brick{i:04d}": brick_frame(i - 1) for i in range(1, 5)}


def facemask_shape():
    return [path("M4,12 Q4,2 21.5,2 Q39,2 39,12 L39,30 Q39,41 21.5,41 Q4,41 4,30 Z")]


def facemask():
    out = {}
    s = Svg(43, 43)
    s.body(facemask_shape(), MASK, (4, 2, 35, 39))
    # forehead vents and a war stripe: a hockey-style mask
    for x in (16.5, 21.5, 26.5):
        s.add(ellipse(x, 5.0, 1.2, 1.6, fill=shade(MASK, 0.55)))
    s.add(path("M7.5,7.6 L35.5,7.6 L34,9.6 L9,9.6 Z", fill="#d8443a"))
    # eye holes with eyes looking out of them
    for ex in (13, 30):
        s.add(ellipse(ex, 15.5, 5.6, 4.2, fill=INK))
        s.add(ellipse(ex, 15.8, 4.2, 3.2, fill=WHITE))
        s.pupil(ex + 0.6, 16.3, 1.9)
    # the metal guard across the lower part, where balls glance off
    s.add(path("M5,27 L38,27 L38,31 Q38,40 21.5,40 Q5,40 5,31 Z", fill=METAL, stroke=INK,
               stroke_width=1.6, stroke_linejoin="round"))
    for x in (12, 17, 21.5, 26, 31):
        s.add(line(x, 27.8, x, 38.6 - abs(x - 21.5) * 0.25, stroke=shade(METAL, 0.4),
                   stroke_width=1.4))
    s.add(line(6.5, 32.5, 36.5, 32.5, stroke=shade(METAL, 0.4), stroke_width=1.2))
    s.add(line(7, 28.6, 18, 28.6, stroke=light(METAL, 0.6), stroke_width=1))
    out["facemask"] = s
    # shut eyes: a strip as wide as the mask over the eye band
    p = Svg(43, 16.5)
    for ex in (13, 30):
        # generous lids: the strip sits up to 2 points higher in the larger resolutions
        p.add(ellipse(ex, 9.2, 6.4, 5.6, fill=MASK))
        p.stroke(closed_eye_d(ex, 8.6, 3.8), 1.6)
    out["facemaskEyelidClosed"] = p
    return out


def jelly(s, cx, bottom, size, t, phase):
    """One jelly cube standing on `bottom`, squashing and stretching with t."""
    k = 0.07 * math.sin(2 * math.pi * t + phase)
    w, h = size * (1 + k), size * (1 - k)
    x, y = cx - w / 2, bottom - h
    s.body([rect(x, y, w, h, size * 0.28)], JELLY, (x, y, w, h),
           gloss=(x + 0.3 * w, y + 0.22 * h, 0.18 * w, 0.08 * h))
    s.add(circle(x + 0.7 * w, y + 0.62 * h, size * 0.07, fill=light(JELLY, 0.6)))


def splitters(frames=8):
    out = {}
    for i in range(frames):
        t = i / frames
        s = Svg(40, 40)
        jelly(s, 11, 37, 15, t, 0.0)
        jelly(s, 29, 37, 15, t, 2.1)
        jelly(s, 20, 22.5, 15, t, 4.2)
        out[f"splitter{i + 1:04d}"] = s
        s1 = Svg(40, 40)
        jelly(s1, 20, 35, 21, t, 0.0)
        out[f"splitterSingle{i + 1:04d}"] = s1
    return out


# ---- bouncer -------------------------------------------------------------------------------------

BOUNCER_TL = (4, -3.5)
BOUNCER_SIZE = 29
BOUNCER_C = (BOUNCER_TL[0] + BOUNCER_SIZE / 2, BOUNCER_TL[1] + BOUNCER_SIZE / 2)
# name, width (= height), anchor, offset factors of its own size from the base centre, quadrant
BOUNCER_LIGHTS = [("bouncerHighlightTl", 16, "br", 0.13, 0.13, (-1, -1)),
                  ("bouncerHighlightTr", 15, "bl", 0.02, 0.13, (1, -1)),
                  ("bouncerHighlightBl", 16, "tr", 0.13, 0.01, (-1, 1)),
                  ("bouncerHighlightBr", 15, "tl", 0.02, 0.02, (1, 1))]


def bouncer_shape():
    return [rect(2.2, 2.2, 24.6, 24.6, 7)]


def bouncer():
    out = {}
    s = Svg(29, 29)
    s.body(bouncer_shape(), BOUNCER, (2.2, 2.2, 24.6, 24.6), gloss=(8.5, 6, 3, 1.1))
    s.add(line(14.5, 4, 14.5, 25, stroke=shade(BOUNCER, 0.3), stroke_width=1.2))
    s.add(line(4, 14.5, 25, 14.5, stroke=shade(BOUNCER, 0.3), stroke_width=1.2))
    s.add(circle(14.5, 14.5, 6, fill=BOUNCER, stroke=INK, stroke_width=1.4))
    s.pupil(12.3, 13.6, 1.3)
    s.pupil(16.7, 13.6, 1.3)
    s.stroke("M12.4,16.4 Q14.5,18.4 16.6,16.4", 1.1)
    out["bouncer"] = s
    bx0, by0 = BOUNCER_TL
    for name, size, anchor, fu, fv, (qx, qy) in BOUNCER_LIGHTS:
        px = BOUNCER_C[0] + fu * size
        py = BOUNCER_C[1] + fv * size
        p = Part(size, size, anchor, px, py)
        # the quadrant of the base, inside its outline, in block coordinates
        x0 = bx0 + 3.4 if qx < 0 else BOUNCER_C[0] + 0.9
        x1 = BOUNCER_C[0] - 0.9 if qx < 0 else bx0 + BOUNCER_SIZE - 3.4
        y0 = by0 + 3.4 if qy < 0 else BOUNCER_C[1] + 0.9
        y1 = BOUNCER_C[1] - 0.9 if qy < 0 else by0 + BOUNCER_SIZE - 3.4
        lx0, lx1 = max(0.2, p.x(x0)), min(size - 0.2, p.x(x1))
        ly0, ly1 = max(0.2, p.y(y0)), min(size - 0.2, p.y(y1))
        clip = p.svg.clip([rect(lx0, ly0, lx1 - lx0, ly1 - ly0, 4.5)])
        glow = p.svg.radial([(0, "#ffffff", 0.95), (0.6, "#fff48a", 0.85),
                             (1, "#ffb02e", 0.55)])
        p.svg.add(group([rect(lx0, ly0, lx1 - lx0, ly1 - ly0, 4.5, fill=glow),
                         circle(p.x(BOUNCER_C[0]), p.y(BOUNCER_C[1]), 6.6, fill=BOUNCER)],
                        clip_path=clip))
        out[name] = p.svg
    return out
