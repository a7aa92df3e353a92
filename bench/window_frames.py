#!/usr/bin/env python3
"""CPU time a frame of each screen in a real window.

Runs the game once per scenario in a window (640 x 960, sound on the dummy driver), with
IQ_FRAME_CPU_LOG recording each frame's process CPU time, and prints for each screen the
median and 95th percentile of CPU ms a frame over its measured frames, and its CPU % of one
core (CPU time over wall time), beside the targets: 8 ms median, 12 ms p95, 10 % for an idle
screen. Input comes from the game's own --input scripts (frame-exact, in content
coordinates), so every run sees the same frames; the window is paced at 30 frames a second.

    python3 bench/window_frames.py BUILD_DIR [SCREEN ...]

Run it on a display (bench/window_frames.sh starts Xvfb when there is none).
"""
import os
import statistics
import subprocess
import sys
import tempfile

MEDIAN_MS, P95_MS, IDLE_PCT = 8.0, 12.0, 10.0


def drag(start, end, x0, x1, y):
    """A touch from (x0, y) to (x1, y) over frames start..end."""
    lines = [f"{start} touch began {x0} {y}"]
    n = max(1, end - start)
    for i in range(1, n):
        lines.append(f"{start + i} touch moved {x0 + (x1 - x0) * i / n:.1f} {y}")
    lines.append(f"{end} touch ended {x1} {y}")
    return lines


def tap(frame, x, y):
    return [f"{frame} touch began {x} {y}", f"{frame + 1} touch ended {x} {y}"]


# The episode select run: at rest, a swipe to Episode 2 at frame 240, the knob dragged out
# and back to Episode 1 from frame 330, and a tap on the card at 450 starts the intro.
EPISODE_SELECT = (drag(240, 248, 220, 80, 180) + drag(330, 350, 135, 175, 378)[:-1] +
                  drag(350, 371, 175, 118, 378)[1:] + tap(450, 160, 180))
# A round of episode 1 played by the autopilot (seed 1): fever from frame 413 with its
# power-ups, the round won at 1905, the tally counting from 1959, the episode-end card
# from 2205.
PLAY_RUN = ["--play", "1:9", "--autopilot"]

# name, arguments, input lines, frames to run, measured frames [first, last), idle
SCENARIOS = [
    ("title", ["--scene", "title"], [], 300, (90, 300), True),
    ("mode select", ["--scene", "modeSelect"], [], 300, (90, 300), True),
    ("episode select at rest", ["--scene", "episodeSelect"], EPISODE_SELECT, 540,
     (150, 240), True),
    ("episode select swipe", None, None, None, (240, 310), False),
    ("episode select knob drag", None, None, None, (330, 372), False),
    ("episode intro", None, None, None, (455, 526), False),
    ("story video", ["--scene", "story"], [], 450, (30, 450), False),
    ("round (fever, power-up)", PLAY_RUN, [], 2240, (413, 800), False),
    ("round complete mid-tally", None, None, None, (1975, 2010), False),
    ("episode-end card", None, None, None, (2206, 2238), True),
    ("pause over the field", ["--play", "1:2"], ["120 key back"], 330, (150, 330), True),
    ("game over", ["--scene", "gameOver"], [], 300, (120, 300), True),
    ("options", ["--scene", "options"], [], 300, (90, 300), True),
    ("gallery, card open", ["--scene", "monsters"], tap(120, 75, 140), 330, (150, 330), True),
    ("more games", ["--scene", "more"], [], 300, (90, 300), True),
]


def run(build, args, script, frames, work):
    log = os.path.join(work, "frames.txt")
    data = tempfile.mkdtemp(dir=work)
    cmd = [os.path.join(build, "inkquake"), "--size", "640x960", "--seed", "1",
           "--frames", str(frames), "--data-dir", data] + args
    if script:
        path = os.path.join(work, "input.txt")
        with open(path, "w") as f:
            f.write("\n".join(script) + "\n")
        cmd += ["--input", path]
    env = dict(os.environ, IQ_FRAME_CPU_LOG=log, SDL_AUDIODRIVER="dummy")
    subprocess.run(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                   check=True)
    rows = {}
    with open(log) as f:
        for line in f:
            frame, cpu, wall = line.split()[:3]
            rows[int(frame)] = (float(cpu), float(wall))
    return rows


def p95(values):
    s = sorted(values)
    return s[min(len(s) - 1, int(round(0.95 * (len(s) - 1))))]


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    build = sys.argv[1]
    wanted = set(sys.argv[2:])
    print(f"{'screen':28} {'median ms':>9} {'p95 ms':>7} {'CPU %':>6}   "
          f"target: {MEDIAN_MS:g} ms median, {P95_MS:g} ms p95, idle {IDLE_PCT:g} %")
    failed = 0
    with tempfile.TemporaryDirectory() as work:
        rows = {}
        for name, args, script, frames, (first, last), idle in SCENARIOS:
            if args is not None:
                # A scenario with arguments starts a run; those after it without measure
                # other frames of the same run.
                runs_needed = not wanted or any(
                    n in wanted for n, *_ in SCENARIOS_FROM(name))
                rows = run(build, args, script, frames, work) if runs_needed else {}
            if wanted and name not in wanted:
                continue
            picked = [rows[f] for f in range(first, last) if f in rows]
            if not picked:
                print(f"{name:28} no frames")
                failed += 1
                continue
            cpu = [c for c, _ in picked]
            med, top = statistics.median(cpu), p95(cpu)
            pct = 100 * sum(cpu) / max(1e-9, sum(w for _, w in picked))
            ok = med <= MEDIAN_MS and top <= P95_MS and (not idle or pct <= IDLE_PCT)
            failed += not ok
            target = f"<= {MEDIAN_MS:g} / {P95_MS:g}" + (f" / {IDLE_PCT:g} %" if idle else "")
            print(f"{name:28} {med:9.1f} {top:7.1f} {pct:6.1f}   {target:18} "
                  f"{'ok' if ok else 'OVER'}")
    load = os.getloadavg()
    print(f"(load average {load[0]:.1f} {load[1]:.1f} {load[2]:.1f}; "
          f"{os.cpu_count()} cores; {failed} screen(s) over target)")


def SCENARIOS_FROM(name):
    """The scenario that starts a run and those measured in it."""
    i = next(i for i, s in enumerate(SCENARIOS) if s[0] == name)
    out = [SCENARIOS[i]]
    for s in SCENARIOS[i + 1:]:
        if s[1] is not None:
            break
        out.append(s)
    return out


if __name__ == "__main__":
    main()
