#!/usr/bin/env bash
# Runs each GoogleTest program of a build whole, its tests split into one shard a core, every shard a
# process of its own and all of a program's shards at once: a handful of starts instead of one a test,
# which under the sanitizers costs seconds each. Each program gets the environment ctest gives it: the
# build's own home and configuration folders, as the build wrote them in test-environment, and the
# offscreen Qt platform for the UI tests. A shard prints only its failures and its summary; a shard that
# fails has that output printed and fails the run, and so does a test program that is missing. The last
# line counts every test.
#
#     scripts/run-sharded-tests.sh BUILD_DIR [SHARDS]
set -uo pipefail

build=${1:?the build folder}
shards=${2:-$(nproc)}
logs="$build/sharded-test-logs"
mapfile -t test_environment <"$build/test-environment" || exit 1
# One shard of a program that hangs ends the run rather than CI's whole time.
shard_seconds=1800
rm -rf "$logs"
mkdir -p "$logs"

passed=0 failed=0 skipped=0 failed_shards=0

# "[  PASSED  ] 12 tests." and the like: the count on the first line that starts with `mark`.
count() {
    sed -n "s/^\[  $1 *\] \([0-9][0-9]*\) tests\?[,.].*/\1/p" "$2" | head -n 1
}

run_program() {
    local program=$1
    shift
    local name
    name=$(basename "$program")
    local pids=() started=$SECONDS
    for ((i = 0; i < shards; ++i)); do
        env "${test_environment[@]}" "$@" \
            GTEST_TOTAL_SHARDS="$shards" GTEST_SHARD_INDEX="$i" GTEST_BRIEF=1 \
            timeout --kill-after=30 "$shard_seconds" "$program" >"$logs/$name.$i.log" 2>&1 </dev/null &
        pids+=($!)
    done
    local shard_failures=0
    for ((i = 0; i < shards; ++i)); do
        local status=0
        wait "${pids[$i]}" || status=$?
        local log="$logs/$name.$i.log"
        local p f s
        p=$(count PASSED "$log")
        f=$(count FAILED "$log")
        s=$(count SKIPPED "$log")
        passed=$((passed + ${p:-0}))
        skipped=$((skipped + ${s:-0}))
        if [ "$status" -ne 0 ] || [ -z "$p" ]; then
            # A shard that ended before its summary (a crash, a sanitizer's report) counts as one failure.
            failed=$((failed + ${f:-1}))
            shard_failures=$((shard_failures + 1))
            echo "---- $name, shard $i of $shards, ended with $status:"
            cat "$log"
            echo "---- end of $name, shard $i"
        fi
    done
    failed_shards=$((failed_shards + shard_failures))
    echo "$name: $shards shards in $((SECONDS - started)) s, $shard_failures failed"
}

# The core and UI test programs are always built; the timecode check only where libavutil was found.
missing=0
for program in tavrine_core_tests tavrine_ui_tests; do
    if [ ! -x "$build/$program" ]; then
        echo "missing: $build/$program"
        missing=1
    fi
done
[ "$missing" -eq 0 ] || exit 1

run_program "$build/tavrine_core_tests"
[ -x "$build/tavrine_timecode_check" ] && run_program "$build/tavrine_timecode_check"
run_program "$build/tavrine_ui_tests" QT_QPA_PLATFORM=offscreen

echo "sharded: $passed passed, $failed failed, $skipped skipped"
[ "$failed_shards" -eq 0 ] && [ "$passed" -gt 0 ]
