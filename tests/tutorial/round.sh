#!/bin/sh
# The whole game from a fresh store, as a player taps through it: launch, the frame-rate test,
# the language picker, the controls screen, the rank screen, the hangar, the map screen, the
# tutorial and the first match (flown by --autopilot), round to the chooser; then a second launch
# from the same store that skips the frame-rate test and the tutorial, buys a plane with the
# skulls won if there are enough, plays a match from the chooser and comes round again. The
# stored keys are checked after each screen by replaying the same deterministic run up to it.
# The first stretch also runs in a window with the same --dt, and its GUI log must match.
#
# Usage: round.sh SKELVARION WORKDIR
# Exit 77 (skipped) while the build has no rank screen, hangar or map screen yet.
set -eu
BIN=$1
DIR=$2
mkdir -p "$DIR"
W=1280
H=720
SEED=5

for s in ranks nebodrom mapa jezik kontrole "rez provera"; do
  out=$("$BIN" --headless --frames 1 --store "$DIR/probe.db" --scene "$s" 2>/dev/null || true)
  case "$out" in
    "scene=$s frames=1 "*) ;;
    *) echo "skipped: the scene \"$s\" is not in this build yet"; exit 77 ;;
  esac
done

# Where a player taps, in pixels from the bottom-left of a 1280 x 720 screen:
# GO   the confirm, next and play buttons, which share the lower-right corner of every menu
#      screen (language picker and controls screen at (2.45W/3, 7.5H/9, W/6, H/7), rank
#      screen, hangar and map screen at (5W/6, 5H/6, W/7, H/7));
# LEFT the left tenth of the screen, low, below every button of the match: every explanation
#      of the tutorial goes on with it, the one about firing only with it;
# PLAY the chooser's "PLAY" (W/4, H/2.5, W/2, H/8);
# NEXT the hangar's right arrow (9W/10 - H/5, H/2, H/5, H/7), BUY its "BUY" (W/2 - W/14, 6H/7, W/7, H/8).
GO="$((W * 9 / 10)) $((H - H * 9 / 10))"
LEFT="$((W / 20)) $((H - H * 97 / 100))"
PLAY="$((W / 2)) $((H - H * 46 / 100))"
NEXT="$((W * 9 / 10 - H / 10)) $((H - H / 2 - H / 14))"
BUY="$((W / 2)) $((H - H * 6 / 7 - H / 16))"

# taps FIRST STEP LAST X Y: one tap every STEP frames. 45 frames is not a whole divisor of the
# tutorial's 5 s and 10 s flights, so a tap does not land on the very frame an explanation opens
# and every explanation shows for a moment.
taps() {
  awk -v a="$1" -v s="$2" -v b="$3" -v x="$4" -v y="$5" \
    'BEGIN { for (f = a; f <= b; f += s) printf "{\"frame\":%d,\"tap\":[%d,%d]}\n", f, x, y }'
}
# run STORE SCRIPT FRAMES GUILOG [more flags]
run() {
  store=$1 script=$2 frames=$3 log=$4
  shift 4
  "$BIN" --headless --autopilot --seed $SEED --store "$store" --input-script "$script" --frames "$frames" \
    --gui-log "$log" "$@" 2>/dev/null
}
key() {  # key STORE NAME -> value ("" when absent)
  "$BIN" --store "$1" --dump-store | awk -F'\t' -v k="$2" '$1 == k { print $3 }'
}
expect() {  # expect STORE NAME VALUE WHEN
  v=$(key "$1" "$2")
  [ "$v" = "$3" ] || { echo "after $4: \"$2\" is \"$v\", expected \"$3\""; exit 1; }
}
fresh() { rm -f "$1" "$1-wal" "$1-shm"; }

# ---------------------------------------------------------------- first launch
N1=$((60 * 60 * 8))
{ taps 45 45 $N1 $GO; taps 67 45 $N1 $LEFT; } | sort -t: -k2 -n > "$DIR/first.jsonl"
fresh "$DIR/first.db"
OUT=$(run "$DIR/first.db" "$DIR/first.jsonl" $N1 "$DIR/first_gui.jsonl")
echo "first launch: $OUT"
echo "$OUT" | grep -q "^scene=room " || { echo "the first launch did not come round to the chooser"; exit 1; }

# Replays of the same run up to the moment each next screen is loaded: the keys the screen
# before it has left.
replay_until() {  # replay_until STORE SCRIPT SCENE: the run stops when SCENE is loaded
  fresh "$1"
  out=$("$BIN" --headless --autopilot --seed $SEED --store "$1" --input-script "$2" --frames $N1 \
    --until-scene "$3" 2>/dev/null)
  case "$out" in
    "scene=$3 "*) ;;
    *) echo "the run never reached \"$3\": $out"; exit 1 ;;
  esac
}
check_before() {  # check_before SCENE WHEN then "KEY VALUE" pairs
  scene=$1 when=$2
  shift 2
  replay_until "$DIR/replay.db" "$DIR/first.jsonl" "$scene"
  while [ $# -ge 2 ]; do
    expect "$DIR/replay.db" "$1" "$2" "$when"
    shift 2
  done
}
check_before "rez provera" "the launch" rezx $W rezy $H rezac ""
check_before jezik "the frame-rate test" rezac 1
check_before kontrole "the language picker" jezik 18 pocjezik 1 jpromena 1
check_before ranks "the controls screen" jezik 18 ratee ""
check_before nebodrom "the first rank screen" ratee 1
check_before mapa "the first hangar visit" avionce0 1 trelo 1 sensitiv 1
check_before tutorial "the map screen's play" mapep 0 solo 1 tutorial ""
check_before igra "the tutorial's last press" tutorial 1 solo 1
expect "$DIR/first.db" ratee 2 "the first match"
expect "$DIR/first.db" trelo 2 "the first match"
r1=$(key "$DIR/first.db" rank1)
r2=$(key "$DIR/first.db" rank2)
case "$r1/$r2" in
  "/1" | "0/1" | "-1/" | "-1/0") ;;
  *) echo "the first match booked rank1=$r1 rank2=$r2"; exit 1 ;;
