#!/usr/bin/env python3
"""Review picture: every block kind put together from its parts the way the block pictures
place them (rest, blink, glances, damage), plus power-ups under their glass, enlarged.

    python3 tools/art/preview.py <out.svg>   then rasterise it, e.g. with iq_artbuild
"""
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.dont_write_bytecode = True   # keep the source folder clean

import effects  # noqa: E402
import monsters as m  # noqa: E402
import powerups  # noqa: E402
from svg import fmt  # noqa: E402

CELL = 56
ZOOM = 4
_count = [0]


def inline(svg, x, y, w=None, h=None, rotate=0.0, pivot=None):
    """An SVG frame nested at (x, y) of the cell, its ids made unique."""
    _count[0] += 1
    pfx = f"p{_count[0]}_"
    body = svg.text().split("\n", 1)[1].rsplit("</svg>", 1)[0]
    body = body.replace('id="', f'id="{pfx}').replace("url(#", f"url(#{pfx}")
    w = svg.w if w is None else w
    h = svg.h if h is None else h
    inner = (f'<svg x="{fmt(x)}" y="{fmt(y)}" width="{fmt(w)}" height="{fmt(h)}" '
             f'viewBox="0 0 {fmt(svg.w)} {fmt(svg.h)}" overflow="visible">{body}</svg>')
    if rotate:
        px, py = pivot
        return f'<g transform="rotate({fmt(rotate)} {fmt(px)} {fmt(py)})">{inner}</g>'
    return inner


def at(svg, anchor, px, py, **kw):
    ox, oy = m.frame_origin(anchor, px, py, kw.get("w", svg.w), kw.get("h", svg.h))
    return inline(svg, ox, oy, **kw)


def group_scale(items, k):
    return f'<g transform="scale({fmt(k)})">' + "".join(items) + "</g>"


