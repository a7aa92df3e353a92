#!/usr/bin/env python3
"""Writes every SVG source of the game's art into assets/art/ (run by hand; its output is
committed, the build only rasterises the SVGs).

    python3 tools/art/draw.py

Sheets are folders of frames, one SVG per frame, named as the frame table names them
(without ".png"); numbered runs are <name>0001.svg, <name>0002.svg, ... Frames are listed in
byte order of their names, and callers address some frames of spritesBlocks by number, so
this script checks those numbers before it writes anything.
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.dont_write_bytecode = True   # keep the source folder clean

import effects  # noqa: E402
import global_sheet  # noqa: E402
import monsters  # noqa: E402
import pictures  # noqa: E402
import screens  # noqa: E402
import powerups  # noqa: E402

ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
ART = os.path.join(ROOT, "assets", "art")

# Frame numbers (from 1) that the block pictures ask for directly: the bomb icon steps over
# frames 2 to 6, the mouth chews over frames 43 to 58.
FIXED_FRAMES = {2: "bombBallPowerup", 3: "bombPowerup0001", 4: "bombPowerup0002",
                5: "bombPowerup0003", 6: "bombPowerup0004"}
MOUTH_FIRST = 43
MOUTH_FRAMES = 16


def blocks_sheet():
    frames = {}
    frames.update(monsters.frames())
    frames.update(powerups.frames())
    # The explosion run sorts before the mouth run; its length is chosen so that the mouth
    # starts exactly at frame 43.
    others = effects.blocks_frames(2)
    others = {k: v for k, v in others.items() if not k.startswith("explosion")}
    frames.update(others)
    before = sum(1 for name in frames if name + ".png" < "mouth0001.png")
    count = MOUTH_FIRST - 1 - before
    if count < 8:
        sys.exit(f"too many frames sort before the mouth run: {before}")
    frames.update(effects.explosion_frames(count))
    return frames


def check_blocks(frames):
    order = sorted(name + ".png" for name in frames)
    for number, name in FIXED_FRAMES.items():
        if order[number - 1] != name + ".png":
            sys.exit(f"spritesBlocks frame {number} is {order[number - 1]}, not {name}.png")
    for k in range(MOUTH_FRAMES):
        want = f"mouth{k + 1:04d}.png"
        if order[MOUTH_FIRST - 1 + k] != want:
            sys.exit(f"spritesBlocks frame {MOUTH_FIRST + k} is {order[MOUTH_FIRST - 1 + k]}")


def write_folder(folder, frames):
    os.makedirs(folder, exist_ok=True)
    wanted = {name + ".svg" for name in frames}
    for old in os.listdir(folder):
        if old.endswith(".svg") and old not in wanted:
            os.remove(os.path.join(folder, old))
    for name, svg in sorted(frames.items()):
        text = svg.text()
        target = os.path.join(folder, name + ".svg")
        if os.path.exists(target):
            with open(target, encoding="utf-8") as f:
                if f.read() == text:
                    continue   # leave unchanged files alone so the build stays incremental
        with open(target, "w", encoding="utf-8") as f:
            f.write(text)


def main():
    blocks = blocks_sheet()
    check_blocks(blocks)
    sheets = {
        "spritesBlocks": blocks,
        "spritesExplosion": effects.explosion_sheet(),
        "spritesGlobal": global_sheet.frames(),
        "spritesTimed": powerups.timed_frames(),
    }
    for sheet, frames in sheets.items():
        write_folder(os.path.join(ART, sheet), frames)
    folders = pictures.pictures()
    folders["img"].update(screens.pictures())  # the screens' pictures build on the backdrops
    for folder, frames in folders.items():
        write_folder(os.path.join(ART, folder), frames)
    total = sum(len(f) for f in sheets.values())
    print(f"wrote {total} sheet frames in {len(sheets)} sheets to {ART}")


if __name__ == "__main__":
    main()
