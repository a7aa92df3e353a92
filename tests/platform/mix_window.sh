#!/usr/bin/env bash
# Records 15 s of round play (episode 1, round 1, the autopilot playing) in a real window under
# Xvfb through SDL's disk audio driver, and measures the mix as it left the game: no sample at
# full scale, a peak with headroom, and an integrated loudness near -16 LUFS.
set -euo pipefail
exe="$1"
here="$(dirname "$0")"
. "$here/../support/window_test.sh"
window_test_setup python3
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$out/mix.raw" timeout 150 \
  xvfb-run -a -s "-screen 0 800x1000x24" \
  "$exe" --play 1:1 --autopilot --frames 450 --data-dir "$out/data" >"$out/game.log" 2>&1 || {
  cat "$out/game.log"
  exit 1
}
# The mixer hands the driver 32-bit float stereo at 44.1 kHz.
result="$(python3 "$here/../support/loudness.py" --format f32 "$out/mix.raw")"
echo "mix: $result"
eval "$result"
python3 - "$samples" "$peak_dbfs" "$full" "$lufs" <<'CHECK'
import sys
samples, peak, full, lufs = int(sys.argv[1]), float(sys.argv[2]), int(sys.argv[3]), float(sys.argv[4])
faults = []
if samples < 44100 * 2 * 12:
    faults.append("only %.1f s recorded" % (samples / 88200))
if full:
    faults.append("%d samples at full scale" % full)
if peak > -0.5:
    faults.append("peak %.2f dBFS, no headroom" % peak)
if not -18 <= lufs <= -14:
    faults.append("integrated loudness %.2f LUFS, not near -16" % lufs)
for f in faults:
    print("mix: " + f, file=sys.stderr)
sys.exit(1 if faults else 0)
CHECK
