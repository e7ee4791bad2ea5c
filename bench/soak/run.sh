#!/bin/sh
# The soak: the whole game played in a loop in one headless process for a given wall time, the
# autopilot flying the matches and taps working the menus as bench/rounds does (rank screen,
# hangar, map screen, chooser, match, and back), by default under the sanitizers (build-asan).
# Every second it samples the process's resident memory (VmRSS, VmHWM in /proc) and asks the
# game for a status line (SIGUSR1: scene, frames, game time, live objects). At the end it stops
# the game with SIGTERM, as a session's shutdown would, and reports the matches played, the
# sanitizer errors, the peak memory, the resident memory at the start and the end, and the range
# of live objects. It fails when the game did not exit 0, a sanitizer reported anything, the
# store fails its integrity check, no match was played, or (in a run of 10 minutes or more) the
# resident memory of the last tenth of play is more than 10 % above that of the first tenth.
# Usage: bench/soak/run.sh [-s SECONDS] [-k] [-w] [BUILD_DIR]   (default 3600 s, build-asan)
#   -k keeps the work folder (samples, status lines, stderr, store) and prints where it is.
#   -w plays in a 1280x720 window instead (needs a display: run it under xvfb-run), so that the
#      renderer's and the driver's memory are measured too.
set -eu
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
SECONDS_WANTED=3600
KEEP=0
WINDOW=0
while getopts s:kw opt; do
  case $opt in
    s) SECONDS_WANTED=$OPTARG ;;
    k) KEEP=1 ;;
    w) WINDOW=1 ;;
    *) echo "usage: $0 [-s SECONDS] [-k] [-w] [BUILD_DIR]" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
BUILD=${1:-$ROOT/build-asan}
BIN=$BUILD/src/app/skelvarion
[ -x "$BIN" ] || { echo "soak: no game at $BIN (build it first)" >&2; exit 2; }
DIR=$(mktemp -d)
PID=
cleanup() {
  [ -n "$PID" ] && kill "$PID" 2>/dev/null || true
  if [ "$KEEP" = 1 ]; then echo "soak: work folder kept in $DIR"; else rm -rf "$DIR"; fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# Two taps in turn, one every 45 frames, repeated for ever (--loop-script): the next/play corner
# and the chooser's PLAY, as bench/rounds/run.sh taps them.
W=1280
H=720
printf '{"frame":30,"tap":[%d,%d]}\n{"frame":75,"tap":[%d,%d]}\n{"frame":89}\n' \
  $((W * 9 / 10)) $((H - H * 9 / 10)) $((W / 2)) $((H - H * 46 / 100)) > "$DIR/taps.jsonl"

# The sanitizers stop the game at their first report; every report is counted from stderr. A
# smaller quarantine than ASan's 256 MiB default lets the resident memory settle within the
# first minutes, so that a creep of the game's own shows against it.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0:quarantine_size_mb=32}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

if [ "$WINDOW" = 1 ]; then
  [ -n "${DISPLAY:-}" ] || { echo "soak: -w needs a display (run it under xvfb-run)" >&2; exit 2; }
  MODE="--windowed ${W}x${H}"
else
  MODE=--headless
fi
# shellcheck disable=SC2086
"$BIN" $MODE --autopilot --no-ads --seed 5 --store "$DIR/s.db" --scene ranks \
  --set tutorial=1 --set solo=1 --input-script "$DIR/taps.jsonl" --loop-script \
  --frames 1000000000000 > "$DIR/out" 2> "$DIR/err" &
PID=$!
START=$(date +%s)
: > "$DIR/samples"
PLAYING=0
while kill -0 "$PID" 2>/dev/null; do
  NOW=$(date +%s)
  [ $((NOW - START)) -ge "$SECONDS_WANTED" ] && break
  # Start-up (and the first map and planes built) is not play: samples count once a match ran.
  [ "$PLAYING" = 1 ] || { grep -q "^status scene=igra " "$DIR/err" 2>/dev/null && PLAYING=1; } || true
  # seconds, VmRSS KiB, VmHWM KiB, playing
  awk -v t=$((NOW - START)) -v p="$PLAYING" '/^VmRSS:/ { r = $2 } /^VmHWM:/ { h = $2 } END { if (r) print t, r, h, p }' \
    "/proc/$PID/status" >> "$DIR/samples" 2>/dev/null || true
  # Only once the game catches SIGUSR1 (bit 10 of SigCgt): before that it would end the game.
  CGT=$(awk '/^SigCgt:/ { print $2 }' "/proc/$PID/status" 2>/dev/null || true)
  [ -n "$CGT" ] && [ $((0x$CGT & 0x200)) -ne 0 ] && kill -USR1 "$PID" 2>/dev/null || true
  sleep 1
done
ALIVE=0
kill -0 "$PID" 2>/dev/null && ALIVE=1
kill -TERM "$PID" 2>/dev/null || true
RC=0
wait "$PID" || RC=$?
PID=
ELAPSED=$(($(date +%s) - START))

# The store must be whole after the signal: SQLite's own check, then the game's own reading.
INTEGRITY=$(sqlite3 "$DIR/s.db" "PRAGMA integrity_check;" 2>&1 || true)
"$BIN" --store "$DIR/s.db" --dump-store > "$DIR/dump" 2>/dev/null || true
value() { awk -F'\t' -v k="$1" '$1 == k { print $3 }' "$DIR/dump"; }
VISITS=$(value ratee)
RANK=$(value rank)
# The run starts on the rank screen; every later visit follows a match.
MATCHES=$(( ${VISITS:-1} > 0 ? ${VISITS:-1} - 1 : 0 ))
ERRORS=$(grep -c -E "ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:" "$DIR/err" || true)

grep '^status ' "$DIR/err" | sed 's/^status //' > "$DIR/status" || true
EXIT_LINE=$(tail -n 1 "$DIR/out" 2>/dev/null || true)
field() { echo "$EXIT_LINE" | sed -n "s/.* $1=\([^ ]*\).*/\1/p"; }
FRAMES=$(field frames)
GAME_S=$(field time)

# Peak memory (the process's high-water mark, start-up included), the resident memory at the
# start and the end of play (the highest sample of the first and the last tenth of the samples
# taken once a match had run), and the live objects (overall and in the matches).
awk -v n="$(awk '$4 == 1' "$DIR/samples" | wc -l)" '
  { if ($3 > hwm) hwm = $3
    if ($4 != 1) next
    i++; if ($2 > peak) peak = $2
    tenth = int(n / 10); if (tenth < 1) tenth = 1
    if (i <= tenth && $2 > first) first = $2
    if (i > n - tenth && $2 > last) last = $2 }
  END { if (n == 0) { printf "samples=0 peak_hwm_kib=%d\n", hwm; exit }
        printf "samples=%d peak_hwm_kib=%d peak_rss_playing_kib=%d rss_start_kib=%d rss_end_kib=%d rss_change_pct=%.1f\n",
               n, hwm, peak, first, last, (last - first) * 100.0 / first }' "$DIR/samples" > "$DIR/memory"
awk '{ for (k = 1; k <= NF; k++) { split($k, kv, "="); v[kv[1]] = kv[2] }
       o = v["objects"] + 0; s = v["scene"]
       if (!seen++ || o < lo) lo = o; if (o > hi) hi = o
       if (s == "igra") { if (!m++ || o < mlo) mlo = o; if (o > mhi) mhi = o } }
     END { printf "objects_min=%d objects_max=%d match_objects_min=%d match_objects_max=%d status_lines=%d\n",
                  lo, hi, mlo, mhi, seen }' "$DIR/status" > "$DIR/objects"

