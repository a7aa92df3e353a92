#!/usr/bin/env bash
# Peak memory of a window run: the game in a real window (under Xvfb when there is no
# display) plays episode 1 by itself for SECONDS of game time; prints the game's own peak
# resident set size (the X server is not counted). Target: 60 MB or less.
#   bash bench/window_memory.sh [BUILD_DIR] [SECONDS]
set -euo pipefail
build=${1:-build}
seconds=${2:-60}
game=$(cd "$build" && pwd)/inkquake
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
measure=(python3 -c '
import resource, subprocess, sys
subprocess.run(sys.argv[1:], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
kb = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss
print(f"window_peak_MB {kb / 1024:.1f} target_MB 60")
' "$game" --frames $((seconds * 30)) --play 1:1 --autopilot --data-dir "$data")
if [[ -z "${DISPLAY:-}" ]]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "${measure[@]}"
fi
exec "${measure[@]}"
