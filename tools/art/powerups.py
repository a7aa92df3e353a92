"""Power-up icons, the glass they sit under, and the timed glass that runs out."""
import math

from svg import (INK, WHITE, Svg, circle, ellipse, fmt, group, light, line, path, poly,
                 pts_path, rect, shade, star_pts)

ICON = 30   # icon frames are 30 x 30 and sit centred on the 40 x 40 glass
GLASS = 40


def ball(s, cx, cy, r, color, gloss=True):
    s.body([circle(cx, cy, r)], color, (cx - r, cy - r, 2 * r, 2 * r),
           gloss=(cx - 0.35 * r, cy - 0.45 * r, 0.38 * r, 0.2 * r) if gloss else False)


def digit_d(ch, x, y, h):
    """Stroke paths for the few figures the icons show, in a box of height h at (x, y)."""
    w = 0.6 * h
    if ch == "2":
        return (f"M{fmt(x)},{fmt(y + 0.28 * h)} Q{fmt(x + 0.05 * w)},{fmt(y)} {fmt(x + 0.5 * w)},"
                f"{fmt(y)} Q{fmt(x + w)},{fmt(y)} {fmt(x + w)},{fmt(y + 0.3 * h)} "
                f"Q{fmt(x + w)},{fmt(y + 0.55 * h)} {fmt(x)},{fmt(y + h)} "
                f"L{fmt(x + w)},{fmt(y + h)}")
    if ch == "5":
        return (f"M{fmt(x + w)},{fmt(y)} L{fmt(x + 0.1 * w)},{fmt(y)} "
                f"L{fmt(x)},{fmt(y + 0.45 * h)} "
                f"Q{fmt(x + w)},{fmt(y + 0.3 * h)} {fmt(x + w)},{fmt(y + 0.7 * h)} "
                f"Q{fmt(x + w)},{fmt(y + h)} {fmt(x + 0.45 * w)},{fmt(y + h)} "
                f"Q{fmt(x + 0.1 * w)},{fmt(y + h)} {fmt(x)},{fmt(y + 0.85 * h)}")
    if ch == "x":
        return (f"M{fmt(x)},{fmt(y + 0.3 * h)} L{fmt(x + 0.7 * w)},{fmt(y + h)} "
                f"M{fmt(x + 0.7 * w)},{fmt(y + 0.3 * h)} L{fmt(x)},{fmt(y + h)}")
    if ch == "?":
        return (f"M{fmt(x)},{fmt(y + 0.3 * h)} Q{fmt(x)},{fmt(y)} {fmt(x + 0.5 * w)},{fmt(y)} "
                f"Q{fmt(x + w)},{fmt(y)} {fmt(x + w)},{fmt(y + 0.28 * h)} "
                f"Q{fmt(x + w)},{fmt(y + 0.45 * h)} {fmt(x + 0.5 * w)},{fmt(y + 0.55 * h)} "
                f"L{fmt(x + 0.5 * w)},{fmt(y + 0.7 * h)}")
    raise ValueError(ch)


def figure(s, text, x, y, h, color=WHITE, w=2.4):
    """Outlined figures: ink stroke beneath, colour on top, same look as every outline."""
    for ch in text:
        d = digit_d(ch, x, y, h)
        s.add(path(d, fill="none", stroke=INK, stroke_width=w + 2.4, stroke_linecap="round",
                   stroke_linejoin="round"))
        s.add(path(d, fill="none", stroke=color, stroke_width=w, stroke_linecap="round",
                   stroke_linejoin="round"))
        x += 0.6 * h + 2.5


def icon(fn):
    s = Svg(ICON, ICON)
    fn(s)
    return s


def acid(s):
    ball(s, 15, 16, 10, "#8fe04a")
    s.add(path("M9,21 Q9.5,26.5 11,27 Q12.5,26.5 12.5,22 Z", fill="#8fe04a", stroke=INK,
               stroke_width=1.4, stroke_linejoin="round"))
    for x, y, r in ((19, 14, 2.2), (13.5, 19, 1.6), (20, 20.5, 1.2)):
        s.add(circle(x, y, r, fill="#d7ff9a", stroke=shade("#8fe04a", 0.35), stroke_width=0.9))
    s.add(circle(24.5, 5.5, 1.8, fill="#b8f080", stroke=INK, stroke_width=1.1))


