"""The global sheet: balls, bumper, HUD and menu parts, menu faces, the mascot, flags."""
import math

import monsters as m
from powerups import ball, figure, heart_d
from svg import (INK, WHITE, Svg, circle, closed_eye_d, ellipse, fmt, group, light, line, mix,
                 path, poly, rect, shade, star_pts)

BALL = "#f7f4ec"


def balls():
    out = {}
    kinds = {"ball": BALL, "fireBall": "#ff7a2a", "acidBall": "#8fe04a",
             "pointsBall": "#ffcf3a", "strongBall": "#b9c3d2", "bombBall": "#3d4150"}
    for name, color in kinds.items():
        s = Svg(36, 36)
        if name == "fireBall":
            s.add(circle(18, 18, 17.5, fill=s.radial([(0.6, "#ffd23a", 0.9),
                                                      (1, "#ff3a1a", 0)])))
        ball(s, 18, 18, 14.5, color)
        if name == "pointsBall":
            s.add(poly(star_pts(18, 18.5, 8, 3.6), fill="#fff3b0",
                       stroke=shade(color, 0.35), stroke_width=1.2, stroke_linejoin="round"))
        if name == "strongBall":
            for a in range(0, 360, 60):
                r = math.radians(a + 30)
                s.add(circle(18 + 10 * math.cos(r), 18 + 10 * math.sin(r), 1.2,
                             fill=shade(color, 0.4)))
        if name == "acidBall":
            for x, y, r in ((22, 14, 2.4), (14, 21, 1.8), (22.5, 22.5, 1.3)):
                s.add(circle(x, y, r, fill="#d7ff9a"))
        if name == "fireBall":
            s.add(path("M12,22 Q12,13 18,10 Q17,16 21,17 Q22,13 24,12 Q27,18 24,23 "
                       "Q21,27 16,26 Q12,25 12,22 Z", fill="#fff08a", opacity=0.9))
        out[name] = s
    small = Svg(18, 18)
    ball(small, 9, 9, 7, BALL)
    out["smallBall"] = small
    dot = Svg(12, 12)
    dot.add(circle(6, 6, 4.2, fill="#ff3b3b", stroke=INK, stroke_width=1.4))
    dot.add(circle(5, 5, 1.3, fill="#ffd0d0"))
    out["bombBallRed"] = dot
    return out


