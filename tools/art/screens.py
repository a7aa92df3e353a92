"""Pictures of the menu screens: the game logo, episode photos and plans, cards, rank badges,
stars and buttons. Monsters in them are the same frames the blocks use."""
import math
import random

import monsters as m
from pictures import BG_H, BG_W, backdrop, glyph_d, word
from powerups import ball
from svg import (INK, WHITE, Svg, circle, ellipse, fmt, group, light, line, nest, path, poly,
                 rect, shade, star_pts)

# monsters met in each episode, for the episode photos
CAST = {0: ["brown", "green", "orange"], 1: ["brown", "green", "brick0001"],
        2: ["red0001", "uno0001", "robot0001"], 3: ["ogre", "skull", "spider0001"],
        4: ["zombie", "ghost", "mouth0003"]}


def polaroid(e, state):
    s = Svg(225, 188)
    world = backdrop(f"bgWorld{e}")
    s.add(nest(world, -30, -165, BG_W * 0.75, BG_H * 0.75))
    f = m.frames()
    for i, name in enumerate(CAST[e]):
        x = 28 + i * 62
        s.add(nest(m.composed(name, f), x, 112 - (i % 2) * 10, 52, 52))
    if state == "Locked":
        s.add(rect(0, 0, 225, 188, fill="#2a2433", opacity=0.78))
        s.add(rect(92, 86, 42, 34, 6, fill="#c9d2e0", stroke=INK, stroke_width=3))
        s.add(path("M100,86 L100,74 Q113,58 126,74 L126,86", fill="none", stroke=INK,
                   stroke_width=7))
        s.add(path("M100,86 L100,74 Q113,58 126,74 L126,86", fill="none", stroke="#c9d2e0",
                   stroke_width=3.5))
        s.add(circle(113, 101, 4, fill=INK))
    if state == "Beaten":
        s.add(circle(190, 34, 24, fill="#7ad63a", stroke=INK, stroke_width=3, opacity=0.95))
        s.add(path("M178,34 L187,43 L203,25", fill="none", stroke=WHITE, stroke_width=5,
                   stroke_linecap="round", stroke_linejoin="round"))
    s.add(rect(1, 1, 223, 186, fill="none", stroke=INK, stroke_width=2))
    return s


def blueprint(seed, title_blocks):
    s = Svg(380, 570)
    s.add(rect(0, 0, 380, 570, fill="#1f5aa8"))
    for x in range(0, 381, 19):
        s.add(line(x, 0, x, 570, stroke="#4f86cc", stroke_width=0.8 if x % 95 else 1.6))
    for y in range(0, 571, 19):
        s.add(line(0, y, 380, y, stroke="#4f86cc", stroke_width=0.8 if y % 95 else 1.6))
    rng = random.Random(seed)
    for r in range(title_blocks):
        for c in range(7):
            if rng.random() < 0.65:
                x, y = 30 + c * 47, 40 + r * 47
                s.add(rect(x, y, 40, 40, 8, fill="none", stroke=WHITE, stroke_width=2,
                           opacity=0.85))
                if rng.random() < 0.5:
                    s.add(circle(x + 15, y + 15, 5, fill="none", stroke=WHITE, stroke_width=1.6))
    s.add(rect(200, 480, 160, 70, fill="none", stroke=WHITE, stroke_width=2.5))
    s.add(line(200, 505, 360, 505, stroke=WHITE, stroke_width=1.5))
    s.add(path("M50,520 L150,520 M50,515 L50,525 M150,515 L150,525", stroke=WHITE,
               stroke_width=1.5))
    return s


def plan_roll():
    s = Svg(48, 570)
    s.add(rect(4, 0, 40, 570, 20, fill=s.linear([(0, "#16427d", 1), (0.45, "#6fa6e8", 1),
                                                 (1, "#16427d", 1)], x1=0, y1=0, x2=1, y2=0)))
    s.add(rect(4, 0, 40, 570, 20, fill="none", stroke=INK, stroke_width=3))
    for y in (0, 570):
        s.add(ellipse(24, y, 20, 6, fill="#e8f0ff", stroke=INK, stroke_width=2))
    return s