def bomb_body(s, scale=1.0, lit=0.0, fuse=True):
    cx, cy, r = 14.5, 17, 9.5 * scale
    if fuse:
        s.add(path("M19.5,9.5 Q22,5 25.5,5.5", fill="none", stroke=INK, stroke_width=3.4,
                   stroke_linecap="round"))
        s.add(path("M19.5,9.5 Q22,5 25.5,5.5", fill="none", stroke="#d9b27a", stroke_width=1.4,
                   stroke_linecap="round"))
    s.add(rect(16.5, 7.5, 5.5, 4, 1, fill="#5b6170", stroke=INK, stroke_width=1.4,
               transform="rotate(40 19.2 9.5)"))
    color = "#3d4150" if lit == 0 else "#" + "".join(
        f"{round(a + (b - a) * lit):02x}" for a, b in ((0x3d, 0xe0), (0x41, 0x40), (0x50, 0x40)))
    ball(s, cx, cy, r, color)


def spark(s, cx, cy, k):
    pts = star_pts(cx, cy, 3.2 + 1.6 * k, 1.3, n=6, rot=15 * k)
    s.add(poly(pts, fill="#ffe14a", stroke="#ff7a1a", stroke_width=0.9, stroke_linejoin="round"))
    s.add(circle(cx, cy, 1.1, fill=WHITE))


def bomb_frames():
    """The bomb's tick: it swells red and shrinks back; frame 4 is the resting look it shows
    most of the time."""
    out = {}
    for i, (k, lit) in enumerate(((1.12, 0.85), (1.08, 0.55), (1.04, 0.25), (1.0, 0.0),
                                  (1.14, 1.0))):
        s = Svg(ICON, ICON)
        bomb_body(s, k, lit)
        spark(s, 25.8, 5.2, 1.0 if i in (0, 4) else 0.4 + 0.2 * i)
        out[f"bombPowerup{i + 1:04d}"] = s
    return out


def bomb_ball(s):
    # a bomb ball: the same round bomb, no fuse, with the red light of the bomb ball
    bomb_body(s, 1.0, 0.0, fuse=False)
    s.add(circle(14.5, 17, 3.2, fill="#ff3b3b", stroke=INK, stroke_width=1.2))
    s.add(circle(13.6, 16.1, 1.0, fill="#ffd0d0"))


def bumper(s):
    s.add(path("M6,11 L6,5 M3.5,7.5 L6,5 L8.5,7.5 M24,11 L24,5 M21.5,7.5 L24,5 L26.5,7.5",
               fill="none", stroke=INK, stroke_width=3.6, stroke_linecap="round",
               stroke_linejoin="round"))
    s.add(path("M6,11 L6,5 M3.5,7.5 L6,5 L8.5,7.5 M24,11 L24,5 M21.5,7.5 L24,5 L26.5,7.5",
               fill="none", stroke="#fff07a", stroke_width=1.5, stroke_linecap="round",
               stroke_linejoin="round"))
    for x in (8, 15, 22):
        s.add(path(f"M{x - 2},24 L{x + 2},22 L{x - 2},20 L{x + 2},18 L{x - 2},16",
                   fill="none", stroke=INK, stroke_width=1.6, stroke_linejoin="round"))
    s.body([rect(2.5, 12.5, 25, 5, 2.5)], "#ff8a3d", (2.5, 12.5, 25, 5), gloss=False)
    s.body([rect(3, 23, 24, 4, 2)], "#7e8a9c", (3, 23, 24, 4), gloss=False)


def heart_d(cx, cy, r):
    return (f"M{fmt(cx)},{fmt(cy + r)} C{fmt(cx - 1.6 * r)},{fmt(cy)} {fmt(cx - 1.2 * r)},"
            f"{fmt(cy - 1.2 * r)} {fmt(cx)},{fmt(cy - 0.45 * r)} C{fmt(cx + 1.2 * r)},"
            f"{fmt(cy - 1.2 * r)} {fmt(cx + 1.6 * r)},{fmt(cy)} {fmt(cx)},{fmt(cy + r)} Z")