def hud():
    out = {}
    b = Svg(64, 14)
    b.body([rect(1.5, 1.5, 61, 11, 5.5)], "#ff8a3d", (1.5, 1.5, 61, 11),
           gloss=(14, 4, 9, 1.2))
    for x in (12, 24, 36, 48):
        b.add(line(x, 3.5, x + 4, 10.5, stroke=light("#ff8a3d", 0.4), stroke_width=2))
    out["bumper"] = b
    burst = Svg(44, 44)
    burst.body([path("M" + " L".join(f"{fmt(x)},{fmt(y)}" for x, y in
                                     star_pts(22, 22, 20, 13, n=12)) + " Z")],
               "#ffcf3a", (2, 2, 40, 40), gloss=(14, 11, 5, 2))
    out["comboBurst"] = burst
    ff = Svg(28, 40)
    from effects import flame_layers
    flame_layers(ff, 14, 38, 22, 34, 0.15)
    out["feverFlame"] = ff
    for i, (size, color) in enumerate(((10, "#ffe14a"), (12, "#fff6c0"), (8, "#ff9a3d"),
                                       (14, "#9ae8ff")), start=1):
        st = Svg(size, size)
        st.add(poly(star_pts(size / 2, size / 2 + 0.3, size / 2 - 0.8, size / 4.6),
                    fill=color, stroke=INK, stroke_width=0.9, stroke_linejoin="round"))
        out[f"star{i}Particle"] = st
    hl = Svg(360, 14)
    hl.add(rect(0, 1, 360, 6, 3, fill=WHITE, opacity=0.35))
    hl.add(rect(0, 8, 360, 1, fill=WHITE, opacity=0.12))
    out["hudHighlight"] = hl
    pb = Svg(24, 24)
    pb.body([circle(12, 12, 10)], "#5c6272", (2, 2, 20, 20), gloss=(8, 7, 3, 1.2))
    pb.add(rect(8.2, 7, 2.8, 10, 1, fill=WHITE))
    pb.add(rect(13, 7, 2.8, 10, 1, fill=WHITE))
    out["pauseButton"] = pb
    heart = Svg(24, 22)
    heart.body([path(heart_d(12, 11.3, 9))], "#ff4f6d", (3, 2, 18, 18), gloss=(8, 6.5, 2.5, 1.2))
    out["hudHeart"] = heart
    hb = Svg(16, 16)
    hb.body([rect(2, 2, 12, 12, 3.5)], m.GREEN, (2, 2, 12, 12), gloss=False)
    hb.pupil(6.6, 7.5, 1.8)
    out["hudBlock"] = hb
    for name, color in (("progressBar", "#7ad63a"), ("progressBarRed", "#ff4f4f")):
        p = Svg(216, 14)
        p.body([rect(1.5, 1.5, 213, 11, 5.5)], color, (1.5, 1.5, 213, 11), gloss=(40, 4.3, 30, 1.2))
        out[name] = p
    rp = Svg(140, 18)
    rp.add(rect(1, 1, 138, 16, 8, fill="#2c2836", opacity=0.75, stroke=INK, stroke_width=1.5))
    out["roundProgressBg"] = rp
    for name, fill, r, size in (("roundUnCompleteCircle", "#6a6478", 4.2, 12),
                                ("roundCompleteCircle", "#7ad63a", 4.2, 12),
                                ("currentRoundCircle", "#ffcf3a", 5.0, 14)):
        c = Svg(size, size)
        c.add(circle(size / 2, size / 2, r, fill=fill, stroke=INK, stroke_width=1.5))
        c.add(circle(size / 2 - 1.2, size / 2 - 1.2, r * 0.3, fill=WHITE, opacity=0.7))
        out[name] = c
    return out


def icon(size=40):
    return Svg(size, size)


def outlined(s, d, color, w=3.2):
    s.add(path(d, fill="none", stroke=INK, stroke_width=w + 2.6, stroke_linecap="round",
               stroke_linejoin="round"))
    s.add(path(d, fill="none", stroke=color, stroke_width=w, stroke_linecap="round",
               stroke_linejoin="round"))