def kinds():
    f = m.frames()
    cells = []
    # (label, [elements]) per cell; coordinates are the block group's own
    cells.append(("Brown", [inline(f["brown"], 0, 0)]))
    cells.append(("Brown blink", [inline(f["brown"], 0, 0),
                                  at(f["brownEyelidClosed"], "tc", 20, 0.195 * 40)]))
    cells.append(("Brick", [inline(f["brick0001"], 0, 0)]))
    cells.append(("Brick 4", [inline(f["brick0004"], 0, 0)]))
    cells.append(("FaceMask", [inline(f["facemask"], 0.25, 0.25)]))
    cells.append(("FaceMask blink", [inline(f["facemask"], 0.25, 0.25),
                                     at(f["facemaskEyelidClosed"], "tc", 0.25 + 21.5, 8)]))
    cells.append(("Splitter", [inline(f["splitter0001"], 1, 0)]))
    cells.append(("Single", [inline(f["splitterSingle0003"], 1, 0)]))
    W = m.GREEN_W
    for label, rot, shut in (("Green", 0, False), ("Green look", 60, False),
                             ("Green blink", 0, True)):
        els = [inline(f["green"], 0.25, 0.25)]
        els.append(at(f["greenPupil"], "tc", 0.4 * W, 0.37 * W, rotate=rot,
                      pivot=(0.4 * W, 0.37 * W)))
        els.append(at(f["greenEyelid"], "c", 0.405 * W, 0.31 * W))
        if shut:
            els.append(at(f["greenEyelidClosed"], "tc", 0.41 * W, 0.13 * W))
        cells.append((label, els))
    C = m.ORANGE_C
    for label, red, rot, shut in (("Orange", False, 0, False), ("Orange look", False, -70, False),
                                  ("Orange blink", False, 0, True), ("Orange hit", True, 40, False),
                                  ("Orange hit blink", True, 0, True)):
        els = [inline(f["orangeRed" if red else "orange"], 0.5, 0.5)]
        piv = (C[0] + 10, C[1] - 8)
        els.append(at(f["orangePupil"], "tc", *piv, rotate=rot, pivot=piv))
        els.append(at(f["orangeRedEyelid" if red else "orangeEyelid"], "c", C[0] + 9.6,
                      C[1] - 10.4))
        if shut:
            els.append(at(f["orangeRedEyelidClosed" if red else "orangeEyelidClosed"], "tc",
                          C[0] - 7.8, C[1] - 13.4))
        cells.append((label, els))
    for label, upper, lower in (("Red", True, True), ("Red hit", False, True),
                                ("Red hit 2", False, False)):
        els = [inline(f["red0001"], 0, 0)]
        if upper:
            els.append(at(f["redUpperEyes"], "c", *m.RED_UPPER))
        if lower:
            els.append(at(f["redLowerEyes"], "c", *m.RED_LOWER))
        cells.append((label, els))
    U = m.UNO_C
    for label, frame, px in (("Uno", "uno0001", U[0] + 6), ("Uno right", "uno0001", U[0] - 3),
                             ("Uno left hit", "uno0002", U[0] + 10)):
        cells.append((label, [at(f["unoEye"], "c", U[0] + 4, U[1] - 2),
                              at(f["unoPupil"], "c", px, U[1]),
                              inline(f[frame], 0.25, 0.25)]))
    OW = m.OGRE_W
    for label, rot, lid, glow in (("Ogre", 0, 1, None), ("Ogre look", 50, 2.5, "ogreGlow0001"),
                                  ("Ogre angry", -40, 4, "ogreGlow0003")):
        els = [inline(f["ogre"], 0.5, 0)]
        if glow:
            els.append(at(f[glow], "tc", 0.5 * OW, 0.2 * 40))
        els.append(at(f["ogrePupil"], "tc", 0.5 * OW, 0.3 * 40, rotate=rot,
                      pivot=(0.5 * OW, 0.3 * 40)))
        els.append(at(f["ogreEyelid"], "tc", 0.5 * OW, lid))
        els.append(at(f["ogreHighlight"], "tc", 0.5 * OW, 0.02 * 40))
        cells.append((label, els))
    cells.append(("Skull", [inline(f["skull"], 0.5, 0.5)]))
    cells.append(("Skull hit", [inline(f["skullRed"], 0.5, 0.5)]))
    cells.append(("Robot", [inline(f["robot0001"], 0.5, 0.5)]))
    cells.append(("Robot blink", [inline(f["robot0006"], 0.5, 0.5)]))
    cells.append(("Robot shock", [inline(f["robot0001"], 0.5, 0.5),
                                  at(effects.white_overlay(), "c", 20, 20, w=43, h=43),
                                  at(effects.shock_frames()["robotShock0003"], "c", 20, 20,
                                     w=52.8, h=52.8)]))
    for i in range(3):
        cells.append((f"Spider {i + 1}", [inline(f[f"spider{i + 1:04d}"], 0.5, 0)]))
    cells.append(("Ghost", [inline(f["ghost"], 0.25, 0.25)]))
    cells.append(("Sleeper", [inline(f["sleeper"], 1, 0.25)]))
    cells.append(("Awake", [inline(f["sleeperAwake"], 1, 0.25)]))
    for i in (1, 3, 4, 8, 16):
        cells.append((f"Mouth {i}", [inline(f[f"mouth{i:04d}"], 1, 0)]))
    Z = m.ZOMBIE_C
    teeth = [at(f[name], "tc", Z[0] + fx * 40, Z[1] + fy * 40)
             for name, fx, fy, _, _ in m.ZOMBIE_TEETH]
    cells.append(("Zombie", [inline(f["zombie"], 0, 0),
                             at(f["zombieLeftEye"], "c", *m.ZOMBIE_LEFT),
                             at(f["zombieRightEye"], "c", *m.ZOMBIE_RIGHT)] + teeth))
    cells.append(("Zombie hit", [inline(f["zombie"], 0, 0),
                                 at(f["zombieLeftEye"], "c", *m.ZOMBIE_LEFT, w=13.2, h=13.2),
                                 at(f["zombieRightEye"], "c", *m.ZOMBIE_RIGHT)] + teeth[:1]))
    b = [inline(f["bouncer"], 4, -3.5)]
    lights = []
    for name, size, anchor, fu, fv, _ in m.BOUNCER_LIGHTS:
        lights.append(at(f[name], anchor, m.BOUNCER_C[0] + fu * size, m.BOUNCER_C[1] + fv * size))
    cells.append(("Bouncer", b))
    cells.append(("Bouncer 2 hits", b + lights[:2]))
    cells.append(("Bouncer 4 hits", b + lights))
    # power-ups: icon centred on the glass
    pf = powerups.frames()
    timed = powerups.timed_frames()
    for name in list(powerups.ICONS) + ["bombPowerup0004"]:
        cells.append((name.replace("Powerup", ""), [at(pf[name], "c", 20, 20),
                                                     inline(pf["glass"], 0, 0)]))
    # effects where the block picture puts them: explosion at (0.15 w, 0.45 h) and smoke at
    # (0.48 w, 0.48 h) of the picture, both 1.1 times; the burnt picture's flame 1.15 times,
    # raised by 0.35 of its height
    boom = effects.explosion_frames(13)
    ex = effects.explosion_sheet()
    for k in (2, 5, 9):
        e = boom[f"explosion{k:04d}"]
        cells.append((f"boom {k}", [inline(f["green"], 0.25, 0.25),
                                     at(e, "c", 0.15 * 40, 0.45 * 40, w=e.w * 1.1, h=e.h * 1.1)]))
    for k in (2, 6):
        sm = ex[f"smoke{k:04d}"]
        cells.append((f"smoke {k}", [at(sm, "c", 0.48 * 40, 0.48 * 40, w=44, h=44)]))
    for k in (3, 6, 10):
        fl = ex[f"flame{k:04d}"]
        cells.append((f"burn {k}", [inline(ex["greenBurnt"], 0, 0),
                                     at(fl, "c", 20, 20 - 0.35 * 40, w=fl.w * 1.15,
                                        h=fl.h * 1.15)]))
    import global_sheet
    g = global_sheet.frames()
    w = 62
    for label, rot, shut in (("menu Play", 0, False), ("menu Play look", 70, False),
                             ("menu Play blink", 0, True)):
        els = [inline(g["greenBlock"], 0, 0),
               at(g["greenBlockPupil"], "c", 0.4 * w, 0.5 * w, rotate=rot,
                  pivot=(0.4 * w, 0.5 * w)),
               at(g["greenBlockEyelid"], "c", 0.4 * w, 0.42 * w)]
        if shut:
            els.append(at(g["greenBlockEyelidClosed"], "c", 0.4 * w, 0.42 * w))
        cells.append((label, els))
    cells.append(("menu Monsters", [inline(g["undeadBlock"], 0, 0),
                                    at(g["undeadBlockEye"], "c", 0.29 * w, 0.39 * w),
                                    at(g["undeadBlockEye"], "c", 0.69 * w, 0.37 * w)]))
    for label, px in (("menu More", 0.7), ("menu More glance", 0.5)):
        cells.append((label, [at(g["unoBlockEye"], "c", 0.615 * w, 0.451 * w),
                              at(g["unoBlockPupil"], "c", px * w, 0.49 * w),
                              inline(g["unoBlock"], 0, 0)]))
    cells.append(("menu Story blink", [inline(g["brownBlock"], 0, 0),
                                       at(g["brownBlockBlink"], "tc", 0.5 * w, 0.2 * w)]))
    cells.append(("menu Endless", [inline(g["sleeperBlock"], 0, 0)]))
    bw, bh = 80, 76
    mascot = [inline(g["redezBody"], 0, 0),
              at(g["redezEyes"], "c", bw / 2 - 0.013 * bw, bh / 2 - 0.05 * bh),
              at(g["redezMouth"], "tc", bw / 2 + 0.01 * bw, bh / 2 + 0.28 * bh)]
    cells.append(("menu mascot", [group_scale(mascot, 0.7)]))
    for k in (1, 20, 30, 36):
        cells.append((f"timed {k}", [at(pf["lifePowerup"], "c", 20, 20),
                                     inline(timed[f"timed{k:04d}"], 0, 0)]))
    return cells


