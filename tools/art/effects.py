"""Effect animations and overlays: explosions, smoke, flames, clouds, beams, bubbles, sparks,
glows and the burnt pictures of every block kind."""
import math
import random

import monsters
from svg import (INK, WHITE, Svg, circle, ellipse, fmt, group, light, mix, path, poly,
                 pts_path, rect, shade, smooth_closed, star_pts)


def ease_out(t):
    return 1 - (1 - t) ** 2


def crop(s, x, y, w, h):
    """Keeps the w x h window of a frame whose top left corner is at (x, y)."""
    s.items = [group(s.items, transform=f"translate({fmt(-x)},{fmt(-y)})")]
    s.w, s.h = w, h
    return s


# A block picture is measured, centred and given its body with its hidden explosion, smoke
# and shimmer clips standing at their first frame, so those first frames are small enough to
# stay inside the block; the frames after them grow to their full size.


# ---- blocks sheet ------------------------------------------------------------------------------

# The block picture places its explosion at (0.15 w, 0.45 h) of a 40-point block, that is 14
# left of and 2 above the block's centre, and draws it 1.1 times its size: the burst is drawn
# that far right and down in its frame so that it lands on the block's centre.
EXPLOSION_W, EXPLOSION_H = 80, 64
EXPLOSION_C = (EXPLOSION_W / 2 + 14 / 1.1, EXPLOSION_H / 2 + 2 / 1.1)


def explosion_frames(count):
    out = {}
    cx, cy = EXPLOSION_C
    rng = random.Random(7)
    debris = [(rng.uniform(0, 2 * math.pi), rng.uniform(0.7, 1.0), rng.uniform(1.2, 2.4))
              for _ in range(9)]
    for i in range(count):
        t = i / (count - 1)
        s = Svg(EXPLOSION_W, EXPLOSION_H)
        grow = ease_out(min(1, t * 1.6))
        fade = 1 - max(0, (t - 0.55) / 0.45)
        r = 7 + 17 * grow
        # smoke ring that lingers
        if t > 0.3:
            s.add(circle(cx, cy, r * 1.05, fill="#8a8194", opacity=0.55 * fade))
        hot = mix("#fff6b0", "#ff5a2a", min(1, t * 1.4))
        spikes = star_pts(cx, cy, r, r * 0.62, n=9, rot=-90 + 17 * i)
        if fade > 0.05:
            s.add(poly(spikes, fill=hot, stroke=INK, stroke_width=1.6 * fade + 0.2,
                       stroke_linejoin="round", opacity=min(1, fade * 1.3)))
            inner = star_pts(cx, cy, r * 0.62, r * 0.38, n=9, rot=-70 + 17 * i)
            s.add(poly(inner, fill=mix("#ffffff", "#ffc83a", min(1, t * 1.8)),
                       opacity=min(1, fade * 1.3)))
        for a, k, dr in debris:
            d = (6 + 26 * ease_out(t)) * k
            s.add(circle(cx + d * math.cos(a), cy + d * math.sin(a) * 0.85, dr * (1 - 0.6 * t),
                         fill=mix("#ffd23a", "#5a4a60", t), stroke=INK, stroke_width=0.8,
                         opacity=fade))
        out[f"explosion{i + 1:04d}"] = s
    # The first frame is a spark at the frame's centre: inside the block wherever it stands.
    first = Svg(8, 8)
    first.add(circle(4, 4, 3.2, fill="#fff6b0", stroke=INK, stroke_width=0.8))
    out["explosion0001"] = first
    return out


def glint():
    """A four-pointed glint (power-up glimmers, menu block shine)."""
    s = Svg(12, 12)
    s.add(poly(star_pts(6, 6, 5.8, 1.2, n=4, rot=-90), fill=WHITE, opacity=0.95))
    s.add(circle(6, 6, 1.5, fill=WHITE))
    return s


def white_overlay():
    s = Svg(20, 20)
    s.add(circle(10, 10, 10, fill=s.radial([(0, "#ffffff", 1), (0.5, "#e8f6ff", 0.7),
                                            (1, "#bfe6ff", 0)])))
    return s


def red_overlay():
    s = Svg(40, 40)
    s.add(rect(1, 1, 38, 38, 9, fill=s.radial([(0, "#ff3a2a", 0.15), (0.7, "#ff3a2a", 0.4),
                                               (1, "#ff1a1a", 0.75)])))
    return s