def menu_icons():
    out = {}
    s = icon()
    s.body([rect(5, 10, 30, 20, 3)], "#4b5264", (5, 10, 30, 20), gloss=False)
    for x in range(8, 34, 5):
        s.add(rect(x, 11.5, 2.6, 2.6, 0.6, fill=WHITE))
        s.add(rect(x, 25.9, 2.6, 2.6, 0.6, fill=WHITE))
    s.add(poly([(17, 16), (17, 24), (24, 20)], fill="#ffcf3a", stroke=INK, stroke_width=1.2,
               stroke_linejoin="round"))
    out["film"] = s
    s = icon()
    teeth = []
    for i in range(16):
        a = math.radians(i * 22.5)
        r = 15 if i % 2 == 0 else 11.5
        teeth.append((20 + r * math.cos(a), 20 + r * math.sin(a)))
    s.body([poly(teeth, stroke_linejoin="round")], "#9aa6b8", (5, 5, 30, 30), gloss=False)
    s.add(circle(20, 20, 5, fill="#3a3f4c", stroke=INK, stroke_width=1.5))
    out["gear"] = s
    s = icon()
    s.body([path("M5,20 L18,8 L18,15 L34,15 L34,25 L18,25 L18,32 Z")], "#5fb7ff",
           (5, 8, 29, 24), gloss=(20, 17, 6, 1.2))
    out["backArrow"] = s
    s = icon()
    outlined(s, "M30,20 A10,10 0 1,1 25,11.3", "#7ad63a", 4)
    s.add(poly([(22, 5), (31, 10), (22, 16)], fill="#7ad63a", stroke=INK, stroke_width=1.6,
               stroke_linejoin="round"))
    out["replay"] = s
    s = icon()
    s.body([path("M6,20 L20,7 L34,20 L30,20 L30,33 L10,33 L10,20 Z")], "#ffcf3a",
           (6, 7, 28, 26), gloss=(17, 15, 5, 1.2))
    s.add(rect(17, 24, 6, 9, 1, fill="#a0522d", stroke=INK, stroke_width=1.3))
    out["home"] = s
    s = icon()
    outlined(s, "M11,11 L29,29 M29,11 L11,29", "#ff5a5a", 4.4)
    out["x"] = s
    s = icon()
    s.body([rect(5, 10, 30, 21, 3)], WHITE, (5, 10, 30, 21), gloss=False)
    s.stroke("M6,11.5 L20,22 L34,11.5", 1.6)
    out["envelope"] = s
    s = icon()
    outlined(s, "M9,21 L17,29 L31,11", "#7ad63a", 4.4)
    out["checkmark"] = s
    s = icon(28)
    s.body([rect(3, 3, 22, 22, 5)], WHITE, (3, 3, 22, 22), gloss=False)
    out["checkBox"] = s
    s = icon()
    s.body([rect(4, 4, 32, 32, 8)], "#4b5264", (4, 4, 32, 32), gloss=(12, 9, 4, 1.3))
    s.add(poly(star_pts(20, 21, 11, 4.6), fill="#ffcf3a", stroke=INK, stroke_width=1.3,
               stroke_linejoin="round"))
    out["openFeint"] = s
    s = icon()
    for cx, cy, c in ((15, 15, "#ff5a8a"), (25, 15, "#ffcf3a"), (15, 25, "#5fb7ff"),
                      (25, 25, "#7ad63a")):
        s.body([circle(cx, cy, 6.5)], c, (cx - 6.5, cy - 6.5, 13, 13), gloss=False)
    out["gameCenter"] = s
    q = Svg(53, 53)
    q.body([rect(3, 3, 47, 47, 11)], "#8c8898", (3, 3, 47, 47), gloss=(14, 9, 6, 2))
    figure(q, "?", 17, 11, 24, w=4.5)
    q.add(circle(26.6, 43, 3, fill=WHITE, stroke=INK, stroke_width=1.6))
    out["questionBlock"] = q
    g = Svg(61, 61)
    g.add(rect(3, 3, 55, 55, 13, fill="#e6f6ff", opacity=0.22))
    g.add(rect(3, 3, 55, 55, 13, fill="none", stroke=INK, stroke_width=2.2))
    g.add(rect(5, 5, 51, 51, 11, fill="none", stroke="#f4fbff", stroke_width=2, opacity=0.8))
    g.add(path("M9,24 Q9,10 23,10 L34,10", fill="none", stroke=WHITE, stroke_width=3.2,
               stroke_linecap="round", opacity=0.9))
    out["clearBlock"] = g
    from effects import glint
    out["shimmer"] = glint()
    c = Svg(26, 26)
    c.body([circle(13, 13, 10.5)], "#ff5a5a", (2.5, 2.5, 21, 21), gloss=False)
    c.add(path("M9,9 L17,17 M17,9 L9,17", stroke=WHITE, stroke_width=2.6,
               stroke_linecap="round"))
    out["close"] = c
    cb = Svg(32, 32)
    cb.body([circle(16, 16, 13.5)], "#ff5a5a", (2.5, 2.5, 27, 27), gloss=(10, 8, 4, 1.5))
    cb.add(path("M11,11 L21,21 M21,11 L11,21", stroke=WHITE, stroke_width=3.2,
                stroke_linecap="round"))
    out["closeButton"] = cb
    return out


def face(size=62):
    return Svg(size, size)