def field(world):
    """A play field as a 320 x 480 screen shows it: backdrop, walls, HUD bar, rows of blocks,
    a ball and a line, to judge how the blocks read at their real size."""
    import global_sheet
    import pictures
    cells = dict(kinds())
    g = global_sheet.frames()
    els = [inline(pictures.backdrop(world), -32, 0)]
    wall = pictures.wall()
    els += [inline(wall, -17.5, 0, h=480), inline(wall, 302.5, 0, h=480)]
    rows = [["Brown", "Green", "Orange", "Red", "Uno", "Ogre", "Skull"],
            ["Robot", "Spider 1", "Ghost", "Sleeper", "Mouth 1", "Zombie", "Brick"],
            ["FaceMask", "Splitter", "life", "Bouncer", "multiBall", "timed 20", "Single"],
            ["Green look", "Orange hit", "Red hit", "Uno left hit", "Ogre angry", "Awake",
             "Mouth 4"]]
    for r, row in enumerate(rows):
        for c, label in enumerate(row):
            x, y = 160 + (c - 3) * 41.5 - 20, 40 + r * 42
            if label == "Brick":
                x -= 3
            els.append(f'<g transform="translate({fmt(x)},{fmt(y)})">' + "".join(cells[label]) +
                       "</g>")
    els.append(f'<rect x="-1" y="0" width="322" height="32" fill="#59595c" stroke="#000"/>')
    els.append(inline(g["hudHighlight"], -20, -1))
    els.append(inline(g["hudHeart"], 4, 5))
    els.append(inline(g["pauseButton"], 292, 8, w=22, h=22))
    els.append(inline(g["progressBar"], 54, 10, w=213, h=10.6))
    els.append(inline(g["ball"], 150, 330))
    els.append(inline(pictures.line_middle(), 90, 400, w=120))
    els.append(inline(pictures.line_cap(), 85, 400))
    els.append(inline(pictures.line_cap(), 205, 400))
    return els