def mask_blueprint():
    s = Svg(900, 250)
    s.add(rect(0, 0, 900, 250, fill="#000000"))
    # The window runs the plan's full height: no strip of the field shows above or below it.
    s.add(rect(4, 0, 441, 250, fill="#ffffff"))
    return s


def crate_of_monsters(w, h, names, seed):
    s = Svg(w, h)
    f = m.frames()
    rng = random.Random(seed)
    size = w / 3.4
    placed = 0
    y = h - size - 14
    while y >= 0 and placed < len(names) * 4:
        for c in range(3):
            name = names[(placed + c) % len(names)]
            x = 8 + c * size * 1.08 + rng.uniform(-3, 3)
            s.add(nest(m.composed(name, f), x, y + rng.uniform(-3, 3), size, size))
        placed += 3
        y -= size * 0.92
    s.add(rect(2, h - 26, w - 4, 24, 5, fill="#c79a5a", stroke=INK, stroke_width=2.5))
    s.add(line(6, h - 14, w - 6, h - 14, stroke=shade("#c79a5a", 0.3), stroke_width=1.5))
    return s


RANK_COLORS = ["#b0764a", "#9aa6b8", "#ffcf3a", "#7ad63a", "#5fb7ff", "#a36ae6", "#ff7a2a",
               "#ff4f6d", "#3cc7b8", "#2a2130"]


def boxers():
    """A pair of heart-print boxer shorts pegged by their waistband to the top edge (the rope
    runs there); the rest of the tall picture is empty."""
    s = Svg(237, 429)
    d = ("M22,34 L215,34 L226,206 Q188,214 146,206 L124,104 Q118.5,96 113,104 L91,206 "
         "Q49,214 11,206 Z")
    s.add(path(d, fill=INK, stroke=INK, stroke_width=7, stroke_linejoin="round"))
    s.add(path(d, fill="#6fb7e8"))
    inside = [path("M30,60 L26,214 M60,60 L54,214 M177,60 L183,214 M207,60 L213,214",
                   stroke="#8fcaf0", stroke_width=9)]
    heart = "M0,3 C-5,-3 -12,2 0,11 C12,2 5,-3 0,3 Z"
    for x, y in ((48, 80), (92, 62), (140, 66), (186, 86), (34, 128), (72, 160), (166, 140),
                 (202, 172), (44, 186), (118, 78), (190, 122)):
        inside.append(path(heart, fill="#e0606a", stroke=INK, stroke_width=1.2,
                           stroke_linejoin="round", transform=f"translate({x},{y})"))
    inside.append(path("M118.5,40 L118.5,98", stroke="#4f93c4", stroke_width=3,
                       stroke_linecap="round"))
    inside.append(path("M22,200 Q51,208 91,200 M146,200 Q186,208 226,200", fill="none",
                       stroke="#4f93c4", stroke_width=5))
    s.add(group(inside, clip_path=s.clip([path(d)])))
    s.add(rect(17, 24, 203, 24, 5, fill=WHITE, stroke=INK, stroke_width=4))
    s.add(path("M24,36 L213,36", stroke="#e2dbcd", stroke_width=3, stroke_dasharray="6 5"))
    for x in (42, 179):
        s.add(rect(x, 2, 16, 38, 4, fill="#d9a066", stroke=INK, stroke_width=3,
                   stroke_linejoin="round"))
        s.add(circle(x + 8, 22, 3, fill=INK))
    return s