def menu_faces():
    """The monster faces at the left end of the menu buttons, 62 points wide."""
    out = {}
    w = h = 62
    # Play: the green one-eyed block; its pupil turns about the eye's centre
    s = face()
    s.body([rect(3, 3, 56, 56, 13)], m.GREEN, (3, 3, 56, 56), gloss=(42, 10, 7, 2))
    ex, ey = 0.4 * w, 0.5 * h
    s.eye(ex, ey, 12.5, lw=2)
    s.add(path("M33,45 Q44,50 52,40 Q43,46 33,45 Z", fill=INK, stroke=INK, stroke_width=2,
               stroke_linejoin="round"))
    out["greenBlock"] = s
    p = Svg(14, 14)
    p.pupil(7, 10.6, 3.4)
    out["greenBlockPupil"] = p
    lid = Svg(28, 14)
    lx, ly = ex - (0.4 * w - 14), ey - (0.42 * h - 7)
    clip = lid.clip([rect(0, 0, 28, 7.2)])
    lid.add(group([circle(lx, ly, 13.3, fill=m.GREEN, stroke=INK, stroke_width=2)],
                  clip_path=clip))
    lid.stroke("M2,7.2 L26,7.2", 2)
    out["greenBlockEyelid"] = lid
    # the shut eye is centred where the lid is, but must cover the whole eye below it
    shut = Svg(28, 36)
    sy = ey - (0.42 * h - 18)
    shut.add(circle(lx, sy, 13.3, fill=m.GREEN, stroke=INK, stroke_width=2))
    shut.stroke(closed_eye_d(lx, sy + 1, 9), 2.2)
    out["greenBlockEyelidClosed"] = shut
    # Monsters: the zombie, whose two eyes swell
    s = face()
    s.body([rect(3, 3, 56, 56, 12)], m.ZOMBIE, (3, 3, 56, 56), gloss=(20, 9, 6, 1.8))
    for fx, fy, r in ((0.29, 0.39, 7), (0.69, 0.37, 8.5)):
        s.add(circle(fx * w, fy * h, r, fill="#4e5e45"))
    s.add(path("M18,44 L44,44 Q42,53 31,53 Q20,53 18,44 Z", fill="#3a1f28", stroke=INK,
               stroke_width=2, stroke_linejoin="round"))
    for x in (24, 30, 36):
        s.add(rect(x, 44, 4, 5, 1, fill="#f6efc8", stroke=INK, stroke_width=1))
    s.stroke("M8,40 L18,32", 1.6)
    out["undeadBlock"] = s
    e = Svg(16, 16)
    e.add(circle(8, 8, 6.6, fill="#fff6c0", stroke=INK, stroke_width=1.8))
    e.add(circle(8.6, 8.6, 2.3, fill="#c0302a"))
    e.add(circle(8.6, 8.6, 1.0, fill=INK))
    out["undeadBlockEye"] = e
    # More: the blue one-eyed cloud, its eye under a hole of the face
    s = face()
    hx, hy, hr = 0.615 * w, 0.451 * h, 12
    d = (m.smooth_closed(m.blob_points(31, 32, 27, 26)) +
         f" M{fmt(hx + hr)},{fmt(hy)} A{hr},{hr} 0 1,0 {fmt(hx - hr)},{fmt(hy)} "
         f"A{hr},{hr} 0 1,0 {fmt(hx + hr)},{fmt(hy)} Z")
    s.body([path(d, fill_rule="evenodd")], m.UNO, (4, 6, 54, 52), gloss=(14, 16, 5, 2.2))
    s.stroke("M26,50 Q33,54.5 40,49", 2)
    out["unoBlock"] = s
    e = Svg(30, 30)
    e.add(circle(15, 15, 14, fill=WHITE))
    out["unoBlockEye"] = e
    p = Svg(12, 12)
    p.pupil(6, 6, 5.2)
    out["unoBlockPupil"] = p
    # Story: the brown block, blinking
    s = face()
    s.body([rect(3, 3, 56, 56, 11)], m.BROWN, (3, 3, 56, 56), gloss=(15, 8, 5, 1.8))
    for ex2 in (21, 41):
        s.pupil(ex2, 18, 3.4)
    s.stroke("M25,30 Q31,33 37,30", 2)
    out["brownBlock"] = s
    bl = Svg(30, 10)
    for ex2 in (5, 25):
        bl.add(circle(ex2, 5.6, 4.6, fill=m.BROWN))
        bl.stroke(closed_eye_d(ex2, 5.8, 3.5), 1.9)
    out["brownBlockBlink"] = bl
    # Endless: the sleeper, fast asleep
    s = face()
    s.body([rect(3, 8, 56, 51, 12)], m.SLEEPER, (3, 8, 56, 51), gloss=(12, 12, 4, 1.5))
    s.add(path("M8,16 Q12,2 32,3 Q50,4 57,16 Q58,23 52,20 Q42,13 31,14 Q17,15 8,16 Z",
               fill="#e9eef8", stroke=INK, stroke_width=2, stroke_linejoin="round"))
    for ex2 in (21, 41):
        s.stroke(closed_eye_d(ex2, 32, 5.5), 2.2)
    s.add(ellipse(31, 46, 3, 2.4, fill=INK))
    out["sleeperBlock"] = s
    bb = Svg(185, 48)
    bb.add(rect(3, 3, 179, 42, 21, fill="#e6f6ff", opacity=0.3))
    bb.add(rect(3, 3, 179, 42, 21, fill="none", stroke=INK, stroke_width=2.2))
    bb.add(rect(5, 5, 175, 38, 19, fill="none", stroke="#f4fbff", stroke_width=2, opacity=0.8))
    bb.add(path("M20,12 L150,12", stroke=WHITE, stroke_width=3.4, stroke_linecap="round",
                opacity=0.85))
    out["buttonBlock"] = bb
    return out


