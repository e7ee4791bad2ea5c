#!/bin/sh
# A networked match over a real bad network on this machine: two games, each in a network
# namespace of its own, reach a relay in a third namespace over virtual Ethernet links, through a
# forwarder there that drops LOSS % of the datagrams each way and holds the rest back DELAY ms,
# give or take JITTER (this kernel may have no netem: `tc qdisc ... netem` is tried first and
# used when it works, on the middle namespace's links). Both games play QUICK MATCH in real time
# with the computer pilot until the rank screen; each prints how its match ended and its traffic.
#
#   sudo bench/net/netns_match.sh [BUILD_DIR]      (root: namespaces and links)
#   LOSS=20 DELAY=100 JITTER=20 RANK_A=0 RANK_B=10 SEED_A=21 SEED_B=22 TIMEOUT=60
# TIMEOUT (s) is how long the games and the relay wait for an answer before a link counts as
# lost (the game's own is 8): at 20 % loss each way ENet's resends, whose waits double, leave a
# packet unanswered for 8 s about once in 170 packets, and a match sends a few a second.
set -eu
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
BUILD=${1:-$ROOT/build}
LOSS=${LOSS:-20}
DELAY=${DELAY:-100}
JITTER=${JITTER:-20}
RANK_A=${RANK_A:-0}
RANK_B=${RANK_B:-10}
SEED_A=${SEED_A:-21}
SEED_B=${SEED_B:-22}
NS=skvnet$$
OUT=$(mktemp -d)
for exe in bench/net/match_traffic bench/net/lossy_forward src/relay/skelvarion-relay; do
  [ -x "$BUILD/$exe" ] || { echo "netns_match: $BUILD/$exe is not built (-DSK_BUILD_BENCH=ON)"; exit 2; }
done
[ "$(id -u)" -eq 0 ] || { echo "netns_match: needs root for network namespaces"; exit 2; }

cleanup() {
  for p in $(cat "$OUT"/pids 2>/dev/null); do kill "$p" 2>/dev/null || true; done
  for n in a b m; do ip netns del "$NS-$n" 2>/dev/null || true; done
  rm -rf "$OUT"
}
trap cleanup EXIT INT TERM

for n in a b m; do ip netns add "$NS-$n"; ip -n "$NS-$n" link set lo up; done
# a <-> m on 10.77.1.0/24, b <-> m on 10.77.2.0/24; the relay and the forwarder live in m.
ip link add "$NS-va" netns "$NS-a" type veth peer name "$NS-ma" netns "$NS-m"
ip link add "$NS-vb" netns "$NS-b" type veth peer name "$NS-mb" netns "$NS-m"
ip -n "$NS-a" addr add 10.77.1.1/24 dev "$NS-va"; ip -n "$NS-a" link set "$NS-va" up
ip -n "$NS-b" addr add 10.77.2.1/24 dev "$NS-vb"; ip -n "$NS-b" link set "$NS-vb" up
ip -n "$NS-m" addr add 10.77.1.2/24 dev "$NS-ma"; ip -n "$NS-m" link set "$NS-ma" up
ip -n "$NS-m" addr add 10.77.2.2/24 dev "$NS-mb"; ip -n "$NS-m" link set "$NS-mb" up

TIMEOUT=${TIMEOUT:-60}
PORT=47900
if ip netns exec "$NS-m" tc qdisc add dev "$NS-ma" root netem loss "$LOSS%" delay "${DELAY}ms" "${JITTER}ms" 2>/dev/null &&
   ip netns exec "$NS-m" tc qdisc add dev "$NS-mb" root netem loss "$LOSS%" delay "${DELAY}ms" "${JITTER}ms" 2>/dev/null; then
  # netem on the middle's links works on the way out of it; the way in gets the same on the games' side.
  ip netns exec "$NS-a" tc qdisc add dev "$NS-va" root netem loss "$LOSS%" delay "${DELAY}ms" "${JITTER}ms"
  ip netns exec "$NS-b" tc qdisc add dev "$NS-vb" root netem loss "$LOSS%" delay "${DELAY}ms" "${JITTER}ms"
  HOW="netem on the links"
  PORT=47810
else
  HOW="lossy_forward in the middle namespace (this kernel has no netem)"
  ip netns exec "$NS-m" "$BUILD/bench/net/lossy_forward" --listen "$PORT" --to 127.0.0.1:47810 \
    --loss "$LOSS" --delay "$DELAY" --jitter "$JITTER" > "$OUT/forward.log" 2>&1 &
  echo $! >> "$OUT/pids"
fi
ip netns exec "$NS-m" "$BUILD/src/relay/skelvarion-relay" --port 47810 --stats 10 --timeout "$TIMEOUT" > "$OUT/relay.log" 2>&1 &
echo $! >> "$OUT/pids"
sleep 0.5
echo "netns_match: $LOSS % loss, ${DELAY} ms delay (jitter ${JITTER} ms) each way, by $HOW; links lost after ${TIMEOUT} s"
# The first waits in a quick-match room; the second joins it.
SK_LINK_TIMEOUT_MS=$((TIMEOUT * 1000)) ip netns exec "$NS-a" "$BUILD/bench/net/match_traffic" --play "10.77.1.2:$PORT" "$SEED_A" "$RANK_A" > "$OUT/a.log" 2>&1 &
A=$!
sleep 3
SK_LINK_TIMEOUT_MS=$((TIMEOUT * 1000)) ip netns exec "$NS-b" "$BUILD/bench/net/match_traffic" --play "10.77.2.2:$PORT" "$SEED_B" "$RANK_B" > "$OUT/b.log" 2>&1 &
B=$!
rc=0
wait $A || rc=1
wait $B || rc=1
for p in $(cat "$OUT"/pids); do kill "$p" 2>/dev/null || true; done
sleep 0.3
grep -h "^player" "$OUT/a.log" "$OUT/b.log" || { cat "$OUT/a.log" "$OUT/b.log"; }
cat "$OUT/forward.log" 2>/dev/null || true
grep -v "listening" "$OUT/relay.log" | tail -2 || true
[ $rc -eq 0 ] && echo "netns_match: both reached \"ranks\"" || echo "netns_match: FAILED"
exit $rc
