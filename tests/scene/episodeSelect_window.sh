#!/usr/bin/env bash
# Plays the episode select screen in a real window under Xvfb with xdotool: a drag to the
# left brings Episode 2 to the centre, a drag to the right brings Episode 1 back, and a click
# on it starts the episode intro, which renders the play field. The steps leave the game
# seconds for each answer (a busy machine is slower); the event log is read at the end.
# Keeps the window's picture of the round that follows as <build>/captures/window-play.png.
set -euo pipefail
exe="$1"
shots="$2"
. "$(dirname "$0")/../support/window_test.sh"
window_test_setup
mkdir -p "$shots"
cat > "$out/play.sh" <<'INNER'
set -euo pipefail
exe="$1"; out="$2"
# The event log is read once the game has ended, so the steps are timed generously.
SDL_AUDIODRIVER=dummy "$exe" --scene episodeSelect --frames 1000 --data-dir "$out/data" \
  --events "$out/events.txt" --capture "950:$out/play.png" > "$out/game.log" 2>&1 &
game=$!
win="$(timeout 30 xdotool search --sync --name Inkquake | head -1)"
eval "$(xdotool getwindowgeometry --shell "$win")"
echo "window ${WIDTH}x${HEIGHT}"
px() { echo $(( $1 * WIDTH / 320 )); }
py() { echo $(( $1 * HEIGHT / 480 )); }
drag() {  # from content x $1 to $2 at content y $3
  xdotool mousemove --window "$win" "$(px "$1")" "$(py "$3")"; sleep 0.1
  xdotool mousedown 1; sleep 0.1
  local steps=8
  for i in $(seq 1 $steps); do
    xdotool mousemove --window "$win" "$(px $(( $1 + ($2 - $1) * i / steps )))" "$(py "$3")"
    sleep 0.03
  done
  sleep 0.1
  xdotool mouseup 1
}
sleep 6     # start-up, the drop-in and the controls
drag 220 80 180
sleep 5     # the snap
drag 100 240 180
sleep 5
xdotool mousemove --window "$win" "$(px 160)" "$(py 180)"; sleep 0.1
xdotool click 1
wait "$game"
INNER
timeout 200 xvfb-run -a -s "-screen 0 1280x1024x24" bash "$out/play.sh" "$exe" "$out"
ev="$out/events.txt"
fail() { echo "$1" >&2; grep "slider\|render\|bluePrint" "$ev" >&2 || true; exit 1; }
grep -q "render ended com.scene.episodeSelect" "$ev" || fail "episode select never came"
grep -q "slider touchEnded - change=1$" "$ev" || fail "the drag to the left did not change the slide"
grep -q "slider touchEnded - change=-1$" "$ev" || fail "the drag to the right did not change the slide"
grep -q "bluePrint unrolled" "$ev" || fail "the click did not start the intro"
grep -q "render ended com.scene.episode " "$ev" || fail "the intro did not render the play field"
test -s "$out/play.png"
cp "$out/play.png" "$shots/window-play.png"
echo "window: drags moved the carousel and a click started the intro"