def panels():
    out = {}
    s = Svg(40, 24)
    s.body([rect(4, 3, 32, 18, 9)], "#9aa6b8", (4, 3, 32, 18), gloss=(14, 7, 6, 1.4))
    for x in (15, 20, 25):
        s.add(line(x, 8, x, 16, stroke=shade("#9aa6b8", 0.35), stroke_width=1.6,
                   stroke_linecap="round"))
    out["pullHandle"] = s
    # Light paper with soft pleats: the shades write on it in dark blue. Its top and bottom
    # rows are plain, so the mirrored copy below it joins without a seam.
    s = Svg(320, 80)
    s.add(rect(0, 0, 320, 80, fill="#f1ead6"))
    for x in range(0, 320, 16):
        s.add(line(x, 0, x, 80, stroke="#e6dcc2", stroke_width=6))
    out["pullDownBg"] = s
    s = Svg(320, 20)
    s.add(rect(0, 2, 320, 16, fill="#9aa6b8"))
    s.add(rect(0, 3, 320, 4, fill="#c8d0dc"))
    s.add(rect(0, 1, 320, 18, fill="none", stroke=INK, stroke_width=2))
    for x in range(10, 320, 40):
        s.add(circle(x, 10, 1.6, fill=shade("#9aa6b8", 0.4)))
    out["pullDownMetal"] = s
    for name, color, wdt in (("resetButton", "#ff5a5a", 120), ("optionButton", "#5fb7ff", 200)):
        s = Svg(wdt, 40)
        s.body([rect(2.5, 2.5, wdt - 5, 35, 12)], color, (2.5, 2.5, wdt - 5, 35),
               gloss=(wdt * 0.25, 9, wdt * 0.16, 2))
        out[name] = s
    # a horizontal tile of the carousel's rope, repeated along its length
    s = Svg(60, 6)
    s.add(rect(0, 1, 60, 4, fill="#c79a5a"))
    s.add(line(0, 1, 60, 1, stroke=INK, stroke_width=1), line(0, 5, 60, 5, stroke=INK, stroke_width=1))
    for x in range(1, 60, 6):
        s.add(line(x, 4.8, x + 3, 1.2, stroke=shade("#c79a5a", 0.3), stroke_width=1))
    out["rope"] = s
    s = Svg(16, 24)
    s.body([rect(3, 2, 10, 20, 3)], "#9aa6b8", (3, 2, 10, 20), gloss=False)
    s.add(circle(8, 6, 2, fill=INK))
    out["clip"] = s
    s = Svg(36, 26)
    s.add(rect(0, 0, 36, 26, 8, fill=s.radial([(0.6, "#fff6b0", 1), (1, "#ffcf3a", 0)], r=0.62)))
    s.add(rect(2, 2, 32, 22, 6, fill="none", stroke="#ffe36a", stroke_width=2))
    out["flagHighlight"] = s
    s = Svg(24, 24)
    s.body([poly([(12, 2), (22, 12), (12, 22), (2, 12)], stroke_linejoin="round")],
           "#7fe8ff", (2, 2, 20, 20), gloss=(9, 8, 3, 1.2))
    out["ratingDiamond"] = s
    s = Svg(30, 30)
    s.add(circle(15, 15, 12, fill="none", stroke=INK, stroke_width=5))
    s.add(circle(15, 15, 12, fill="none", stroke="#ffcf3a", stroke_width=2.6))
    out["ratingRing"] = s
    for name, color in (("ratingStar", "#ffcf3a"), ("ratingStarBlank", "#6a6478")):
        s = Svg(30, 30)
        s.body([poly(star_pts(15, 16, 13, 6), stroke_linejoin="round")], color, (2, 3, 26, 25),
               gloss=(11, 10, 3, 1.3) if color != "#6a6478" else False)
        out[name] = s
    s = Svg(200, 14)
    s.add(rect(2, 3, 196, 8, 4, fill="#3a3548", stroke=INK, stroke_width=2))
    out["sliderBg"] = s
    s = Svg(26, 26)
    ball(s, 13, 13, 10, "#f7f4ec")
    out["sliderButton"] = s
    s = Svg(20, 24)
    s.body([path("M10,2 L18,12 L13,12 L13,22 L7,22 L7,12 L2,12 Z")], "#7ad63a", (2, 2, 16, 20),
           gloss=False)
    out["upgradeArrow"] = s
    s = Svg(18, 18)
    s.body([path("M3,4 L15,9 L3,14 L6,9 Z")], "#ffcf3a", (3, 4, 12, 10), gloss=False)
    out["objectiveArrow"] = s
    return out


