#!/usr/bin/env bash
# Opens the play field in a real window under Xvfb and plays it with the mouse through
# xdotool: a press, a drag and a release aim and launch the ball straight up; a drag across
# its way down draws a line; the ball must bounce off it. Leaves the window's last picture
# in the folder given second.
set -euo pipefail
exe="$1"
pictures="${2:-}"
. "$(dirname "$0")/../support/window_test.sh"
window_test_setup

cat >"$out/drive.sh" <<'DRIVE'
#!/usr/bin/env bash
set -euo pipefail
exe="$1"; out="$2"
"$exe" "$out/events.txt" "$out/ready" "$out/window.png" >"$out/game.log" 2>&1 &
game=$!
for _ in $(seq 1 200); do
  [ -e "$out/ready" ] && break
  sleep 0.1
done
if [ ! -e "$out/ready" ]; then
  echo "the aim was never armed" >&2
  kill "$game" 2>/dev/null || true
  exit 1
fi
win="$(xdotool search --sync --name Inkquake | head -1)"
at() { xdotool mousemove --window "$win" "$1" "$2"; sleep 0.05; }
# Aim: press, drag, release above the launch point.
at 150 300; xdotool mousedown 1; sleep 0.1
at 155 250; at 160 150; sleep 0.1
xdotool mouseup 1; sleep 0.2
# A line across the ball's way back down.
at 80 360; xdotool mousedown 1; sleep 0.1
for x in 110 140 170 200 230 240; do at "$x" 360; done
xdotool mouseup 1
status=0
wait "$game" || status=$?
cat "$out/game.log"
exit "$status"
DRIVE
chmod +x "$out/drive.sh"

status=0
SDL_AUDIODRIVER=dummy timeout 150 xvfb-run -a -s "-screen 0 640x600x24" \
  "$out/drive.sh" "$exe" "$out" || status=$?
echo "events:"; cat "$out/events.txt" 2>/dev/null || true
if [ -n "$pictures" ] && [ -e "$out/window.png" ]; then
  mkdir -p "$pictures"
  cp "$out/window.png" "$pictures/window.png"
fi
[ "$status" -eq 0 ] || exit "$status"
for e in game/ballLaunch line/ended ball/line; do
  grep -q " $e\$" "$out/events.txt" || { echo "no $e" >&2; exit 1; }
done
