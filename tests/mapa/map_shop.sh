#!/bin/sh
# The map screen, headless, from an input script: the right arrow, "BUY" with exactly the price
# of the second map, then the play button. It leads to the tutorial while "tutorial" is 0 and
# to the play-mode chooser once it is 1. Usage: map_shop.sh SKELVARION WORKDIR
set -eu
BIN=$1
DIR=$2
mkdir -p "$DIR"
# The headless screen is 1280x720; taps in pixels from the bottom-left, on the middle of the
# right arrow, of "BUY" and of the play button.
cat > "$DIR/shop.jsonl" <<'SCRIPT'
{"frame": 20, "tap": [1048, 320]}
{"frame": 40, "tap": [640, 58]}
{"frame": 60, "tap": [1157, 69]}
SCRIPT
for tutorial in 0 1; do
  db="$DIR/shop$tutorial.db"
  rm -f "$db" "$db-wal" "$db-shm"
  OUT=$("$BIN" --headless --frames 61 --store "$db" --scene mapa --set skul=250 --set tutorial=$tutorial \
    --input-script "$DIR/shop.jsonl" --gui-log "$DIR/shop$tutorial.gui.jsonl" --dump-store 2>/dev/null)
  echo "$OUT"
  want=tutorial
  [ "$tutorial" = 1 ] && want=room
  echo "$OUT" | grep -q "^scene=$want frames=61 " || { echo "play did not lead to $want"; exit 1; }
  echo "$OUT" | grep -q "^1mape	int	1$" || { echo "the map was not bought"; exit 1; }
  echo "$OUT" | grep -q "^skul	int	0$" || { echo "the price was not paid"; exit 1; }
  echo "$OUT" | grep -q "^mapep	int	1$" || { echo "the bought map is not the next match's"; exit 1; }
  echo "$OUT" | grep -q "^solo	int	1$" || { echo "solo was not stored"; exit 1; }
  grep -q '"frame":39,"kind":"texture".*"texture":"lock"' "$DIR/shop$tutorial.gui.jsonl" || { echo "no lock before buying"; exit 1; }
  if grep -q '"frame":41,"kind":"texture".*"texture":"lock"' "$DIR/shop$tutorial.gui.jsonl"; then echo "the lock stayed after buying"; exit 1; fi
done