esac

# The same stretch in the window with the same frame time draws the same GUI.
N_WINDOW=2400
WINDOW="$BIN --windowed ${W}x$H --dt 0.016666668 --autopilot --seed $SEED --store $DIR/window.db
  --input-script $DIR/first.jsonl --frames $N_WINDOW --gui-log $DIR/window_gui.jsonl"
fresh "$DIR/window.db"
fresh "$DIR/headless.db"
if [ -n "${DISPLAY:-}" ]; then
  $WINDOW > /dev/null 2>&1 || true
elif command -v xvfb-run > /dev/null; then
  xvfb-run -a -s "-screen 0 1920x1080x24" $WINDOW > /dev/null 2>&1 || true
fi
if [ -s "$DIR/window_gui.jsonl" ]; then
  run "$DIR/headless.db" "$DIR/first.jsonl" $N_WINDOW "$DIR/headless_gui.jsonl" --dt 0.016666668 > /dev/null
  cmp -s "$DIR/headless_gui.jsonl" "$DIR/window_gui.jsonl" ||
    { echo "the window's GUI log differs from the headless one"; diff "$DIR/headless_gui.jsonl" "$DIR/window_gui.jsonl" | head; exit 1; }
else
  echo "note: no window could be opened; the window comparison was left out"
fi

# ---------------------------------------------------------------- second launch
cp "$DIR/first.db" "$DIR/second.db"
skulls=$(key "$DIR/second.db" skul)
N2=$((60 * 60 * 8))
# A match at rank 0 pays one skull a pickup and no plane costs that little: the launch's hidden
# bonus (five quick taps in the upper-left sixth while the launch scene shows, 90 skulls) comes
# on top, as a player who knows it would take it.
BONUS='{"frame":2,"touches":[{"id":0,"x":60,"y":680,"phase":"began","taps":5}]}
{"frame":3,"touches":[{"id":0,"x":60,"y":680,"phase":"ended"}]}'
# Dry runs on copies find when the hangar and the chooser are loaded.
{ echo "$BONUS"; taps 45 45 $N2 $GO; } > "$DIR/dry.jsonl"
second_until() {  # second_until SCRIPT SCENE -> frames stepped when SCENE was loaded
  cp "$DIR/first.db" "$DIR/dry.db"
  out=$("$BIN" --headless --autopilot --seed $SEED --store "$DIR/dry.db" --input-script "$1" --frames $N2 \
    --until-scene "$2" --gui-log "$DIR/dry_gui.jsonl" 2>/dev/null)
  case "$out" in
    "scene=$2 "*) echo "$out" | sed 's/.*frames=\([0-9]*\).*/\1/' ;;
    *) echo "the second launch never reached \"$2\": $out" >&2; exit 1 ;;
  esac
}
hangar=$(second_until "$DIR/dry.jsonl" nebodrom)
[ -n "$hangar" ] || exit 1
if grep -q -F "The blue arrow shows" "$DIR/dry_gui.jsonl"; then echo "the tutorial showed again"; exit 1; fi
{
  echo "$BONUS"
  taps 45 45 $N2 $GO
  taps $((hangar + 6)) 1000000 $((hangar + 6)) $NEXT
  taps $((hangar + 14)) 1000000 $((hangar + 14)) $BUY
} | sort -t: -k2 -n > "$DIR/second.jsonl"
chooser=$(second_until "$DIR/second.jsonl" room)
[ -n "$chooser" ] || exit 1
{ cat "$DIR/second.jsonl"; taps $((chooser + 10)) 1000000 $((chooser + 10)) $PLAY; } | sort -t: -k2 -n > "$DIR/second_play.jsonl"
OUT=$(run "$DIR/second.db" "$DIR/second_play.jsonl" $N2 "$DIR/second_gui.jsonl")
echo "second launch: $OUT"
echo "$OUT" | grep -q "^scene=room " || { echo "the second launch did not come round to the chooser"; exit 1; }
if grep -q -F "The blue arrow shows" "$DIR/second_gui.jsonl"; then echo "the tutorial showed again"; exit 1; fi
expect "$DIR/second.db" rezac 1 "the second launch"
expect "$DIR/second.db" tutorial 1 "the second launch"
expect "$DIR/second.db" solo 1 "the chooser's PLAY"
expect "$DIR/second.db" trelo 4 "the second launch"
expect "$DIR/second.db" ratee 4 "the second launch"
expect "$DIR/second.db" avionce1 1 "buying plane 1"
expect "$DIR/second.db" avionb 1 "buying plane 1"
left=$(key "$DIR/second.db" skul)
[ "$left" -lt $((skulls + 90)) ] || { echo "plane 1 was bought for nothing: $skulls + 90 skulls before, $left after"; exit 1; }
echo "plane 1 bought: $skulls skulls won + 90 of the launch bonus, $left left after the second match"
echo "the round is complete"
