#!/usr/bin/env bash
# Pulls the objectives shade down with a real mouse in a real window under Xvfb. A headless
# run with the autopilot first launches a ball, which completes the first objective, so the
# mode select screen shows the shade's handle; then, in the window, a click on Play reaches
# mode select and a press on the handle dragged downwards opens the shade. Keeps the picture
# as <build>/captures/window-shade.png.
set -euo pipefail
exe="$1"
shots="$2"
. "$(dirname "$0")/../support/window_test.sh"
window_test_setup
mkdir -p "$shots" "$out/data"
"$exe" --headless --play 1:1 --autopilot --frames 240 --data-dir "$out/data" > "$out/pre.log" 2>&1
grep -q "objectivesList" "$out/data/data.txt" || { echo "no progress was saved" >&2; exit 1; }

cat > "$out/pull.sh" <<'INNER'
set -euo pipefail
exe="$1"; out="$2"  # $3: window_play.sh
SDL_AUDIODRIVER=dummy "$exe" --frames 1200 --data-dir "$out/data" --events "$out/events.txt" \
  --capture "1190:$out/shade.png" > "$out/game.log" 2>&1 &
game=$!
. "$3"
sleep 2
# The handle hangs in the top 50 points: press on it and pull downwards.
xdotool mousemove --window "$win" $((WIDTH / 2)) $((HEIGHT * 30 / 480))
xdotool mousedown 1
for y in 60 120 200 280; do
  sleep 0.05
  xdotool mousemove --window "$win" $((WIDTH / 2)) $((HEIGHT * y / 480))
done
xdotool mouseup 1
wait "$game"
INNER
timeout 200 xvfb-run -a -s "-screen 0 1280x1024x24" bash "$out/pull.sh" "$exe" "$out" "$(dirname "$0")/window_play.sh"
grep -q "render ended com.scene.modeSelect" "$out/events.txt" || {
  echo "the click did not reach the mode select screen" >&2
  exit 1
}
grep -q " pullDown in " "$out/events.txt" || grep -q " pullDown in$" "$out/events.txt" || {
  echo "the pull did not open the shade" >&2
  grep "pullDown\|render" "$out/events.txt" >&2 || true
  exit 1
}
if grep -q " pullDown out" "$out/events.txt"; then
  echo "the shade closed again" >&2
  exit 1
fi
test -s "$out/shade.png"
cp "$out/shade.png" "$shots/window-shade.png"
echo "window pull: the shade came down over the mode select screen"
