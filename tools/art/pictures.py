"""Pictures outside the sheets: episode backdrops, the title light, walls, line parts, the
HUD mask, card pictures and the splash logo."""
import math
import random

from powerups import ball
from svg import (INK, WHITE, Svg, circle, ellipse, fmt, group, light, line, mix, path, poly,
                 rect, shade, smooth_closed, star_pts)

BG_W, BG_H = 384, 606

# episode -> (sky top, sky bottom, far hills, near hills, glow) — each world its own palette,
# kept dark and soft so the blocks stand out in front of it
PALETTES = {
    "bgTitle": ("#1d1838", "#3a2c5c", "#2c2450", "#221c40", "#ffe6a0"),
    "bgWorld0": ("#123a3a", "#2f6f5f", "#1f5a4c", "#15443a", "#d8ffb0"),
    "bgWorld1": ("#3a1f3a", "#b4604a", "#7a3a40", "#4e2636", "#ffd07a"),
    "bgWorld2": ("#1a1638", "#5a3a8a", "#3f2c6a", "#2a1f50", "#e0b0ff"),
    "bgWorld3": ("#12284a", "#4a86b0", "#2f5a82", "#1f3f62", "#e8f6ff"),
    "bgWorld4": ("#2a1010", "#8a2f1f", "#5a1f1a", "#3a1410", "#ffb060"),
}


def hills(s, base, amp, color, seed, waves=3):
    rng = random.Random(seed)
    ph = [rng.uniform(0, 6.28) for _ in range(waves)]
    pts = [(0, BG_H)]
    for i in range(0, 49):
        x = BG_W * i / 48
        y = base + sum(amp / (k + 1) * math.sin(x / BG_W * math.pi * (k + 1.3) * 2 + ph[k])
                       for k in range(waves))
        pts.append((x, y))
    pts.append((BG_W, BG_H))
    d = "M" + " L".join(f"{fmt(x)},{fmt(y)}" for x, y in pts) + " Z"
    s.add(path(d, fill=color))
    # the ink edge that ties the backdrop to the outlined style of the blocks
    s.add(path("M" + " L".join(f"{fmt(x)},{fmt(y)}" for x, y in pts[1:-1]), fill="none",
               stroke=shade(color, 0.45), stroke_width=3, stroke_linejoin="round"))


def backdrop(name):
    top, bottom, far, near, glow = PALETTES[name]
    s = Svg(BG_W, BG_H)
    s.add(rect(0, 0, BG_W, BG_H, fill=s.linear([(0, top, 1), (1, bottom, 1)])))
    rng = random.Random(name)
    for _ in range(40):
        x, y = rng.uniform(0, BG_W), rng.uniform(0, BG_H * 0.6)
        s.add(circle(x, y, rng.uniform(0.6, 1.6), fill=glow, opacity=rng.uniform(0.15, 0.5)))
    s.add(circle(BG_W * 0.72, BG_H * 0.2, 70, fill=s.radial([(0, glow, 0.35), (1, glow, 0)])))
    s.add(circle(BG_W * 0.72, BG_H * 0.2, 26, fill=glow, opacity=0.55))
    # big soft ink blots drifting in the sky
    for _ in range(5):
        x, y = rng.uniform(0, BG_W), rng.uniform(BG_H * 0.1, BG_H * 0.5)
        r = rng.uniform(30, 60)
        pts = [(x + r * (1 + 0.2 * math.sin(3 * a + x)) * math.cos(a),
                y + 0.55 * r * (1 + 0.2 * math.sin(2 * a + y)) * math.sin(a))
               for a in (2 * math.pi * k / 10 for k in range(10))]
        s.add(path(smooth_closed(pts), fill=mix(top, bottom, 0.6), opacity=0.35))
    FEATURES[name](s, far, near, glow, rng)
    hills(s, BG_H * 0.64, 40, far, name + "far")
    hills(s, BG_H * 0.78, 30, near, name + "near")
    LOW_FEATURES.get(name, lambda *a: None)(s, far, near, glow, rng)
    hills(s, BG_H * 0.9, 18, shade(near, 0.3), name + "front")
    return s


# Each world gets a landmark of its own behind or among the hills; all stay dark and soft.

def title_feature(s, far, near, glow, rng):
    for _ in range(9):
        x, y, r = rng.uniform(10, BG_W - 10), rng.uniform(40, BG_H * 0.55), rng.uniform(8, 18)
        s.add(rect(x - r, y - r, 2 * r, 2 * r, r * 0.35, fill=light(far, 0.12), opacity=0.35,
                   transform=f"rotate({fmt(rng.uniform(-25, 25))} {fmt(x)} {fmt(y)})"))


