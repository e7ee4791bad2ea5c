#!/bin/sh
# The Debian package as a player meets it: packed from this build, installed on this machine,
# started from its desktop entry's command for a short headless match with its progress and
# cache in the XDG folders, removed again, and checked by lintian.
# Usage: package_test.sh BUILD_DIR WORKDIR. Exits 77 (skipped) unless run as root with dpkg.
set -eu
BUILD=$1
WORK=$2
[ "$(id -u)" -eq 0 ] && command -v dpkg >/dev/null && command -v lintian >/dev/null || exit 77
rm -rf "$WORK"
mkdir -p "$WORK/home"
cd "$BUILD"
cpack -G DEB -B "$WORK/pack" >/dev/null
DEB=$(ls -1 "$WORK"/pack/skelvarion_*.deb | tail -n 1)
# lintian's "error" tags fail the package; warnings are listed.
if ! LINT=$(lintian --fail-on error "$DEB" 2>&1); then
  echo "$LINT"
  echo "lintian found errors"
  exit 1
fi
echo "$LINT" | grep -v "^running with root privileges" || true

# Nothing of an earlier test run stays in the way.
dpkg -r skelvarion >/dev/null 2>&1 || true
dpkg -i "$DEB" >/dev/null
trap 'dpkg -r skelvarion >/dev/null 2>&1 || true' EXIT
EXEC=$(sed -n 's/^Exec=//p' /usr/share/applications/skelvarion.desktop)
[ -f /usr/share/icons/hicolor/256x256/apps/skelvarion.png ] || { echo "no icon installed"; exit 1; }
[ -f /usr/share/metainfo/com.brondelux.skelvarion.metainfo.xml ] || { echo "no AppStream metadata"; exit 1; }
[ -f /usr/share/man/man6/skelvarion.6.gz ] || { echo "no manual page"; exit 1; }
# The entry's command is found on a player's PATH, which holds /usr/games.
OUT=$(cd / && env -i HOME="$WORK/home" PATH=/usr/games:/usr/bin:/bin XDG_DATA_HOME="$WORK/home/data" \
  XDG_CACHE_HOME="$WORK/home/cache" $EXEC --headless --frames 300 --scene igra --set solo=1 --set tutorial=1 2>&1)
echo "$OUT"
echo "$OUT" | grep -q "^scene=igra frames=300 " || { echo "the installed game did not play its match"; exit 1; }
[ -s "$WORK/home/data/skelvarion/store.db" ] || { echo "progress was not kept in the XDG data folder"; exit 1; }
[ -n "$(ls -A "$WORK/home/cache/skelvarion" 2>/dev/null)" ] || { echo "the asset cache is not in the XDG cache folder"; exit 1; }
[ "$(ls /usr/games | grep -c skelvarion)" -eq "$(dpkg -L skelvarion | grep -c '^/usr/games/')" ] ||
  { echo "the game wrote next to its binary"; exit 1; }

dpkg -r skelvarion >/dev/null
trap - EXIT
[ ! -e /usr/games/skelvarion ] || { echo "the game is still there after its removal"; exit 1; }
[ ! -e /usr/share/applications/skelvarion.desktop ] || { echo "the desktop entry is still there"; exit 1; }
echo "package ok: $(basename "$DEB")"