def rank_badge(n):
    s = Svg(45, 45)
    color = RANK_COLORS[n - 1]
    s.body([poly(star_pts(22.5, 23, 20, 15, n=8 + n, rot=-90), stroke_linejoin="round")],
           color, (2.5, 3, 40, 40), gloss=False)
    s.body([circle(22.5, 23, 13)], light(color, 0.15), (9.5, 10, 26, 26), gloss=(17, 17, 4, 1.6))
    stars = min(n, 5)
    for i in range(stars):
        x = 22.5 + (i - (stars - 1) / 2) * 5.2
        s.add(poly(star_pts(x, 23, 3.0, 1.3), fill=WHITE if n < 10 else "#ffcf3a",
                   stroke=INK, stroke_width=0.8, stroke_linejoin="round"))
    if n > 5:
        for i in range(n - 5):
            x = 22.5 + (i - (n - 6) / 2) * 5.2
            s.add(circle(x, 31, 1.4, fill=WHITE, stroke=INK, stroke_width=0.6))
    return s


def starburst():
    s = Svg(65, 65)
    s.add(poly(star_pts(32.5, 32.5, 32, 18, n=16), fill=s.radial([(0, "#fff6b0", 1),
                                                                 (1, "#ffcf3a", 0.6)])))
    return s


def button(color, down):
    s = Svg(175, 34)
    c = shade(color, 0.2) if down else color
    s.body([rect(2.5, 2.5, 170, 29, 10)], c, (2.5, 2.5, 170, 29),
           gloss=False if down else (40, 8.5, 28, 1.8), shade_by=(0, -1) if down else (-1.8, -2.6))
    return s


def card(w, h, color="#fffaf0"):
    s = Svg(w, h)
    s.body([rect(3, 3, w - 6, h - 6, 12)], color, (3, 3, w - 6, h - 6), gloss=False,
           shade_color="#e9dfcc")
    return s


def photo_frame(burnt):
    s = Svg(265, 270)
    s.add(rect(3, 3, 259, 264, 4, fill="#fbf8f0", stroke=INK, stroke_width=2.5))
    # a faint inset where an episode card puts its picture; the tally card writes over it
    s.add(rect(20, 20, 225, 188, fill="#f1ece1", stroke="#e2dbcd", stroke_width=1.5))
    if burnt:
        rng = random.Random(3)
        pts = []
        for i in range(60):
            a = 2 * math.pi * i / 60
            r = 1 + 0.06 * rng.random()
            pts.append((132.5 + 140 * r * math.cos(a), 135 + 140 * r * math.sin(a)))
        clip = s.clip([rect(0, 0, 265, 270)])
        d = "M-20,-20 L285,-20 L285,290 L-20,290 Z " + \
            "M" + " L".join(f"{fmt(x)},{fmt(y)}" for x, y in pts) + " Z"
        s.add(group([path(d, fill="#3b2a20", fill_rule="evenodd", opacity=0.85)], clip_path=clip))
        for x, y in ((12, 250), (250, 14), (240, 255), (14, 30)):
            s.add(circle(x, y, 10, fill="#2a1a14", opacity=0.8))
    return s


def big_star(w, h, filled):
    s = Svg(w, h)
    pts = star_pts(w / 2, h / 2 + 2, min(w, h) / 2 - 3, min(w, h) / 4.4)
    if filled:
        s.body([poly(pts, stroke_linejoin="round")], "#ffcf3a", (3, 3, w - 6, h - 6),
               gloss=(w * 0.38, h * 0.34, w * 0.1, h * 0.05))
    else:
        s.add(poly(pts, fill="#2a2433", opacity=0.55, stroke=INK, stroke_width=2.5,
                   stroke_linejoin="round"))
    return s


def letter_f():
    s = Svg(50, 81)
    s.add(path("M30,79 L30,42 L42,42 L44,30 L30,30 L30,21 Q30,14 37,14 L45,14 L45,3 L34,3 "
               "Q17,3 17,20 L17,30 L7,30 L7,42 L17,42 L17,79 Z", fill=WHITE))
    return s


def bird():
    s = Svg(65, 70)
    s.add(path("M6,48 Q22,50 30,40 Q16,40 14,30 Q18,31 21,30 Q9,26 9,14 Q13,17 17,17 "
               "Q8,8 13,-0 Q24,14 38,15 Q38,4 48,3 Q54,3 57,8 Q61,7 64,5 Q63,9 59,12 "
               "Q62,12 65,10 Q62,14 59,16 Q60,40 40,54 Q26,62 6,48 Z", fill=WHITE,
               transform="translate(0,6)"))
    return s