def shock_frames(count=10):
    out = {}
    for i in range(count):
        rng = random.Random(100 + i)
        s = Svg(24, 24)
        fade = 1.0 if i < count - 2 else 0.5
        for _ in range(3):
            a = rng.uniform(0, 2 * math.pi)
            pts = []
            for j in range(5):
                rr = 2 + j * 2.4
                aa = a + rng.uniform(-0.5, 0.5)
                pts.append((12 + rr * math.cos(aa), 12 + rr * math.sin(aa)))
            d = pts_path(pts, close=False)
            s.add(path(d, fill="none", stroke="#5ad8ff", stroke_width=2.2, opacity=0.6 * fade,
                       stroke_linecap="round", stroke_linejoin="round"))
            s.add(path(d, fill="none", stroke="#fffbd0", stroke_width=0.9, opacity=fade,
                       stroke_linecap="round", stroke_linejoin="round"))
        out[f"robotShock{i + 1:04d}"] = s
    return out


def blocks_frames(explosion_count):
    out = explosion_frames(explosion_count)
    out["shimmer"] = glint()
    out["whiteOverlay"] = white_overlay()
    out["redOverlay"] = red_overlay()
    out.update(shock_frames())
    return out


# ---- explosion sheet ----------------------------------------------------------------------------

def flame_shape(cx, base, w, h, t):
    """A flame standing on `base`: teardrop with flickering licks."""
    k = math.sin(2 * math.pi * t)
    pts = [(cx - w / 2, base - 0.15 * h), (cx - 0.45 * w, base - 0.5 * h),
           (cx - 0.2 * w + 1.2 * k, base - 0.75 * h), (cx - 0.05 * w, base - 0.6 * h),
           (cx + 0.08 * w - 1.5 * k, base - h), (cx + 0.3 * w, base - 0.62 * h),
           (cx + 0.42 * w + k, base - 0.72 * h), (cx + w / 2, base - 0.3 * h),
           (cx + 0.3 * w, base), (cx - 0.3 * w, base)]
    return smooth_closed(pts)


def flame_layers(s, cx, base, w, h, t, alpha=1.0):
    s.add(path(flame_shape(cx, base, w, h, t), fill="#ff5a1f", stroke=INK, stroke_width=1.8,
               stroke_linejoin="round", opacity=alpha))
    s.add(path(flame_shape(cx, base - 1, w * 0.66, h * 0.68, t + 0.3), fill="#ffa81f",
               opacity=alpha))
    s.add(path(flame_shape(cx, base - 1.5, w * 0.36, h * 0.38, t + 0.6), fill="#fff08a",
               opacity=alpha))


def flame_frames(count=12):
    out = {}
    for i in range(count):
        t = i / (count - 1)
        # starts as a small lick (the run plays once from the first frame), flares up and
        # dies down to embers
        size = 0.12 + 0.88 * math.sin(math.pi * (0.08 + 0.86 * t)) ** 0.6
        # The frame is short: the burnt picture stands its flame over the block's centre and
        # is itself centred with the flame's first frame, so the flames rise from the middle
        # of the block and the frame reaches as far above the block as that.
        s = Svg(40, 36)
        if size > 0.05:
            flame_layers(s, 20, 34, 30 * (0.6 + 0.4 * size), 32 * size, i / 4)
            flame_layers(s, 10, 34, 12 * size, 15 * size, i / 3 + 0.5, 0.95)
            flame_layers(s, 30, 34, 12 * size, 17 * size, i / 3 + 0.2, 0.95)
        out[f"flame{i + 1:04d}"] = s
    return out


def warning_flame():
    s = Svg(40, 56)
    flame_layers(s, 20, 54, 30, 50, 0.1)
    flame_layers(s, 9.5, 54, 12, 24, 0.6)
    flame_layers(s, 30.5, 54, 12, 28, 0.35)
    return s


def puff(s, cx, cy, r, color, alpha, outline=True):
    pts = [(cx + r * (1 + 0.12 * math.sin(3 * a)) * math.cos(a),
            cy + r * (1 + 0.12 * math.sin(3 * a)) * math.sin(a))
           for a in (2 * math.pi * k / 9 for k in range(9))]
    d = smooth_closed(pts)
    if outline:
        s.add(path(d, fill=shade(color, 0.3), stroke=INK, stroke_width=1.5, opacity=alpha))
    s.add(path(d, fill=color, transform=f"translate(-0.8,-1)", opacity=alpha))


