#!/usr/bin/env bash
# Plays the options screen in a real window under Xvfb with real mouse clicks (xdotool):
# Options on the title, the Japanese flag, then Back. The language must be saved as "ja" and
# the title must come back.
set -euo pipefail
exe="$1"
. "$(dirname "$0")/../support/window_test.sh"
window_test_setup
cat > "$out/play.sh" <<'INNER'
set -euo pipefail
exe="$1"; out="$2"
SDL_AUDIODRIVER=dummy "$exe" --scene title --frames 600 --data-dir "$out/data" \
  --events "$out/events.txt" > "$out/game.log" 2>&1 &
game=$!
win="$(timeout 30 xdotool search --sync --name Inkquake | head -1)"
eval "$(xdotool getwindowgeometry --shell "$win")"
# Content point (x, y) of the 320 x 480 area -> window pixel.
click() {
  xdotool mousemove --window "$win" $((WIDTH * $1 / 320)) $((HEIGHT * $2 / 480))
  xdotool click 1
}
# The title's controls are live 650 ms after it is built, later on a busy machine: click
# Options (top right) now and then. On the options screen that corner holds nothing.
sleep 2
for _ in $(seq 6); do click 286 34; sleep 0.6; done
sleep 1.5
# The Japanese flag: third row, second column of the language panel.
for _ in $(seq 3); do click 132 278; sleep 0.5; done
sleep 1
click 34 446   # Back
wait "$game"
INNER
timeout 120 xvfb-run -a -s "-screen 0 1280x1024x24" bash "$out/play.sh" "$exe" "$out"
fail() {
  echo "$1" >&2
  grep "render\|menuBlock\|translation" "$out/events.txt" >&2 || true
  exit 1
}
grep -q "render ended com.scene.options" "$out/events.txt" || fail "the click did not open the options"
grep -q "translations translated" "$out/events.txt" || fail "the flag click changed no language"
grep -q "^language=ja\|language.*ja" "$out/data/data.txt" || fail "the language was not saved as ja"
sed -n '/render ended com.scene.options/,$p' "$out/events.txt" | grep -q "render ended com.scene.title" \
  || fail "Back did not return to the title"
echo "options window: Options, the Japanese flag and Back all reached by real clicks"
