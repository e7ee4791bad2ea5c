#!/bin/sh
# Headless hangar visits on a 1280 x 720 screen driven by an input script: six presses of the
# right arrow bring plane 6 on show, then "BUY". With the price in hand the plane is bought
# (balance, owned flag, choice and sensitivity stored); one skull short, nothing changes.
# Usage: purchase.sh SKELVARION WORKDIR
set -eu
BIN=$1
DIR=$2
mkdir -p "$DIR"
PRICE=1230  # 30 * 6 * 6 + the plane's supplement of 150
# Right arrow centre (1080, 411 from the top) and "BUY" (640, 673), as pointer positions from
# the bottom; all within the loading cover, under which the hangar's controls still answer.
{
  echo '{"frame": 0, "pointer": [1080, 309]}'
  for f in 10 20 30 40 50 60; do echo "{\"frame\": $f, \"tap\": [1080, 309]}"; done
  echo '{"frame": 80, "tap": [640, 47]}'
} > "$DIR/buy.jsonl"

visit() {  # visit SKULLS: runs the visit on a fresh store and prints the store
  rm -f "$DIR/hangar.db" "$DIR/hangar.db-wal" "$DIR/hangar.db-shm"
  "$BIN" --headless --frames 120 --seed 5 --store "$DIR/hangar.db" --scene nebodrom --set skul="$1" \
    --input-script "$DIR/buy.jsonl" --gui-log "$DIR/gui_$1.jsonl" --dump-store 2>/dev/null
}
expect() {  # expect DUMP LINE
  echo "$1" | grep -qx "$2" || { echo "expected \"$2\" in:"; echo "$1"; exit 1; }
}

DUMP=$(visit $PRICE)
expect "$DUMP" "skul	int	0"
expect "$DUMP" "avionce6	int	1"
expect "$DUMP" "avionb	int	6"
expect "$DUMP" "sensitiv	float	1.39999998"  # 1.4 as a float
grep -q '"text":"TWIN TALON"' "$DIR/gui_$PRICE.jsonl" || { echo "plane 6 was never on show"; exit 1; }

SHORT=$((PRICE - 1))
DUMP=$(visit $SHORT)
expect "$DUMP" "skul	int	$SHORT"
expect "$DUMP" "sensitiv	float	1"
echo "$DUMP" | grep -q "^avionce6	" && { echo "plane 6 was bought with too few skulls"; exit 1; }
echo "$DUMP" | grep -q "^avionb	" && { echo "the choice changed"; exit 1; }
# Refused silently: the last frame draws what the frame before the press drew.
last=$(grep -c '"frame":119,' "$DIR/gui_$SHORT.jsonl")
before=$(grep -c '"frame":79,' "$DIR/gui_$SHORT.jsonl")
[ "$last" = "$before" ] || { echo "the refusal drew something ($before then $last elements)"; exit 1; }
echo "purchase and refusal as expected"