def hd_badge():
    s = Svg(36, 30)
    s.body([rect(2, 2, 32, 26, 6)], "#ff4f6d", (2, 2, 32, 26), gloss=False)
    word(s, "HD", 7, 8, 8, 14, 5, WHITE, 2.4)
    return s


def logo():
    s = Svg(241, 187)
    # an ink splash behind the name
    rng = random.Random(9)
    pts = []
    for i in range(22):
        a = 2 * math.pi * i / 22
        r = (112 if i % 2 else 96) + rng.uniform(-6, 6)
        pts.append((120.5 + r * math.cos(a), 95 + 0.78 * r * math.sin(a)))
    from svg import smooth_closed
    s.add(path(smooth_closed(pts), fill="#2a2130"))
    for x, y, r in ((22, 40, 7), (214, 150, 9), (30, 160, 5), (222, 30, 5)):
        s.add(circle(x, y, r, fill="#2a2130"))
    word(s, "INK", 78, 28, 28, 46, 12, "#9ae8ff", 8)
    word(s, "QUAKE", 20, 100, 30, 50, 10, "#ffcf3a", 8)
    f = m.frames()
    s.add(nest(m.composed("green", f), 188, 4, 46, 46))
    return s


def maker_logo():
    s = Svg(53, 52)
    s.body([circle(26.5, 26, 23)], "#e8504a", (3.5, 3, 46, 46), gloss=(18, 12, 7, 3))
    s.pupil(20.5, 23.5, 3.6)
    s.pupil(32.5, 23.5, 3.6)
    s.stroke("M19.5,32.5 Q26.5,38 33.5,32.5", 2)
    return s


def finger():
    s = Svg(60, 80)
    d = ("M24,76 L22,52 Q12,44 12,38 Q14,33 20,37 L24,42 L24,10 Q24,4 29.5,4 Q35,4 35,10 "
         "L35,32 Q41,29 44,33 Q50,31 52,36 Q58,35 58,42 L56,60 Q54,70 48,76 Z")
    s.body([path(d, stroke_linejoin="round")], "#ffd8b8", (12, 4, 46, 72), gloss=(27, 12, 2, 4))
    return s


def pictures():
    out = {}
    for e in range(5):
        out[f"polaroidEpisode{e}.jpg"] = polaroid(e, "")
        out[f"polaroidEpisode{e}Locked.jpg"] = polaroid(e, "Locked")
        out[f"polaroidEpisode{e}Beaten.jpg"] = polaroid(e, "Beaten")
        out[f"planEpisode{e}.jpg"] = blueprint(e, 4 + e)
    out["planSquareWorld.jpg"] = blueprint(99, 9)
    out["bluePrintRoll"] = plan_roll()
    out["mask_blueprint"] = mask_blueprint()
    out["boxMonsters"] = crate_of_monsters(190, 168, ["green", "orange", "red0001", "uno0001",
                                                      "ghost", "zombie"], 1)
    out["boxers"] = boxers()
    for n in range(1, 11):
        out[f"rank{n}"] = rank_badge(n)
    out["rankStarburst"] = starburst()
    out["shareButton"] = button("#3b6fd8", False)
    out["shareButtonDown"] = button("#3b6fd8", True)
    out["twitterButton"] = button("#2aa8e8", False)
    out["twitterButtonDown"] = button("#2aa8e8", True)
    out["slideBg"] = card(265, 255)
    out["popupBg"] = card(256, 253)
    out["photoBg"] = photo_frame(False)
    out["photoBgBurned"] = photo_frame(True)
    out["epCompleteStar"] = big_star(64, 63, True)
    out["epCompleteEmptyStar"] = big_star(60, 57, False)
    out["facebook"] = letter_f()
    out["twitter"] = bird()
    out["hd"] = hd_badge()
    out["logo"] = logo()
    out["zumoraLogo"] = maker_logo()
    out["intro-finger"] = finger()
    return out
