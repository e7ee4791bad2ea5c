#!/bin/sh
# The hangar in a 1920x1080 window on Xvfb (vsync off): frames per second, and the scene load to
# its first drawn frame. Usage: bench/hangar/run.sh [build dir] [benchmark flags]
set -eu
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
BUILD=${1:-$ROOT/build}
[ $# -gt 0 ] && shift
BIN=$BUILD/bench/hangar/bench_hangar
if [ ! -x "$BIN" ]; then
  echo "run.sh: $BIN is not built (cmake --build $BUILD --target bench_hangar)" >&2
  exit 1
fi
export SDL_VIDEODRIVER=x11
exec xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" "$BIN" "$@"
