#!/bin/sh
# Headless, the rank screen as a won match at rank 4 leaves it (a new highest rank reached, so
# "nagrada" 1): the reward is paid into the store once and shown, and a tap on the next button
# goes on to the hangar. A second visit pays nothing. Usage: rank_reward.sh SKELVARION WORKDIR
set -eu
BIN=$1
DIR=$2
mkdir -p "$DIR"
rm -f "$DIR/reward.db" "$DIR/reward.db-wal" "$DIR/reward.db-shm"
# The next button of a 1280x720 screen, tapped 0.5 s into the visit (pointer from the bottom-left).
printf '{"frame": 30, "tap": [1157, 69]}\n' > "$DIR/next.jsonl"

OUT=$("$BIN" --headless --frames 120 --seed 4 --store "$DIR/reward.db" --scene ranks \
  --set rank=4 --set rankplus=4 --set nagrada=1 --set skul=5 --set rank2=0 \
  --input-script "$DIR/next.jsonl" --gui-log "$DIR/first.jsonl" 2>/dev/null)
echo "$OUT"
echo "$OUT" | grep -q "^scene=nebodrom " || { echo "the next button did not lead to the hangar"; exit 1; }
grep -q '"text":"+80 SKULLS"' "$DIR/first.jsonl" || { echo "the skulls of the reward were not shown"; exit 1; }
grep -q '"text":"+14 SMART ROCKETS"' "$DIR/first.jsonl" || { echo "the smart rockets of the reward were not shown"; exit 1; }
grep -q '"texture":"rank_reward"' "$DIR/first.jsonl" || { echo "no reward panel"; exit 1; }
# No press before the tap: the hangar was asked for in the tap's frame, not before.
first_hangar=$(grep -c '"frame":30,' "$DIR/first.jsonl" || true)
[ "$first_hangar" -gt 0 ] || { echo "the rank screen was gone before the tap"; exit 1; }
DUMP=$("$BIN" --store "$DIR/reward.db" --dump-store)
echo "$DUMP"
echo "$DUMP" | grep -q "^skul	int	85$" || { echo "80 skulls were not paid"; exit 1; }
echo "$DUMP" | grep -q "^raketaplus	int	14$" || { echo "14 smart rockets were not paid"; exit 1; }
echo "$DUMP" | grep -q "^nagrada	int	0$" || { echo "the reward flag was not cleared"; exit 1; }

# The next visit: the flag is cleared, nothing more is paid or shown.
"$BIN" --headless --frames 60 --store "$DIR/reward.db" --scene ranks --gui-log "$DIR/second.jsonl" >/dev/null 2>&1
if grep -q '"text":"+80 SKULLS"' "$DIR/second.jsonl"; then echo "the reward was shown again"; exit 1; fi
DUMP=$("$BIN" --store "$DIR/reward.db" --dump-store)
echo "$DUMP" | grep -q "^skul	int	85$" || { echo "the reward was paid twice"; exit 1; }
echo "$DUMP" | grep -q "^ratee	int	2$" || { echo "the visits were not counted"; exit 1; }