REDEZ = "#e8504a"


def mascot():
    out = {}
    s = Svg(80, 76)
    s.body([rect(3, 3, 74, 70, 16)], REDEZ, (3, 3, 74, 70), gloss=(22, 12, 9, 2.5))
    s.add(ellipse(16, 50, 6, 3.5, fill="#ff9a9a", opacity=0.8))
    s.add(ellipse(64, 50, 6, 3.5, fill="#ff9a9a", opacity=0.8))
    for sgn in (-1, 1):
        for k in (-1, 1):
            s.stroke(f"M{40 + sgn * 20},{55 + k * 2} l{sgn * 12},{k * 2.5}", 1.4)
    out["redezBody"] = s
    e = Svg(34, 80)
    # A tall ear standing up from its base; the middle of its left edge meets the body and is
    # what it turns about. Its lower half lies behind the head, so the tip shows above it
    # even when the ear is laid out sideways.
    e.body([path("M1,78 L14,2 L33,58 Z", stroke_linejoin="round")], REDEZ, (1, 2, 32, 76),
           gloss=False)
    e.add(path("M8.5,44 L14.5,12 L26,44 Z", fill="#ff9a9a"))
    out["redezEar"] = e
    for name, shut in (("redezEyes", False), ("redezEyesClosed", True)):
        s = Svg(44, 16)
        for ex in (10, 34):
            if shut:
                s.add(ellipse(ex, 8, 7.5, 7, fill=REDEZ))
                s.stroke(closed_eye_d(ex, 7.5, 5.5), 2.2)
            else:
                s.eye(ex, 8, 6.5, pupil=(0.8, 0.6, 3.4), lw=1.8)
        out[name] = s
    s = Svg(16, 8)
    s.stroke("M1.5,2 Q4.5,6 8,2.5 Q11.5,6 14.5,2", 1.8)
    out["redezMouth"] = s
    s = Svg(16, 12)
    s.add(path("M2,2 Q8,3.5 14,2 Q13,11 8,11 Q3,11 2,2 Z", fill="#5b1132", stroke=INK,
               stroke_width=1.6, stroke_linejoin="round"))
    s.add(ellipse(8, 8.6, 3, 1.6, fill="#ff7aa0"))
    out["redezMouthOpen"] = s
    s = Svg(16, 8)
    s.stroke("M2,6.5 Q8,0.5 14,6.5", 1.8)
    out["redezMouthFrown"] = s
    return out


