#!/bin/sh
# Installs what is missing, builds, and starts the game. Flags go to the game (try --help).
set -eu
ROOT=$(cd "$(dirname "$0")/.." && pwd)
SK_BUILD_TESTS=OFF "$ROOT/scripts/build.sh" -DSK_BUILD_TESTS=OFF -DSK_BUILD_BENCH=OFF >/dev/null
exec "${SK_BUILD_DIR:-$ROOT/build}/src/app/skelvarion" "$@"