def puff_d(cx, cy, r):
    pts = [(cx + r * (1 + 0.12 * math.sin(3 * a)) * math.cos(a),
            cy + r * (1 + 0.12 * math.sin(3 * a)) * math.sin(a))
           for a in (2 * math.pi * k / 9 for k in range(9))]
    return smooth_closed(pts)


def smoke_frames(count=10):
    out = {}
    rng = random.Random(11)
    blobs = [(rng.uniform(-8, 8), rng.uniform(-4, 6), rng.uniform(5, 8)) for _ in range(5)]
    for i in range(count):
        t = i / (count - 1)
        s = Svg(40, 40)
        alpha = 0.9 * (1 - t ** 1.5)
        color = mix("#eeeaf0", "#aaa3b2", t)
        shapes = []
        for j, (dx, dy, r) in enumerate(blobs):
            rise = 12 * ease_out(t) * (0.6 + 0.1 * j)
            shapes.append(puff_d(20 + dx * (1 + t), 22 + dy - rise,
                                 r * (0.6 + 0.7 * ease_out(t))))
        # Outlines first and every fill over them, so the puffs merge into one soft cloud
        # with a single outline instead of a heap of separate pebbles.
        back = [path(d, fill=shade(color, 0.22), stroke=INK, stroke_width=1.2) for d in shapes]
        front = [path(d, fill=color, transform="translate(-0.7,-0.9)") for d in shapes]
        s.add(group(back + front, opacity=alpha))
        if i == 0:
            s = crop(s, 6, 6, 28, 28)   # the first puffs fit a smaller frame of the same centre
        out[f"smoke{i + 1:04d}"] = s
    return out


def cloud_frames(prefix, color, count=10):
    """A death cloud: bursts out in a few frames and thins away."""
    out = {}
    rng = random.Random(len(prefix))
    blobs = [(2 * math.pi * k / 7 + rng.uniform(-0.3, 0.3), rng.uniform(0.6, 1),
              rng.uniform(6, 9)) for k in range(7)]
    for i in range(count):
        t = i / (count - 1)
        s = Svg(40, 40)
        alpha = 1 if t < 0.5 else 1 - (t - 0.5) * 1.8
        spread = ease_out(min(1, t * 1.5))
        for a, k, r in blobs:
            d = 11 * k * spread
            puff(s, 20 + d * math.cos(a), 20 + d * math.sin(a), r * (0.4 + 0.6 * spread),
                 color, max(0.05, alpha))
        puff(s, 20, 20, 8 * (0.5 + 0.5 * spread), light(color, 0.35), max(0.05, alpha))
        out[f"{prefix}{i + 1:04d}"] = s
    return out


def bubble_frames(count=10):
    """Acid bubbles rising without end: every bubble is back where it started after a pass."""
    out = {}
    rng = random.Random(5)
    bubbles = [(rng.uniform(8, 32), rng.uniform(0, 1), rng.uniform(1.6, 3.2)) for _ in range(7)]
    for i in range(count):
        t = i / count
        s = Svg(40, 40)
        for x, phase, r in bubbles:
            u = (t + phase) % 1
            y = 36 - 30 * u
            a = math.sin(math.pi * u)
            s.add(circle(x + 1.5 * math.sin(2 * math.pi * (u + phase)), y, r * (0.7 + 0.5 * u),
                         fill="#c8ff7a", stroke="#3f8a1a", stroke_width=0.9, opacity=a))
            s.add(circle(x - 0.4 * r, y - 0.4 * r, 0.5, fill=WHITE, opacity=a))
        out[f"greenBubbles{i + 1:04d}"] = s
    return out


def beam_frames(prefix, w, h, core, glow, vertical, count=6):
    out = {}
    for i in range(count):
        s = Svg(w, h)
        k = 0.85 + 0.15 * math.sin(2 * math.pi * i / count)
        if vertical:
            grad = s.linear([(0, glow, 0), (0.3, glow, 0.7 * k), (0.5, core, 1),
                             (0.7, glow, 0.7 * k), (1, glow, 0)], x1=0, y1=0, x2=1, y2=0)
            s.add(rect(0, 0, w, h, fill=grad))
            s.add(rect(w / 2 - 2 * k, 0, 4 * k, h, fill=WHITE, opacity=0.9))
        else:
            grad = s.linear([(0, glow, 0), (0.3, glow, 0.7 * k), (0.5, core, 1),
                             (0.7, glow, 0.7 * k), (1, glow, 0)])
            s.add(rect(0, 0, w, h, fill=grad))
            s.add(rect(0, h / 2 - 2 * k, w, 4 * k, fill=WHITE, opacity=0.9))
        rng = random.Random(i + len(prefix))
        for _ in range(6):
            if vertical:
                x, y = w / 2 + rng.uniform(-w / 3, w / 3), rng.uniform(0, h)
            else:
                x, y = rng.uniform(0, w), h / 2 + rng.uniform(-h / 3, h / 3)
            s.add(poly(star_pts(x, y, 2.4, 0.7, n=4), fill=WHITE, opacity=0.85))
        out[f"{prefix}{i + 1:04d}"] = s
    return out


