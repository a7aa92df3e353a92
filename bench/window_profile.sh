#!/usr/bin/env bash
# Where a screen's frames go in a real 640 x 960 window (under Xvfb when there is no
# display): records the run with perf, call stacks included, and prints the functions that
# cost most, each with the callers that reach it. Arguments after the frame count go to the
# game as they are (a scene, an --input script, --play ...).
#   bash bench/window_profile.sh [BUILD_DIR] [FRAMES] [GAME ARGS ...]
#   bash bench/window_profile.sh build 200 --scene title
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
frames=${2:-200}
shift 2 || shift $#
command -v perf >/dev/null || { echo "perf is not installed" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
run=(perf record -q --call-graph dwarf,16384 -F 300 -o "$work/perf.data"
     "$build/inkquake" --size 640x960 --seed 1 --frames "$frames" --data-dir "$work/docs" "$@")
if [[ -z "${DISPLAY:-}" ]]; then
  SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1280x1024x24" "${run[@]}" >/dev/null 2>&1
else
  SDL_AUDIODRIVER=dummy "${run[@]}" >/dev/null 2>&1
fi
echo "== by library"
perf report -i "$work/perf.data" --no-children --stdio --sort dso -g none 2>/dev/null |
  grep -E '^ +[0-9]' | head -8
echo "== by function, with callers"
perf report -i "$work/perf.data" --no-children --stdio --sort dso,sym \
  -g caller,0.5,callee --percent-limit 2 2>/dev/null | grep -v '^$' | grep -v '^#' | head -80
