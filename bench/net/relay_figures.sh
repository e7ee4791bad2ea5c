#!/bin/sh
# The relay's figures on this machine: skelvarion-relay on its own, loaded by relay_load with
# rooms of two simulated players each at 20 poses a second (a plane, a rocket a third of the time,
# a call every two seconds). The players come from several load processes of at most 100 rooms
# each (many players behind one socket would overflow its buffer), so that the load is not what
# runs out. Prints, per load: the relay's CPU use (one core =
# 100 %), the rooms one core carries at that cost, the relay's memory per room, and from the
# loads: poses delivered, pose latency through the relay on loopback, wire bytes per player.
#
#   bench/net/relay_figures.sh [BUILD_DIR] [ROOMS...]      (default: build 100 500 1000 2000)
set -eu
build=${1:-build}
[ $# -gt 0 ] && shift
loads=${*:-100 500 1000 2000}
relay="$build/src/relay/skelvarion-relay"
load="$build/bench/net/relay_load"
port=$((20000 + $$ % 20000))
ticks=$(getconf CLK_TCK)
page_kb=$(( $(getconf PAGESIZE) / 1024 ))
out=/tmp/relay_figures.$$

for rooms in $loads; do
    "$relay" --bind 127.0.0.1 --port "$port" --max-peers 4095 --quiet 2>/dev/null &
    pid=$!
    sleep 0.3
    rss0=$(awk '{print $2}' /proc/$pid/statm)
    pids=""
    first=0
    while [ $first -lt "$rooms" ]; do
        n=$(( rooms - first < 100 ? rooms - first : 100 ))
        "$load" --relay "127.0.0.1:$port" --rooms "$n" --first-room "$first" --seconds 10 > "$out.$first" &
        pids="$pids $!"
        first=$(( first + n ))
    done
    # CPU over the middle of the measured window (the players arrive in a few seconds).
    sleep 5
    cpu0=$(awk '{print $14 + $15}' /proc/$pid/stat)
    t0=$(date +%s.%N)
    sleep 5
    cpu1=$(awk '{print $14 + $15}' /proc/$pid/stat)
    t1=$(date +%s.%N)
    rss1=$(awk '{print $2}' /proc/$pid/statm)
    status=0
    for p in $pids; do wait "$p" || status=$?; done
    kill $pid
    wait $pid 2>/dev/null || true
    awk -v c0="$cpu0" -v c1="$cpu1" -v t0="$t0" -v t1="$t1" -v hz="$ticks" -v rooms="$rooms" \
        -v r0="$rss0" -v r1="$rss1" -v pk="$page_kb" 'BEGIN {
        cpu = (c1 - c0) / hz / (t1 - t0);
        printf "rooms=%d relay_cpu=%.1f%% rooms_per_core=%.0f relay_memory_per_room_kb=%.1f\n",
               rooms, cpu * 100, (cpu > 0 ? rooms / cpu : 0), (r1 - r0) * pk / rooms }'
    # The loads' own lines, summed or worst-of as fits.
    cat "$out".* | awk '
        /^poses_delivered/ { split($0, a, "="); poses += a[2] }
        /^pose_latency/ { for (i = 2; i <= NF; i++) { split($i, a, "="); if (a[2] > lat[a[1]]) lat[a[1]] = a[2] } }
        /^wire_bytes/ { split($2, s, "="); split($3, r, "="); sent += s[2]; got += r[2]; loads++ }
        END {
            printf "poses_delivered_per_s=%.0f\n", poses
            printf "pose_latency_ms (worst load) p50=%s p99=%s max=%s\n", lat["p50"], lat["p99"], lat["max"]
            if (loads) printf "wire_bytes_per_player_per_s sent=%.0f received=%.0f\n", sent / loads, got / loads
        }'
    rm -f "$out".*
    [ $status -eq 0 ] || { echo "a load failed ($status)"; exit 1; }
done
