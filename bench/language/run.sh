#!/bin/sh
# The picker's headless frame and scene load, then its scrolling frame rate in a 1920x1080
# window on Xvfb (vsync off). Usage: bench/language/run.sh [build dir] [benchmark flags]
set -eu
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
BUILD=${1:-$ROOT/build}
[ $# -gt 0 ] && shift
"$BUILD/bench/language/bench_language" "$@"
export SDL_VIDEODRIVER=x11
exec xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" "$BUILD/bench/language/bench_language_window" "$@"