def trees(s, far, near, glow, rng):
    for _ in range(14):
        x = rng.uniform(0, BG_W)
        y = BG_H * 0.62 + rng.uniform(-10, 30)
        r = rng.uniform(10, 20)
        s.add(rect(x - 2, y, 4, r * 1.4, 2, fill=shade(far, 0.4)))
        s.add(circle(x, y, r, fill=light(far, 0.08), stroke=shade(far, 0.45), stroke_width=3))


def roofs(s, far, near, glow, rng):
    x = -10
    while x < BG_W:
        w = rng.uniform(34, 60)
        h = rng.uniform(40, 90)
        base = BG_H * 0.8
        top = base - h
        s.add(path(f"M{fmt(x)},{fmt(base)} L{fmt(x)},{fmt(top)} L{fmt(x + w / 2)},"
                   f"{fmt(top - 22)} L{fmt(x + w)},{fmt(top)} L{fmt(x + w)},{fmt(base)} Z",
                   fill=shade(far, 0.15), stroke=shade(far, 0.5), stroke_width=3,
                   stroke_linejoin="round"))
        if rng.random() < 0.6:
            s.add(rect(x + w * 0.35, top + 12, 9, 12, 1.5, fill=glow, opacity=0.55))
        x += w + rng.uniform(2, 12)


def crystals(s, far, near, glow, rng):
    for _ in range(10):
        x = rng.uniform(0, BG_W)
        h = rng.uniform(40, 110)
        w = h * 0.28
        base = BG_H * 0.84 + rng.uniform(-10, 16)
        s.add(poly([(x - w / 2, base), (x, base - h), (x + w / 2, base)],
                   fill=light(far, 0.2), stroke=shade(far, 0.45), stroke_width=3,
                   stroke_linejoin="round"))
        s.add(poly([(x, base - h), (x + w / 2, base), (x + w * 0.1, base)], fill=glow,
                   opacity=0.18))


def stalactites(s, far, near, glow, rng):
    for _ in range(8):
        x, h = rng.uniform(0, BG_W), rng.uniform(20, 60)
        s.add(poly([(x - h * 0.15, 0), (x, h), (x + h * 0.15, 0)], fill=shade(far, 0.25)))


def snowcaps(s, far, near, glow, rng):
    for x0 in (-40, 120, 260):
        peak = BG_H * 0.42 + rng.uniform(-30, 20)
        w = rng.uniform(150, 200)
        s.add(poly([(x0, BG_H * 0.7), (x0 + w / 2, peak), (x0 + w, BG_H * 0.7)],
                   fill=light(far, 0.1), stroke=shade(far, 0.45), stroke_width=3,
                   stroke_linejoin="round"))
        cap = [(x0 + w / 2 - 32, peak + 40), (x0 + w / 2, peak), (x0 + w / 2 + 32, peak + 40),
               (x0 + w / 2 + 14, peak + 32), (x0 + w / 2, peak + 44),
               (x0 + w / 2 - 14, peak + 32)]
        s.add(poly(cap, fill="#e8f4ff", opacity=0.75, stroke_linejoin="round"))
    for _ in range(40):
        s.add(circle(rng.uniform(0, BG_W), rng.uniform(0, BG_H), rng.uniform(1, 2.4),
                     fill="#ffffff", opacity=rng.uniform(0.2, 0.5)))


def volcano(s, far, near, glow, rng):
    top = BG_H * 0.4
    s.add(path(f"M40,{fmt(BG_H * 0.75)} L150,{fmt(top)} L230,{fmt(top)} "
               f"L340,{fmt(BG_H * 0.75)} Z", fill=shade(far, 0.1), stroke=shade(far, 0.5),
               stroke_width=3, stroke_linejoin="round"))
    s.add(path(f"M150,{fmt(top)} Q190,{fmt(top - 14)} 230,{fmt(top)} L212,{fmt(top + 40)} "
               f"L196,{fmt(top + 18)} L176,{fmt(top + 52)} Z", fill="#ff7a2a", opacity=0.7))
    s.add(circle(190, top - 10, 60, fill=s.radial([(0, "#ff7a2a", 0.35), (1, "#ff7a2a", 0)])))
    for _ in range(30):
        s.add(circle(rng.uniform(60, 320), rng.uniform(20, top), rng.uniform(0.8, 2),
                     fill="#ffb060", opacity=rng.uniform(0.3, 0.8)))


def meadow(s, far, near, glow, rng):
    pass


FEATURES = {"bgTitle": title_feature, "bgWorld0": meadow, "bgWorld1": meadow,
            "bgWorld2": stalactites, "bgWorld3": snowcaps, "bgWorld4": volcano}
