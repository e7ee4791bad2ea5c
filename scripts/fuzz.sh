#!/bin/sh
# Builds the game with clang (warnings as errors), the fuzz targets included, in build-fuzz/
# (or $SK_FUZZ_DIR; SK_CLANG_TESTS=ON builds the tests with clang too, which costs about twice
# the build time), then runs each fuzz target for SK_FUZZ_SECONDS (default 20) from its seeds
# and the corpus kept in the build folder. A crash, a sanitizer report, a leak, a hang (10 s per
# input) or 2 GB of memory fails the run; the input is left in <build>/artifacts/.
# Arguments name targets to run (default: every fuzz_* built), e.g. scripts/fuzz.sh net_decode
# SK_FUZZ_BUILD=0 runs what an earlier build left in $SK_FUZZ_DIR (CI builds the targets with the
# sanitizer suite: CC=clang SK_SANITIZE=1 SK_FUZZ=1 scripts/test.sh).
set -eu
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${SK_FUZZ_DIR:-$ROOT/build-fuzz}
BUDGET=${SK_FUZZ_SECONDS:-20}
if [ "${SK_FUZZ_BUILD:-1}" != "0" ]; then
  # SK_FUZZ_BUILD_TYPE=Debug (what CI uses) compiles in half the time; the targets then run
  # unoptimised, which only lowers how many inputs a fixed budget tries.
  CC=clang CXX=clang++ SK_BUILD_TYPE="${SK_FUZZ_BUILD_TYPE:-RelWithDebInfo}" SK_BUILD_DIR="$BUILD" "$ROOT/scripts/build.sh" \
    -DSK_WERROR=ON -DSK_FUZZ=ON -DSK_BUILD_TESTS="${SK_CLANG_TESTS:-OFF}" -DSK_BUILD_BENCH=OFF
fi
mkdir -p "$BUILD/artifacts"
if [ $# -eq 0 ]; then
  set -- $(cd "$BUILD/fuzz" && ls fuzz_* | sed 's/^fuzz_//')
fi
failed=0
for name in "$@"; do
  corpus="$BUILD/corpus/$name"
  mkdir -p "$corpus"
  log="$BUILD/fuzz_$name.log"
  if UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 "$BUILD/fuzz/fuzz_$name" -max_total_time="$BUDGET" \
      -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$BUILD/artifacts/$name-" \
      "$corpus" "$ROOT/fuzz/seeds/$name" > "$log" 2>&1; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1)
    echo "fuzz $name: ok, $runs inputs in ${BUDGET} s, $cov"
  else
    echo "fuzz $name: FAILED (log: $log)"
    grep -E "ERROR|SUMMARY|Test unit written" "$log" | head -20
    failed=1
  fi
done
exit $failed
