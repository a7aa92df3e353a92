#!/usr/bin/env bash
# The story video in a real window under Xvfb keeps the wall clock: after 10 s of wall time
# from its first picture its clock reads 10 s (within half a second), however slowly the
# machine draws the frames. The game's per-frame log (IQ_FRAME_CPU_LOG) gives each frame's
# wall time and the video's position.
set -euo pipefail
exe="$1"
. "$(dirname "$0")/../support/window_test.sh"
window_test_setup
cat > "$out/play.sh" <<'INNER'
set -euo pipefail
exe="$1"; out="$2"
IQ_FRAME_CPU_LOG="$out/frames.txt" SDL_AUDIODRIVER=dummy "$exe" --scene story --frames 100000 \
  --data-dir "$out/data" > "$out/game.log" 2>&1 &
game=$!
# Until 11 s of wall time have gone by since the video's first picture (or 90 s in all).
for _ in $(seq 900); do
  sleep 0.1
  kill -0 "$game" 2>/dev/null || break
  if [[ -s "$out/frames.txt" ]] &&
     awk '$4 != "-" { on = 1 } on { t += $3 } END { exit !(t > 11000) }' "$out/frames.txt"; then
    break
  fi
done
kill "$game" 2>/dev/null || true
wait "$game" || true
INNER
timeout 150 xvfb-run -a -s "-screen 0 1280x1024x24" bash "$out/play.sh" "$exe" "$out"
# The first frame at or past 10 s of wall time from the end of the video's first frame (that
# frame's own time is mostly the video's loading, before its clock starts), and how far the
# video's clock has gone since then.
read -r wall video < <(awk '
  $4 != "-" && !on { on = 1; v0 = $4; next }
  on && t >= 10000 { print t, $4 - v0; found = 1; exit }
  on { t += $3 }
  END { if (!found) print "none none" }' "$out/frames.txt")
if [[ "$wall" == none ]]; then
  echo "the video never played 10 s of wall time" >&2
  tail -5 "$out/frames.txt" >&2 || true
  exit 1
fi
awk -v w="$wall" -v v="$video" 'BEGIN {
  d = v - w; if (d < 0) d = -d
  printf "after %.0f ms of wall time the video reads %.0f ms\n", w, v
  exit !(d <= 500) }' || { echo "the video's clock is off by more than 0.5 s" >&2; exit 1; }
