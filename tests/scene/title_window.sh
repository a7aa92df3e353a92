#!/usr/bin/env bash
# Plays the title in a real window under Xvfb: a real mouse click (xdotool) on Play must
# reach the mode select screen. The window opens at 2x on this desktop. Keeps the picture
# of the mode select screen as <build>/captures/window-modeSelect.png.
set -euo pipefail
exe="$1"
shots="$2"
. "$(dirname "$0")/../support/window_test.sh"
window_test_setup
mkdir -p "$shots"
cat > "$out/play.sh" <<'INNER'
set -euo pipefail
exe="$1"; out="$2"  # $3: window_play.sh
SDL_AUDIODRIVER=dummy "$exe" --frames 450 --data-dir "$out/data" --events "$out/events.txt" \
  --capture "440:$out/modeSelect.png" > "$out/game.log" 2>&1 &
game=$!
. "$3"
wait "$game"
INNER
timeout 120 xvfb-run -a -s "-screen 0 1280x1024x24" bash "$out/play.sh" "$exe" "$out" "$(dirname "$0")/window_play.sh"
grep -q "render ended com.scene.modeSelect" "$out/events.txt" || {
  echo "the click did not reach the mode select screen" >&2
  grep "render\|menuButton" "$out/events.txt" >&2 || true
  exit 1
}
if grep -q "menuButton.*Story" "$out/events.txt"; then
  echo "a later click reached the mode select's Story button" >&2
  exit 1
fi
test -s "$out/modeSelect.png"
cp "$out/modeSelect.png" "$shots/window-modeSelect.png"
echo "window click: Play reached the mode select screen"
