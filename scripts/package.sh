#!/bin/sh
# Builds the Debian package of the game (a release build in build-package/, or $SK_BUILD_DIR) and
# prints its path on the last line.
set -eu
ROOT=$(cd "$(dirname "$0")/.." && pwd)
export SK_BUILD_DIR=${SK_BUILD_DIR:-$ROOT/build-package}
SK_BUILD_TYPE=${SK_BUILD_TYPE:-Release} "$ROOT/scripts/build.sh" -DSK_BUILD_TESTS=OFF -DSK_BUILD_BENCH=OFF -DSK_SANITIZE=OFF
cd "$SK_BUILD_DIR"
cpack -G DEB >/dev/null
ls -1 "$SK_BUILD_DIR"/skelvarion_*.deb | tail -n 1
