#!/usr/bin/env bash
# Pauses a round in a real window under Xvfb: Escape (the back key) brings the pause screen
# over the field, and a real mouse click (xdotool) on Resume goes back to play.
set -euo pipefail
exe="$1"
. "$(dirname "$0")/../support/window_test.sh"
window_test_setup
cat > "$out/play.sh" <<'INNER'
set -euo pipefail
exe="$1"; out="$2"
SDL_AUDIODRIVER=dummy "$exe" --play 1:2 --frames 600 --data-dir "$out/data" \
  --events "$out/events.txt" > "$out/game.log" 2>&1 &
game=$!
win="$(timeout 30 xdotool search --sync --name Inkquake | head -1)"
eval "$(xdotool getwindowgeometry --shell "$win")"
echo "window ${WIDTH}x${HEIGHT}"
# Play is running a few seconds after the start (later on a busy machine): press Escape
# now and then until the pause screen is up, then click Resume (content (160, 202)) now and
# then. A click that lands after the screen has gone taps the play field, which a launch
# ignores once the ball is away.
sleep 4
xdotool mousemove --window "$win" $((WIDTH / 2)) $((HEIGHT * 202 / 480))
xdotool key --window "$win" Escape
sleep 3
for _ in $(seq 6); do
  kill -0 "$game" 2>/dev/null || break
  xdotool click 1
  sleep 0.6
done
wait "$game"
INNER
timeout 120 xvfb-run -a -s "-screen 0 1280x1024x24" bash "$out/play.sh" "$exe" "$out"
grep -q "render ended com.scene.pause" "$out/events.txt" || {
  echo "Escape did not bring the pause screen" >&2
  grep "game\|render" "$out/events.txt" | head -40 >&2 || true
  exit 1
}
grep -q "menuOption.*Resume" "$out/events.txt" || {
  echo "the click did not reach Resume" >&2
  exit 1
}
grep -q " game resume" "$out/events.txt" || {
  echo "Resume did not go back to play" >&2
  exit 1
}
echo "window: Escape paused and a click on Resume went back to play"
