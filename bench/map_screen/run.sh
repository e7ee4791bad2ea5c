#!/bin/sh
# The map screen's frame rate and scene load in a 1920x1080 window on Xvfb (vsync off).
# Usage: bench/map_screen/run.sh [build dir] [benchmark flags]
set -eu
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
BUILD=${1:-$ROOT/build}
[ $# -gt 0 ] && shift
BIN=$BUILD/bench/map_screen/bench_map_screen
if [ ! -x "$BIN" ]; then
  echo "run.sh: $BIN is not built (cmake --build $BUILD --target bench_map_screen)" >&2
  exit 1
fi
export SDL_VIDEODRIVER=x11
if [ -n "${DISPLAY:-}" ] && [ "${SK_BENCH_XVFB:-1}" = "0" ]; then
  exec "$BIN" "$@"
fi
exec xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" "$BIN" "$@"
