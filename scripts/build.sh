#!/bin/sh
# Configures and builds the game in build/ (or $SK_BUILD_DIR), after installing what is missing.
# Extra arguments go to CMake's configure step.
set -eu
ROOT=$(cd "$(dirname "$0")/.." && pwd)
"$ROOT/scripts/install-deps.sh"
BUILD=${SK_BUILD_DIR:-$ROOT/build}
JOBS=$(nproc 2>/dev/null || echo 2)
# SK_CMAKE_ARGS: more configure flags from the environment (CI's lean debug information).
# shellcheck disable=SC2086
cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=${SK_BUILD_TYPE:-RelWithDebInfo} ${SK_CMAKE_ARGS:-} "$@"
cmake --build "$BUILD" -j "$JOBS"