def shimmer_frames(count=8):
    """The sparkle of a collected power-up: glints fly out and turn."""
    out = {}
    for i in range(count):
        t = i / (count - 1)
        s = Svg(40, 40)
        alpha = 1 - t ** 2
        s.add(circle(20, 20, 4 + 14 * ease_out(t), fill="none", stroke=WHITE,
                     stroke_width=2.5 * (1 - t) + 0.3, opacity=alpha))
        for j in range(6):
            a = math.radians(60 * j + 20 * t)
            d = 5 + 12 * ease_out(t)
            s.add(poly(star_pts(20 + d * math.cos(a), 20 + d * math.sin(a), 4 * (1 - 0.5 * t),
                                1, n=4, rot=45 * t), fill="#fffbe0", opacity=alpha))
        if i == 0:
            s = crop(s, 10, 10, 20, 20)
        out[f"shimmer{i + 1:04d}"] = s
    return out


def green_overlay():
    s = Svg(20, 20)
    s.add(circle(10, 10, 10, fill=s.radial([(0, "#b8ff5a", 0.9), (0.55, "#6fe02a", 0.6),
                                            (1, "#3fa01a", 0)])))
    return s


# ---- burnt pictures ------------------------------------------------------------------------------

CHAR = "#3b302e"
BURNT_NAMES = {"brick": "brickBurnt", "brown": "brownBurnt", "faceMask": "faceMaskBurnt",
               "splitter": "splitterBurnt", "bouncer": "bouncerBurnt", "green": "greenBurnt",
               "mouth": "mouthBurnt", "ogre": "ogreBurnt", "orange": "orangeBurnt",
               "red": "redBurnt", "robot": "robotBurnt", "skull": "skullBurnt",
               "sleeper": "sleeperBurnt", "spider": "spiderBurnt", "ghost": "ghostBurnt",
               "uno": "unoBurnt", "zombie": "zombieBurnt"}


def burnt(kind):
    w, h, shapes, eyes = monsters.SILHOUETTES[kind]
    s = Svg(w, h)
    s.body(shapes, CHAR, (0, 0, w, h), gloss=False, shade_color="#221a1c")
    rng = random.Random(kind)
    clip = s.clip(shapes)
    embers = []
    for _ in range(3):
        x, y = rng.uniform(0.2 * w, 0.8 * w), rng.uniform(0.55 * h, 0.85 * h)
        d = f"M{fmt(x)},{fmt(y)} l{fmt(rng.uniform(-5, 5))},{fmt(rng.uniform(-4, -1))} " \
            f"l{fmt(rng.uniform(-4, 4))},{fmt(rng.uniform(-4, -1))}"
        embers.append(path(d, fill="none", stroke="#ff8a2a", stroke_width=1.2,
                           stroke_linecap="round", stroke_linejoin="round"))
    s.add(group(embers, clip_path=clip))
    # dazed white eyes in the soot
    for ex, ey in eyes:
        s.add(circle(ex, ey, 2.6, fill=WHITE))
        s.add(circle(ex + 0.5, ey + 0.5, 1.1, fill=INK))
    s.add(ellipse(0.3 * w, 0.2 * h, 0.12 * w, 0.04 * h, fill="#5a4d4a"))
    return s


def explosion_sheet():
    out = {"warningFlame": warning_flame(), "greenOverlay": green_overlay()}
    for kind, name in BURNT_NAMES.items():
        out[name] = burnt(kind)
    out.update(shimmer_frames())
    out.update(flame_frames())
    out.update(smoke_frames())
    out.update(bubble_frames())
    out.update(beam_frames("skullBeam", 36, 140, "#f4e0ff", "#a14cff", True))
    out.update(beam_frames("ogreBeam", 140, 36, "#fff2c0", "#ff5a2a", False))
    out.update(cloud_frames("blueCloud", "#6ab8ff"))
    out.update(cloud_frames("redCloud", "#ff6a7a"))
    out.update(cloud_frames("greenCloud", "#8fe04a"))
    return out
