#!/bin/sh
# Installs what is missing, builds everything with warnings as errors, and runs every test.
# SK_SANITIZE=1 builds in build-asan/ with AddressSanitizer and UndefinedBehaviorSanitizer
# (with the compiler CC/CXX name; SK_FUZZ=1 with clang also builds the fuzz targets there).
set -eu
ROOT=$(cd "$(dirname "$0")/.." && pwd)
if [ "${SK_SANITIZE:-0}" = "1" ]; then
  export SK_BUILD_DIR=${SK_BUILD_DIR:-$ROOT/build-asan}
  "$ROOT/scripts/build.sh" -DSK_WERROR=ON -DSK_SANITIZE=ON -DSK_BUILD_TESTS=ON -DSK_BUILD_BENCH=OFF \
    -DSK_FUZZ="$([ "${SK_FUZZ:-0}" = "1" ] && echo ON || echo OFF)"
  # intercept_tls_get_addr=0: the leak checker's tracer otherwise follows a bogus dynamic TLS
  # range that Mesa's driver leaves behind and crashes at exit, failing tests that passed.
  export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0}
  export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
else
  export SK_BUILD_DIR=${SK_BUILD_DIR:-$ROOT/build}
  "$ROOT/scripts/build.sh" -DSK_WERROR=ON -DSK_BUILD_TESTS=ON -DSK_BUILD_BENCH=ON
fi
JOBS=$(nproc 2>/dev/null || echo 2)
cd "$SK_BUILD_DIR"
ctest --output-on-failure -j "$JOBS" --timeout 600
