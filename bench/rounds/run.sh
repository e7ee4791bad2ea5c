#!/bin/sh
# Rounds of the whole game in one process, headless: rank screen, hangar, map screen, chooser,
# a match flown by the autopilot, and back, tapped through as a player would (the next/play
# corner and the chooser's PLAY in turn every 45 frames). Prints, for runs of growing length,
# the rounds played (rank-screen visits), the rank reached and the peak resident memory: the
# peak must stay flat however many rounds are played.
# Usage: bench/rounds/run.sh [build dir]
set -eu
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
BIN=${1:-$ROOT/build}/src/app/skelvarion
DIR=$(mktemp -d)
trap 'rm -rf "$DIR"' EXIT
W=1280
H=720
awk -v W=$W -v H=$H 'BEGIN { i = 0; for (f = 30; f <= 80000; f += 45)
  if (i++ % 2 == 0) printf "{\"frame\":%d,\"tap\":[%d,%d]}\n", f, W * 9 / 10, H - H * 9 / 10;
  else printf "{\"frame\":%d,\"tap\":[%d,%d]}\n", f, W / 2, H - H * 46 / 100 }' > "$DIR/taps.jsonl"
for frames in 20000 40000 80000; do
  rm -f "$DIR"/s.db*
  /usr/bin/time -f "%M" -o "$DIR/rss" "$BIN" --headless --autopilot --no-ads --seed 5 --store "$DIR/s.db" \
    --scene ranks --set tutorial=1 --set solo=1 --input-script "$DIR/taps.jsonl" --frames $frames >/dev/null 2>&1
  rounds=$("$BIN" --store "$DIR/s.db" --dump-store | awk -F'\t' '$1 == "ratee" { print $3 }')
  rank=$("$BIN" --store "$DIR/s.db" --dump-store | awk -F'\t' '$1 == "rank" { print $3 }')
  echo "frames=$frames game_minutes=$((frames / 3600)) rounds=$rounds rank=${rank:-0} peak_rss_kib=$(cat "$DIR/rss")"
done
