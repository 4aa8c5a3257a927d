#!/usr/bin/env bash
# The Qt-free core and its tests built with AddressSanitizer and UndefinedBehaviorSanitizer
# (RUKANOTE_SANITIZE) in build-sanitize/, and the tests run there: a leak, a bad access or
# undefined behaviour fails the test that caused it. Run by ./test.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="$ROOT/build-sanitize"
JOBS=$(nproc 2>/dev/null || echo 2)

# Unoptimised: the quickest to build, and the reports name every frame.
cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=Debug -DRUKANOTE_SANITIZE=ON \
    -DRUKANOTE_CORE_ONLY=ON -DBUILD_TESTING=ON -DRUKANOTE_BENCH=OFF >/dev/null
cmake --build "$BUILD" -j "$JOBS" >"$BUILD/build.log" 2>&1 || {
    cat "$BUILD/build.log" >&2
    echo "The sanitizer build of the Qt-free core does not build (above)" >&2
    exit 1
}
export ASAN_OPTIONS="detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
if ctest --test-dir "$BUILD" --output-on-failure -j "$JOBS" >"$BUILD/ctest.log" 2>&1; then
    echo "Sanitizers (ASan + UBSan): $(grep -E 'tests passed' "$BUILD/ctest.log")"
else
    grep -vE '^ +Start |^ *[0-9]+/[0-9]+ Test .* Passed' "$BUILD/ctest.log" >&2
    echo "Sanitizers (ASan + UBSan): some Qt-free tests failed (above; $BUILD/ctest.log)" >&2
    exit 1
fi
