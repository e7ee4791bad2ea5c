#!/bin/sh
# A headless single-player match flown into the ground until its lives are gone: the defeat
# picture shows, the rank screen is asked for 6 s later, and the store holds the bookkeeping
# of a defeat. Usage: match_defeat.sh SKELVARION WORKDIR
set -eu
BIN=$1
DIR=$2
mkdir -p "$DIR"
rm -f "$DIR/defeat.db" "$DIR/defeat.db-wal" "$DIR/defeat.db-shm"
# Every 5 s, a third of a second of stick forward: a dive the terrain avoidance cannot save.
# The health pickups on the way give the lives back twice before the last one is lost.
awk 'BEGIN { for (f = 0; f < 18000; f++) if (f % 300 < 20) printf "{\"frame\":%d,\"axes\":{\"Mouse Y\":-4}}\n", f }' \
  > "$DIR/dive.jsonl"
OUT=$("$BIN" --headless --frames 18000 --until-scene ranks --seed 3 --store "$DIR/defeat.db" --scene igra \
  --set solo=1 --set avionb=0 --set mapep=0 --set rank=5 \
  --input-script "$DIR/dive.jsonl" --gui-log "$DIR/defeat_gui.jsonl" 2>/dev/null)
echo "$OUT"
echo "$OUT" | grep -q "^scene=ranks " || { echo "the match did not end in the rank screen"; exit 1; }
grep -q '"texture":"defeat"' "$DIR/defeat_gui.jsonl" || { echo "no defeat picture was drawn"; exit 1; }
first=$(grep -m1 '"texture":"defeat"' "$DIR/defeat_gui.jsonl" | sed 's/.*"frame":\([0-9]*\).*/\1/')
frames=$(echo "$OUT" | sed 's/.*frames=\([0-9]*\).*/\1/')
# The rank screen is asked for 6 s (360 frames) after the defeat was reached.
gap=$((frames - first))
[ "$gap" -ge 355 ] && [ "$gap" -le 370 ] || { echo "rank screen $gap frames after the defeat picture"; exit 1; }
DUMP=$("$BIN" --store "$DIR/defeat.db" --dump-store)
echo "$DUMP"
echo "$DUMP" | grep -q "^rank1	int	-1$" || { echo "no defeat counted in rank1"; exit 1; }
echo "$DUMP" | grep -q "^rank2	int	0$" || { echo "the victory streak was not reset"; exit 1; }
echo "$DUMP" | grep -q "^rank	int	5$" || { echo "one defeat must not change the rank"; exit 1; }
