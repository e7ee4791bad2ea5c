#!/bin/sh
# The game as it plays: the house ads advertise an unowned plane in the hangar once the loading
# cover is over, and a tap closes the card; with --no-ads no card ever shows.
# Usage: house_ad.sh SKELVARION WORKDIR
set -eu
BIN=$1
DIR=$2
mkdir -p "$DIR"
echo '{"frame": 330, "tap": [640, 360]}' > "$DIR/close.jsonl"
run() {  # run NAME FLAGS...: 360 frames of a fresh hangar
  name=$1; shift
  rm -f "$DIR/$name.db" "$DIR/$name.db-wal" "$DIR/$name.db-shm"
  "$BIN" --headless --frames 360 --seed 2 --store "$DIR/$name.db" --scene nebodrom \
    --input-script "$DIR/close.jsonl" --gui-log "$DIR/$name.jsonl" "$@" >/dev/null 2>&1
}
frames_with() { grep "$1" "$2" | sed 's/.*"frame":\([0-9]*\).*/\1/' | sort -un; }

run house --ad-delay 1
first=$(frames_with '"skin":"house ad"' "$DIR/house.jsonl" | head -1)
last=$(frames_with '"skin":"house ad"' "$DIR/house.jsonl" | tail -1)
covered=$(frames_with '"text":"loading..."' "$DIR/house.jsonl" | tail -1)
[ -n "$first" ] || { echo "no house ad was drawn"; exit 1; }
# The cover ends at 4.5 s (frame 270); the card follows on the next frames and goes with the tap.
[ "$covered" -le 270 ] && [ "$first" -gt "$covered" ] && [ "$first" -le 273 ] || { echo "cover to $covered, card from $first"; exit 1; }
[ "$last" -eq 329 ] || { echo "the card was last drawn on frame $last, not before the tap of frame 330"; exit 1; }
grep -q '"text":"NEW IN THE HANGAR"' "$DIR/house.jsonl" || { echo "the card advertised no plane"; exit 1; }

run none --no-ads
grep -q '"skin":"house ad"' "$DIR/none.jsonl" && { echo "an ad showed with --no-ads"; exit 1; }
grep -q '"text":"loading..."' "$DIR/none.jsonl" || { echo "no loading cover with --no-ads"; exit 1; }
echo "house ad shown and closed; none without ads"