def life(s):
    s.body([path(heart_d(15, 15, 11))], "#ff4f6d", (4, 3, 22, 23), gloss=(10, 8.5, 3, 1.5))
    s.add(path("M15,11 L15,19 M11,15 L19,15", stroke=INK, stroke_width=4.4,
               stroke_linecap="round"))
    s.add(path("M15,11 L15,19 M11,15 L19,15", stroke=WHITE, stroke_width=2.2,
               stroke_linecap="round"))


def line_icon(s):
    s.body([rect(5, 12.5, 20, 5, 2.5)], "#f7f3ea", (5, 12.5, 20, 5), gloss=False)
    for x in (5, 25):
        s.body([circle(x, 15, 3)], "#3a3a46", (x - 3, 12, 6, 6), gloss=False)
    d = ("M3,7 L8,4.5 L8,9.5 Z M27,7 L22,4.5 L22,9.5 Z "
         "M3,23 L8,20.5 L8,25.5 Z M27,23 L22,20.5 L22,25.5 Z")
    s.add(path("M8,7 L22,7 M8,23 L22,23", stroke=INK, stroke_width=1.6))
    s.add(path(d, fill="#6fd0ff", stroke=INK, stroke_width=1.2, stroke_linejoin="round"))


def multi(s):
    for x, y in ((9, 19.5), (21, 19.5), (15, 9.5)):
        ball(s, x, y, 6, "#f5f2ea")


def mystery(s):
    s.body([rect(4, 4, 22, 22, 6)], "#a36ae6", (4, 4, 22, 22), gloss=(10, 8, 3, 1.2))
    figure(s, "?", 10, 7.5, 12, w=2.6)
    s.add(circle(15, 23, 1.9, fill=WHITE, stroke=INK, stroke_width=1.2))


def points(s):
    ball(s, 15, 15, 11, "#ffcf3a")
    s.add(poly(star_pts(15, 15, 8.5, 3.8), fill="#fff3b0", stroke=shade("#ffcf3a", 0.35),
               stroke_width=1.2, stroke_linejoin="round"))
    figure(s, "x2", 8.2, 9.5, 9, color="#ff6a3a", w=2.0)


def slowmo(s):
    s.add(rect(12.5, 2, 5, 3.5, 1, fill="#c9d2e0", stroke=INK, stroke_width=1.4))
    s.body([circle(15, 17, 11)], "#5fb7ff", (4, 6, 22, 22), gloss=(10, 10, 3, 1.4))
    s.add(circle(15, 17, 8, fill=WHITE, stroke=INK, stroke_width=1.3))
    for a in range(0, 360, 90):
        r = math.radians(a)
        s.add(line(15 + 6.3 * math.cos(r), 17 + 6.3 * math.sin(r), 15 + 7.4 * math.cos(r),
                   17 + 7.4 * math.sin(r), stroke=INK, stroke_width=1.1))
    s.add(path("M15,17 L15,11.5 M15,17 L18.5,19", stroke=INK, stroke_width=1.6,
               stroke_linecap="round"))


def small(s):
    ball(s, 15, 15, 5.5, "#f5f2ea")
    for a in (45, 135, 225, 315):
        r = math.radians(a)
        x1, y1 = 15 + 12 * math.cos(r), 15 + 12 * math.sin(r)
        x2, y2 = 15 + 8 * math.cos(r), 15 + 8 * math.sin(r)
        s.add(line(x1, y1, x2, y2, stroke=INK, stroke_width=3.4, stroke_linecap="round"))
        s.add(line(x1, y1, x2, y2, stroke="#6fd0ff", stroke_width=1.4, stroke_linecap="round"))


def strong(s):
    ball(s, 15, 15, 11, "#b9c3d2")
    s.add(path("M17,5.5 L11,15.5 L15.5,15.5 L12.5,24.5 L20,13 L15.5,13 Z", fill="#ffd83a",
               stroke=INK, stroke_width=1.3, stroke_linejoin="round"))
    for x, y in ((7.5, 12), (22.5, 18), (9, 20.5), (21, 8.5)):
        s.add(circle(x, y, 0.9, fill=shade("#b9c3d2", 0.4)))