LOW_FEATURES = {"bgWorld0": trees, "bgWorld1": roofs, "bgWorld2": crystals}


def light_beam():
    s = Svg(306, 360)
    grad = s.linear([(0, "#fff6d0", 0.55), (1, "#fff6d0", 0)])
    s.add(path("M133,0 L173,0 L306,360 L0,360 Z", fill=grad))
    return s


def wall():
    s = Svg(35, 480)
    s.add(rect(0, 0, 35, 480, fill="#3a3450"))
    for y in range(0, 480, 24):
        off = 0 if (y // 24) % 2 == 0 else 9
        s.add(rect(2 + off - 9, y + 2, 16, 20, 3, fill="#4a4464"))
        s.add(rect(20 + off - 9, y + 2, 16, 20, 3, fill="#4a4464"))
    s.add(rect(0, 0, 3, 480, fill=INK))
    s.add(rect(32, 0, 3, 480, fill=INK))
    return s


def line_middle():
    s = Svg(20, 10)
    s.add(rect(0, 0, 20, 10, fill=INK))
    s.add(rect(0, 2, 20, 6, fill="#f7f4ec"))
    s.add(rect(0, 3, 20, 1.5, fill=WHITE))
    return s


def line_cap():
    s = Svg(10, 10)
    s.add(circle(5, 5, 5, fill=INK))
    s.add(circle(5, 5, 3, fill="#f7f4ec"))
    return s


def ok_button():
    s = Svg(100, 40)
    s.body([rect(2.5, 2.5, 95, 35, 14)], "#7ad63a", (2.5, 2.5, 95, 35), gloss=(28, 9, 16, 2))
    return s


def progress_mask():
    s = Svg(216, 16)
    s.add(rect(0, 0, 216, 16, fill="#000000"))
    s.add(rect(3, 3, 210, 10, 5, fill="#ffffff"))
    return s


def more_games_mask():
    # The more-games list's window: stretched 2.5 times across and to the list's height
    # (120 rows), centred on the list's left edge, so the right half covers the rows.
    s = Svg(256, 120)
    s.add(rect(0, 0, 256, 120, fill="#000000"))
    s.add(rect(0, 1, 256, 118, fill="#ffffff"))
    return s


def progress_picture():
    s = Svg(217, 22)
    s.add(rect(1.5, 1.5, 214, 19, 9.5, fill="#2c2836", stroke=INK, stroke_width=2))
    s.body([rect(4, 4, 150, 14, 7)], "#7ad63a", (4, 4, 150, 14), gloss=(40, 7, 30, 1.5))
    return s


def fire_ball_picture():
    s = Svg(94, 75)
    for i, (x, y, r) in enumerate(((20, 52, 9), (30, 45, 11), (42, 40, 13))):
        s.add(circle(x, y, r, fill="#ff7a2a", opacity=0.25 + 0.2 * i))
    s.add(circle(62, 34, 28, fill=s.radial([(0.6, "#ffd23a", 0.9), (1, "#ff3a1a", 0)])))
    ball(s, 62, 34, 20, "#ff7a2a")
    return s


def explosion_ring():
    """The blast ring of a bomb: grows to four and six times its size while it fades."""
    s = Svg(64, 64)
    s.add(circle(32, 32, 27, fill="none", stroke="#ffb03a", stroke_width=7, opacity=0.55))
    s.add(circle(32, 32, 27, fill="none", stroke="#fff3c0", stroke_width=3))
    for k in range(12):
        a = math.radians(30 * k + 8)
        s.add(circle(32 + 27 * math.cos(a), 32 + 27 * math.sin(a), 1.6, fill=WHITE))
    return s


def default_picture():
    s = Svg(320, 480)
    s.add(rect(0, 0, 320, 480, fill=s.linear([(0, "#1d1838", 1), (1, "#3a2c5c", 1)])))
    return s


# ---- splash -------------------------------------------------------------------------------------

def glyph_d(ch, x, y, w, h):
    def p(u, v):
        return f"{fmt(x + u * w)},{fmt(y + v * h)}"
    if ch == "Z":
        return f"M{p(0, 0)} L{p(1, 0)} L{p(0, 1)} L{p(1, 1)}"
    if ch == "U":
        return f"M{p(0, 0)} L{p(0, 0.65)} Q{p(0, 1)} {p(0.5, 1)} Q{p(1, 1)} {p(1, 0.65)} L{p(1, 0)}"
    if ch == "M":
        return f"M{p(0, 1)} L{p(0, 0)} L{p(0.5, 0.6)} L{p(1, 0)} L{p(1, 1)}"
    if ch == "O":
        return (f"M{p(0.5, 0)} Q{p(1, 0)} {p(1, 0.5)} Q{p(1, 1)} {p(0.5, 1)} "
                f"Q{p(0, 1)} {p(0, 0.5)} Q{p(0, 0)} {p(0.5, 0)} Z")
    if ch == "R":
        return (f"M{p(0, 1)} L{p(0, 0)} L{p(0.6, 0)} Q{p(1, 0)} {p(1, 0.27)} "
                f"Q{p(1, 0.55)} {p(0.6, 0.55)} L{p(0, 0.55)} M{p(0.5, 0.55)} L{p(1, 1)}")
    if ch == "A":
        return f"M{p(0, 1)} L{p(0.5, 0)} L{p(1, 1)} M{p(0.22, 0.62)} L{p(0.78, 0.62)}"
    if ch == "I":
        return f"M{p(0.5, 0)} L{p(0.5, 1)}"
    if ch == "N":
        return f"M{p(0, 1)} L{p(0, 0)} L{p(1, 1)} L{p(1, 0)}"
    if ch == "K":
        return f"M{p(0, 0)} L{p(0, 1)} M{p(1, 0)} L{p(0, 0.55)} L{p(1, 1)}"
    if ch == "Q":
        return glyph_d("O", x, y, w, h) + f" M{p(0.6, 0.7)} L{p(1, 1.08)}"
    if ch == "E":
        return f"M{p(1, 0)} L{p(0, 0)} L{p(0, 1)} L{p(1, 1)} M{p(0, 0.5)} L{p(0.75, 0.5)}"
    if ch == "H":
        return f"M{p(0, 0)} L{p(0, 1)} M{p(1, 0)} L{p(1, 1)} M{p(0, 0.5)} L{p(1, 0.5)}"
    if ch == "D":
        return (f"M{p(0, 0)} L{p(0, 1)} L{p(0.45, 1)} Q{p(1, 1)} {p(1, 0.5)} "
                f"Q{p(1, 0)} {p(0.45, 0)} Z")
    raise ValueError(ch)


def word(s, text, x, y, w, h, gap, color, sw):
    """Letters w wide and gap apart; an I is a bare stroke, so it takes no width of its own
    and its neighbours stand a gap from it like any other letters."""
    for ch in text:
        narrow = ch == "I"
        d = glyph_d(ch, x - w / 2 if narrow else x, y, w, h)
        s.add(path(d, fill="none", stroke=INK, stroke_width=sw + 3, stroke_linecap="round",
                   stroke_linejoin="round"))
        s.add(path(d, fill="none", stroke=color, stroke_width=sw, stroke_linecap="round",
                   stroke_linejoin="round"))
        x += gap if narrow else w + gap


def splash_type(blur=0.0, height=45):
    s = Svg(156, height)
    top = (height - 28) / 2
    items_start = len(s.items)
    word(s, "ZUMORA", 8, top, 18, 28, 6.3, "#fff6e0", 4.2)
    if blur:
        f = s.blur(blur)
        inner = s.items[items_start:]
        del s.items[items_start:]
        s.add(group(inner, filter=f, opacity=0.8))
    return s


def splash_button():
    s = Svg(67, 66)
    s.body([circle(33.5, 33, 29)], "#e8504a", (4.5, 4, 58, 58), gloss=(22, 16, 10, 4))
    s.add(circle(33.5, 33, 20, fill="none", stroke=light("#e8504a", 0.4), stroke_width=2))
    s.pupil(26, 30, 4.5)
    s.pupil(41, 30, 4.5)
    s.stroke("M25,41 Q33.5,48 42,41", 2.4)
    return s


def splash_logo_blur():
    s = Svg(234, 76)
    f = s.blur(6)
    s.add(group([ellipse(117, 38, 96, 22, fill="#ffcf8a", opacity=0.7)], filter=f))
    return s


def pictures():
    """The loose pictures drawn here; draw.py adds those of screens.py to the "img" folder."""
    img = {f"{name}.jpg": backdrop(name) for name in PALETTES}
    img.update({"light": light_beam(), "wall": wall(), "line": line_middle(),
                "lineCap": line_cap(), "okButton": ok_button(),
                "mask_progressBar": progress_mask(), "progressBar": progress_picture(),
                "fireBall": fire_ball_picture(), "explosionRing": explosion_ring()})
    splash = {"png_zumoraButton": splash_button(), "png_zumoraType": splash_type(),
              "png_zumoraTypeBlur": splash_type(blur=2.5, height=55),
              "png_zumoraLogoBlur": splash_logo_blur()}
    base = {"DefaultMagic": default_picture(), "png_moreGamesMask": more_games_mask()}
    return {"img": img, "splash": splash, "base": base}
