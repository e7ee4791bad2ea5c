#!/bin/sh
# Exec to the first drawn frame of the game, as medians of whole-process launches: in a 1920x1080
# window and headless with the caches warm, and in the window with the asset cache cold and with
# the asset and shader caches cold (a first launch). Starts Xvfb for the window cases.
# Usage: bench/startup/run.sh [build dir] [launcher flags, e.g. --runs 9 --case warm_window]
# SK_XVFB_DISPLAY=N picks Xvfb's display number (default: the first free one).
set -eu
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
BUILD=${1:-$ROOT/build}
[ $# -gt 0 ] && shift
BIN=$BUILD/bench/startup/bench_startup_launches
GAME=$BUILD/src/app/skelvarion
for f in "$BIN" "$GAME"; do
  if [ ! -x "$f" ]; then
    echo "run.sh: $f is not built (cmake --build $BUILD --target bench_startup_launches skelvarion)" >&2
    exit 1
  fi
done
export SDL_VIDEODRIVER=x11
if [ -n "${SK_XVFB_DISPLAY:-}" ]; then
  exec xvfb-run -n "$SK_XVFB_DISPLAY" -s "-screen 0 1920x1080x24 -noreset" "$BIN" "$GAME" "$@"
fi
exec xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" "$BIN" "$GAME" "$@"