def superball(s):
    ball(s, 15, 15, 8, "#f5f2ea")
    for i in range(5):
        a = math.radians(-90 + 72 * i)
        ball(s, 15 + 11 * math.cos(a), 15 + 11 * math.sin(a), 3, "#ff9a3d", gloss=False)
    figure(s, "5", 12.3, 11, 8, color="#ff7a2a", w=1.8)


ICONS = {"acidBallPowerup": acid, "bombBallPowerup": bomb_ball, "bumperPowerup": bumper,
         "lifePowerup": life, "linePowerup": line_icon, "multiBallPowerup": multi,
         "mysteryPowerup": mystery, "pointsBallPowerup": points, "slowMoPowerup": slowmo,
         "smallBallPowerup": small, "strongBallPowerup": strong,
         "superBallPowerup": superball}


def glass_layers(s, tint=None, tint_a=0.0, crack=False):
    """A glass cube: almost clear in the middle so the icon under it shows."""
    s.add(rect(2, 2, 36, 36, 9, fill=tint or "#dff4ff", opacity=0.16 + tint_a))
    s.add(rect(2, 2, 36, 36, 9, fill="none", stroke=INK, stroke_width=2))
    s.add(rect(3.6, 3.6, 32.8, 32.8, 7.5, fill="none", stroke="#f0fbff", stroke_width=1.6,
               opacity=0.85))
    s.add(path("M7,15 Q7,7 15,7 L22,7", fill="none", stroke=WHITE, stroke_width=2.4,
               stroke_linecap="round", opacity=0.9))
    s.add(circle(26, 7, 1.2, fill=WHITE, opacity=0.9))
    s.add(path("M33,26 Q33,33 26,33", fill="none", stroke="#6f9ec0", stroke_width=1.6,
               stroke_linecap="round", opacity=0.7))
    if crack:
        s.add(path("M36,12 L29,16 L31,21 L25,25 M29,16 L24,13", fill="none", stroke=WHITE,
                   stroke_width=1.4, stroke_linecap="round", stroke_linejoin="round"))


def glass():
    s = Svg(GLASS, GLASS)
    glass_layers(s)
    return s


def timed_frames(count=36):
    """The timed glass: the clock badge in its corner empties over 35 steps; the last frame
    is the spent glass, grey and cracked."""
    out = {}
    for i in range(count):
        s = Svg(GLASS, GLASS)
        spent = i == count - 1
        left = 1 - i / (count - 1)
        hurry = max(0.0, 1 - left / 0.3)            # turns red in the last stretch
        glass_layers(s, tint="#ff5a4a" if hurry else None, tint_a=0.14 * hurry, crack=spent)
        if spent:
            s.add(rect(2, 2, 36, 36, 9, fill="#6a6470", opacity=0.35))
        cx, cy, r = 31.5, 8.5, 6.3
        s.add(circle(cx, cy, r + 1, fill=INK))
        s.add(circle(cx, cy, r, fill="#f7f3ea" if not spent else "#b8b2bc"))
        if left > 0:
            a0 = -math.pi / 2
            a1 = a0 + 2 * math.pi * left
            if left >= 0.999:
                s.add(circle(cx, cy, r - 1.2, fill="#ffc83a" if not hurry else "#ff6a4a"))
            else:
                large = 1 if left > 0.5 else 0
                x0, y0 = cx + (r - 1.2) * math.cos(a0), cy + (r - 1.2) * math.sin(a0)
                x1, y1 = cx + (r - 1.2) * math.cos(a1), cy + (r - 1.2) * math.sin(a1)
                color = "#ffc83a" if hurry == 0 else "#ff6a4a"
                s.add(path(f"M{fmt(cx)},{fmt(cy)} L{fmt(x0)},{fmt(y0)} A{fmt(r - 1.2)},"
                           f"{fmt(r - 1.2)} 0 {large},1 {fmt(x1)},{fmt(y1)} Z", fill=color))
        s.add(line(cx, cy, cx, cy - 4, stroke=INK, stroke_width=1.2, stroke_linecap="round"))
        s.add(circle(cx, cy, 0.9, fill=INK))
        out[f"timed{i + 1:04d}"] = s
    return out


def frames():
    out = {name: icon(fn) for name, fn in ICONS.items()}
    out.update(bomb_frames())
    out["glass"] = glass()
    return out
