#!/bin/sh
# Frame time of the loch match at 70 % of a 1920x1080 window on Xvfb, with and without its water.
# Usage: bench/water/run.sh [build dir] [benchmark flags]; SK_XVFB_DISPLAY=N picks the display.
set -eu
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
BUILD=${1:-$ROOT/build}
[ $# -gt 0 ] && shift
BIN=$BUILD/bench/water/bench_water
if [ ! -x "$BIN" ]; then
  echo "run.sh: $BIN is not built (cmake --build $BUILD --target bench_water)" >&2
  exit 1
fi
export SDL_VIDEODRIVER=x11
if [ -n "${SK_XVFB_DISPLAY:-}" ]; then
  exec xvfb-run -n "$SK_XVFB_DISPLAY" -s "-screen 0 1920x1080x24 -noreset" "$BIN" "$@"
fi
exec xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" "$BIN" "$@"
