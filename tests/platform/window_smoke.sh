#!/usr/bin/env bash
# Starts the game in a real window under Xvfb for 30 frames and checks that it drew a
# picture and ended cleanly.
set -euo pipefail
exe="$1"
. "$(dirname "$0")/../support/window_test.sh"
window_test_setup
SDL_AUDIODRIVER=dummy timeout 120 xvfb-run -a -s "-screen 0 800x600x24" \
  "$exe" --frames 30 --scene platform-test --data-dir "$out/data" --capture "29:$out/frame.png"
test -s "$out/frame.png"
echo "window smoke: drew $(stat -c %s "$out/frame.png") bytes"
