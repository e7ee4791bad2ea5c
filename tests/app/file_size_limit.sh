#!/bin/sh
# Under a file size limit (ulimit -f) the store's write that crosses it fails as on a full disk:
# the game goes on, says so once, exits 0, and the store keeps what it held.
# Usage: file_size_limit.sh SKELVARION WORKDIR
set -u
BIN=$1
DIR=$2
mkdir -p "$DIR"
rm -f "$DIR"/limit.db*
"$BIN" --store "$DIR/limit.db" --set rank=4 --dump-store > /dev/null || { echo "could not prepare the store"; exit 1; }
BIG=$(head -c 100000 /dev/zero | tr '\0' 'x')
(ulimit -f 50 && exec "$BIN" --headless --frames 3 --store "$DIR/limit.db" --set "jez=$BIG") \
  > "$DIR/limit.out" 2> "$DIR/limit.err"
code=$?
cat "$DIR/limit.out" "$DIR/limit.err"
[ "$code" -eq 0 ] || { echo "exit code $code under the file size limit"; exit 1; }
grep -q "could not save" "$DIR/limit.err" || { echo "the failed write was not reported"; exit 1; }
grep -q "^scene=" "$DIR/limit.out" || { echo "no exit line"; exit 1; }
"$BIN" --store "$DIR/limit.db" --dump-store | grep -q "^rank	int	4$" || { echo "the store lost its rank"; exit 1; }
