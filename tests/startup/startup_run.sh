#!/bin/sh
# The game's first two launches, headless from a fresh store: the first goes launch -> "rez
# provera" -> "jezik" and stores the measured scale, the second skips the test; then the controls
# screen played by taps stores its settings and leads to the rank screen.
# Usage: startup_run.sh SKELVARION WORKDIR
set -eu
BIN=$1
DIR=$2
mkdir -p "$DIR"
DB="$DIR/startup.db"
rm -f "$DB" "$DB-wal" "$DB-shm"

# A picker that exists keeps the run going; one that does not yet ends it. Either way the run
# is in "jezik" at its end.
OUT=$("$BIN" --headless --frames 90 --store "$DB" --gui-log "$DIR/first.jsonl" 2>/dev/null)
echo "first launch: $OUT"
echo "$OUT" | grep -q "^scene=jezik " || { echo "the first launch did not reach the picker"; exit 1; }
DUMP=$("$BIN" --store "$DB" --dump-store)
echo "$DUMP"
for kv in "rezx	int	1280" "rezy	int	720" "rezolucija	int	7" "rezac	int	1" "modpoc	int	0"; do
  echo "$DUMP" | grep -q "^$kv$" || { echo "missing after the first launch: $kv"; exit 1; }
done

# The second launch leaves after half a second, straight for the picker: well before the 62
# frames the test would take.
OUT=$("$BIN" --headless --frames 40 --store "$DB" 2>/dev/null)
echo "second launch: $OUT"
echo "$OUT" | grep -q "^scene=jezik " || { echo "the second launch did not skip the frame-rate test"; exit 1; }

# Controls: done (sensitivity page), tilt, music, next. Points from the bottom-left of 1280 x 720.
cat > "$DIR/controls.jsonl" <<'SCRIPT'
{"frame": 5, "tap": [1098, 47]}
{"frame": 10, "tap": [840, 360]}
{"frame": 15, "tap": [640, 144]}
{"frame": 20, "tap": [1151, 69]}
SCRIPT
OUT=$("$BIN" --headless --frames 40 --store "$DB" --scene kontrole --input-script "$DIR/controls.jsonl" 2>/dev/null)
echo "controls: $OUT"
echo "$OUT" | grep -q "^scene=ranks " || { echo "the next button did not lead to the rank screen"; exit 1; }
DUMP=$("$BIN" --store "$DB" --dump-store)
echo "$DUMP"
for kv in "okretanje	int	1" "music	int	1" "sensitiv	float	1"; do
  echo "$DUMP" | grep -q "^$kv$" || { echo "missing after the controls screen: $kv"; exit 1; }
done