def main():
    out = sys.argv[1]
    if len(sys.argv) > 2 and sys.argv[2].startswith("bgWorld"):
        els = field(sys.argv[2])
        zoom = int(sys.argv[3]) if len(sys.argv) > 3 else 2
        with open(out, "w", encoding="utf-8") as fh:
            fh.write(f'<svg xmlns="http://www.w3.org/2000/svg" width="{320 * zoom}" '
                     f'height="{480 * zoom}" '
                     'viewBox="0 0 320 480"><g>' + "".join(els) + "</g></svg>")
        return
    cells = kinds()
    zoom = ZOOM
    if len(sys.argv) > 2:   # a label filter and a zoom, to look closer at a few kinds
        cells = [c for c in cells if sys.argv[2].lower() in c[0].lower()]
        zoom = int(sys.argv[3]) if len(sys.argv) > 3 else 8
    cols = min(10, len(cells))
    rows = (len(cells) + cols - 1) // cols
    w, h = cols * CELL, rows * (CELL + 8)
    parts = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{w * zoom}" height="{h * zoom}" '
             f'viewBox="0 0 {w} {h}">', f'<rect width="{w}" height="{h}" fill="#3a3450"/>']
    for i, (label, els) in enumerate(cells):
        x, y = (i % cols) * CELL + 8, (i // cols) * (CELL + 8) + 6
        parts.append(f'<g transform="translate({x},{y})">' + "".join(els) + "</g>")
        parts.append(f'<text x="{x}" y="{y + 50}" font-family="DejaVu Sans" font-size="5" '
                     f'fill="#fff">{label}</text>')
    parts.append("</svg>")
    with open(out, "w", encoding="utf-8") as fh:
        fh.write("\n".join(parts))


if __name__ == "__main__":
    main()
