#!/bin/sh
# Peak resident memory (VmHWM, as the kernel reports it for the whole process) of the game, as
# medians of whole-process runs with the asset and shader caches warm:
#   headless_start   the launch scene's first frame, headless at 1920x1080
#   headless_round   rounds of the whole game headless (rank screen, hangar, map screen,
#                    chooser, a match flown by the autopilot, and back; see bench/rounds)
#   window_start     the first frame in a 1920x1080 window
#   window_match     a match flown by the autopilot for 20 s in a 1920x1080 window
#   window_round     the headless round's screens and matches in a 1920x1080 window, 7000
#                    frames (about two rounds): what the screens before a match leave behind
# Usage: bench/startup/memory.sh [build dir] [runs] [round frames]
# SK_XVFB_DISPLAY=N picks Xvfb's display number (default: the first free one).
set -eu
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
BUILD=${1:-$ROOT/build}
RUNS=${2:-5}
ROUND_FRAMES=${3:-20000}
BIN=$BUILD/src/app/skelvarion
[ -x "$BIN" ] || { echo "memory.sh: $BIN is not built" >&2; exit 1; }
DIR=$(mktemp -d)
trap 'rm -rf "$DIR"' EXIT
export XDG_CACHE_HOME="$DIR/cache" XDG_DATA_HOME="$DIR/data" SDL_VIDEODRIVER=x11 SK_NO_VSYNC=1
W=1280
H=720
# Taps only as far as the round goes: a script of events past its end is memory of the bench's.
taps() {
  awk -v W=$1 -v H=$2 -v N="$3" 'BEGIN { i = 0; for (f = 30; f <= N; f += 45)
    if (i++ % 2 == 0) printf "{\"frame\":%d,\"tap\":[%d,%d]}\n", f, W * 9 / 10, H - H * 9 / 10;
    else printf "{\"frame\":%d,\"tap\":[%d,%d]}\n", f, W / 2, H - H * 46 / 100 }'
}
taps $W $H "$ROUND_FRAMES" > "$DIR/taps.jsonl"
taps 1920 1080 7000 > "$DIR/taps_window.jsonl"

# peak NAME RUNS COMMAND...: the median peak in MiB of RUNS runs of COMMAND (a fresh store each).
peak() {
  name=$1 runs=$2
  shift 2
  rm -f "$DIR"/s.db*
  "$@" >/dev/null 2>&1 || true  # the same run once before, to fill the caches
  i=0
  : > "$DIR/peaks"
  while [ $i -lt "$runs" ]; do
    rm -f "$DIR"/s.db*
    /usr/bin/time -f "%M" -o "$DIR/rss" "$@" >/dev/null 2>&1 || { echo "$name: run failed" >&2; exit 1; }
    cat "$DIR/rss" >> "$DIR/peaks"
    i=$((i + 1))
  done
  sort -n "$DIR/peaks" | awk -v name="$name" -v runs="$runs" '{ v[NR] = $1 } END {
    m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
    printf "%-16s runs=%d peak_rss_mib=%.1f (min %.1f, max %.1f)\n", name, runs, m / 1024, v[1] / 1024, v[NR] / 1024 }'
}

G="$BIN --no-ads --seed 5 --store $DIR/s.db"
if [ "${SK_MEMORY_WINDOW_ONLY:-0}" = "1" ]; then
  peak window_start "$RUNS" $G --windowed 1920x1080 --frames 1
  peak window_match 3 $G --windowed 1920x1080 --autopilot --scene igra --set solo=1 --set tutorial=1 \
    --dt 0.016667 --frames 1200
  peak window_round 3 $G --windowed 1920x1080 --autopilot --scene ranks --set tutorial=1 --set solo=1 \
    --input-script "$DIR/taps_window.jsonl" --frames 7000
  exit 0
fi
peak headless_start "$RUNS" $G --headless --screen 1920x1080 --frames 1
peak headless_round 1 $G --headless --autopilot --scene ranks --set tutorial=1 --set solo=1 \
  --input-script "$DIR/taps.jsonl" --frames "$ROUND_FRAMES"
# The window runs need a display: the script runs itself again under Xvfb for them.
if [ -n "${SK_XVFB_DISPLAY:-}" ]; then
  SK_MEMORY_WINDOW_ONLY=1 xvfb-run -n "$SK_XVFB_DISPLAY" -s "-screen 0 1920x1080x24 -noreset" "$0" "$BUILD" "$RUNS" "$ROUND_FRAMES"
else
  SK_MEMORY_WINDOW_ONLY=1 xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" "$0" "$BUILD" "$RUNS" "$ROUND_FRAMES"
fi