echo "soak: $ELAPSED s wall, build $(basename "$BUILD"), $([ $WINDOW = 1 ] && echo "in a ${W}x${H} window" || echo headless), game still running at the end: $([ $ALIVE = 1 ] && echo yes || echo no)"
echo "game: exit=$RC frames=${FRAMES:-?} game_seconds=${GAME_S:-?} game_hours=$(awk -v s="${GAME_S:-0}" 'BEGIN { printf "%.2f", s / 3600 }') frame_hours=$(awk -v f="${FRAMES:-0}" 'BEGIN { printf "%.2f", f / 216000 }') matches=$MATCHES rank=${RANK:-0}"
echo "sanitizer_errors=$ERRORS store_integrity=$INTEGRITY"
echo "memory: $(cat "$DIR/memory")"
echo "objects: $(cat "$DIR/objects")"
# What else the game said on stderr (the sanitizers' reports are counted above), most said first.
OTHER=$(grep -v -E '^status ' "$DIR/err" | sort | uniq -c | sort -rn || true)
echo "other stderr lines: $(echo "$OTHER" | awk 'NF { n += $1 } END { print n + 0 }')"
echo "$OTHER" | awk 'NF' | head -5 | sed 's/^/  /'
FAIL=0
[ "$ALIVE" = 1 ] || { echo "soak: the game ended before its time"; FAIL=1; }
[ "$RC" = 0 ] || { echo "soak: the game exited $RC after SIGTERM"; FAIL=1; }
[ "$ERRORS" = 0 ] || { echo "soak: sanitizer reports:"; grep -E -A12 "ERROR: |runtime error:" "$DIR/err" | head -60; FAIL=1; }
[ "$INTEGRITY" = ok ] || { echo "soak: the store failed its integrity check"; FAIL=1; }
[ "$MATCHES" -gt 0 ] || { echo "soak: no match was played"; FAIL=1; }
# Under the sanitizers the resident memory swings by a fifth from second to second (the freed
# blocks' quarantine, the allocator's returns): only tenths of a long run give comparable peaks.
if [ "$ELAPSED" -lt 600 ]; then
  echo "soak: memory not judged (a run shorter than 10 minutes)"
elif awk '{ for (k = 1; k <= NF; k++) { split($k, kv, "="); v[kv[1]] = kv[2] } }
          END { exit !(v["samples"] == 0 || v["rss_end_kib"] > v["rss_start_kib"] * 1.10) }' "$DIR/memory"; then
  echo "soak: resident memory grew more than 10 % from the start to the end of play"; FAIL=1
fi
[ "$FAIL" = 0 ] && echo "soak: ok"
exit "$FAIL"
