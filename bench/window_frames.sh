#!/usr/bin/env bash
# CPU time a frame of each screen in a real window (under Xvfb when there is no display):
# prints the median and 95th percentile of CPU ms a frame and the CPU % of one core per
# screen beside its target. See bench/window_frames.py; names of screens after the build
# folder measure only those.
#   bash bench/window_frames.sh [BUILD_DIR] [SCREEN ...]
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
shift || true
here=$(cd "$(dirname "$0")" && pwd)
if [[ -z "${DISPLAY:-}" ]]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" python3 "$here/window_frames.py" "$build" "$@"
fi
exec python3 "$here/window_frames.py" "$build" "$@"
