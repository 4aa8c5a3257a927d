#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with Clang, AddressSanitizer and
# UndefinedBehaviorSanitizer in build-fuzz/ and runs each for a few seconds
# (RUKANOTE_FUZZ_SECONDS, default 5), all at once, on its seed corpus fuzz/corpus/<name>/.
# New inputs go to build-fuzz/corpus/, never into the repository. An input that makes a
# target fail is kept in build-fuzz/artifacts/; once the fault is mended, copy it into the
# target's seed corpus so it is tried at every run. Run by ./test; without Clang it says
# so and ends without failing.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$ROOT/tools/common.sh"
BUILD="$ROOT/build-fuzz"
SECONDS_EACH=${RUKANOTE_FUZZ_SECONDS:-5}
JOBS=$(nproc 2>/dev/null || echo 2)

if ! ensure_packages clang libclang-rt-14-dev || ! command -v clang++ >/dev/null; then
    echo "note: the fuzz targets are skipped: Clang and its libFuzzer could not be installed"
    exit 0
fi
mkdir -p "$BUILD"
# Optimised a little, with line tables only: a fifth less time to build than -O2 -g, and
# a fault's report still names each frame's file and line.
CXX=clang++ cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only -DNDEBUG" -DRUKANOTE_SANITIZE=ON \
    -DRUKANOTE_FUZZ=ON -DRUKANOTE_CORE_ONLY=ON -DBUILD_TESTING=OFF -DRUKANOTE_BENCH=OFF >/dev/null
cmake --build "$BUILD" -j "$JOBS" >"$BUILD/build.log" 2>&1 || {
    cat "$BUILD/build.log" >&2
    echo "The fuzz targets do not build (above)" >&2
    exit 1
}

# The file readers write their input to a file at every run: in memory when possible.
[ -w /dev/shm ] && export TMPDIR=/dev/shm
export ASAN_OPTIONS="detect_leaks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
names=()
for src in "$ROOT"/fuzz/*_fuzz.cpp; do
    target=$(basename "$src" .cpp)
    name=${target%_fuzz}
    names+=("$name")
    mkdir -p "$BUILD/corpus/$name" "$BUILD/artifacts" "$ROOT/fuzz/corpus/$name"
    "$BUILD/fuzz/$target" -max_total_time="$SECONDS_EACH" -print_final_stats=1 -timeout=10 \
        -artifact_prefix="$BUILD/artifacts/$name-" "$BUILD/corpus/$name" "$ROOT/fuzz/corpus/$name" \
        >"$BUILD/$name.log" 2>&1 &
done
status=0
wait_status=0
for job in $(jobs -p); do wait "$job" || wait_status=1; done
for name in "${names[@]}"; do
    execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$BUILD/$name.log" | tail -1)
    if grep -qE '^==[0-9]+==ERROR|^SUMMARY: |fuzz fault|unexpected exception|deadly signal' "$BUILD/$name.log"; then
        grep -vE '^#[0-9]+' "$BUILD/$name.log" | tail -40 >&2
        echo "fuzz $name: FAULT after ${execs:-?} runs; the input is in $BUILD/artifacts/" >&2
        status=1
    else
        echo "fuzz $name: ${execs:-?} runs in ${SECONDS_EACH} s, no fault"
    fi
done
[ $wait_status -eq 0 ] || status=1
exit $status