def flag(stripes=None, vertical=False, draw=None):
    # a 30 x 20 flag with a margin of 3 all round, where the highlight's glow shows
    s = Svg(36, 26)
    clip = s.clip([rect(1, 1, 28, 18, 3)])
    items = []
    if stripes:
        n = len(stripes)
        for i, c in enumerate(stripes):
            if vertical:
                items.append(rect(1 + 28 * i / n, 1, 28 / n + 0.2, 18, fill=c))
            else:
                items.append(rect(1, 1 + 18 * i / n, 28, 18 / n + 0.2, fill=c))
    if draw:
        items.extend(draw)
    s.add(group([group(items, clip_path=clip),
                 rect(1, 1, 28, 18, 3, fill="none", stroke=INK, stroke_width=1.6),
                 rect(2.5, 2.5, 12, 2, 1, fill=WHITE, opacity=0.35)], transform="translate(3,3)"))
    return s


def flags():
    blue, red, white = "#2a4aa8", "#d8333a", "#ffffff"
    union = [rect(1, 1, 28, 18, fill=blue),
             line(1, 1, 29, 19, stroke=white, stroke_width=4),
             line(29, 1, 1, 19, stroke=white, stroke_width=4),
             line(1, 1, 29, 19, stroke=red, stroke_width=1.4),
             line(29, 1, 1, 19, stroke=red, stroke_width=1.4),
             rect(12, 1, 6, 18, fill=white), rect(1, 7, 28, 6, fill=white),
             rect(13.2, 1, 3.6, 18, fill=red), rect(1, 8.2, 28, 3.6, fill=red)]
    return {
        "enFlag": flag(draw=union),
        "ptFlag": flag(draw=[rect(1, 1, 11, 18, fill="#1f8a3a"), rect(12, 1, 17, 18, fill=red),
                             circle(12, 10, 4, fill="#ffd23a", stroke=INK, stroke_width=0.6)]),
        "esFlag": flag(["#c8202a", "#ffc82a", "#ffc82a", "#c8202a"]),
        "zhFlag": flag(draw=[rect(1, 1, 28, 18, fill="#de2a1e"),
                             poly(star_pts(7.5, 7, 3.6, 1.4), fill="#ffd83a")] +
                       [poly(star_pts(x, y, 1.2, 0.5), fill="#ffd83a")
                        for x, y in ((12.5, 3.6), (14.2, 6), (14.2, 9), (12.5, 11))]),
        "deFlag": flag(["#202020", "#d8303a", "#ffcc2a"]),
        "koFlag": flag(draw=[rect(1, 1, 28, 18, fill=white),
                             path("M10.5,10 A4.5,4.5 0 0,1 19.5,10 Z", fill="#d8303a"),
                             path("M10.5,10 A4.5,4.5 0 0,0 19.5,10 Z", fill="#2a4aa8")] +
                       [line(x, 4, x + 2.5, 6.5, stroke=INK, stroke_width=1)
                        for x in (3.5, 23.5)]),
        "frFlag": flag([blue, white, red], vertical=True),
        "itFlag": flag(["#1f9a4a", white, "#d8303a"], vertical=True),
        "nlFlag": flag(["#c8202a", white, "#2a4aa8"]),
        "jaFlag": flag(draw=[rect(1, 1, 28, 18, fill=white), circle(15, 10, 5, fill="#d8303a")]),
        "svFlag": flag(draw=[rect(1, 1, 28, 18, fill="#2a6ab8"), rect(9, 1, 4, 18,
                                                                        fill="#ffcc2a"),
                             rect(1, 8, 28, 4, fill="#ffcc2a")]),
        "ruFlag": flag([white, "#2a4aa8", "#d8303a"]),
    }


def frames():
    out = {}
    for f in (balls, hud, menu_icons, menu_faces, panels, mascot, flags):
        out.update(f())
    return out
