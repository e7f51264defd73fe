#!/usr/bin/env bash
# Runs each GoogleTest program of a build whole, its tests split into one shard a core, every shard a
# process of its own and all of a program's shards at once: a handful of starts instead of one a test,
# which under the sanitizers costs seconds each. Each program gets the environment ctest gives it: the
# build's own home and configuration folders, as the build wrote them in test-environment, and the
# offscreen Qt platform for the UI tests.
#
# Each shard's whole output is kept in a log, and what it says is read test by test: a test that started
# and never ended is the one that crashed (or hung past the shard's time), and it is named. The tests of
# that shard it left unrun are run again after it, in a process of their own, so that one crash costs
# one test and not the rest of its shard. A shard that fails prints its failing tests' output; a shard
# whose process ends badly after its tests (a sanitizer's report at exit) prints its log. The run fails
# on any of these, on a test program that is missing, and on one that ran no test at all. The last line
# counts every test.
#
#     scripts/run-sharded-tests.sh BUILD_DIR [SHARDS]
set -uo pipefail

build=${1:?the build folder}
shards=${2:-$(nproc)}
logs="$build/sharded-test-logs"
mapfile -t test_environment <"$build/test-environment" || exit 1
# One shard of a program that hangs ends the run rather than CI's whole time.
shard_seconds=1800
# Starts after crashes, in a shard, to run what the crashes left unrun; each start runs at least one test
# fewer than the last, and a program that crashes in every test is not started once a test.
max_reruns=5
# Every test's start and end, in plain text, whatever the caller's environment asks of GoogleTest.
whole_output=(GTEST_BRIEF=0 GTEST_COLOR=no GTEST_PRINT_TIME=1)
rm -rf "$logs"
mkdir -p "$logs"

passed=0 failed=0 skipped=0 failed_programs=0

# Reads a log of GoogleTest's whole output test by test and prints one line a test: its result (OK,
# FAILED, SKIPPED, or ENDED for one that started and did not finish), a tab, its name.
results() {
    awk '
        /^\[ RUN      \] / { if (running != "") print "ENDED\t" running; running = substr($0, 14); next }
        running != "" && /^\[       OK \] / { print "OK\t" running; running = ""; next }
        running != "" && /^\[  FAILED  \] / { print "FAILED\t" running; running = ""; next }
        running != "" && /^\[  SKIPPED \] / { print "SKIPPED\t" running; running = ""; next }
        END { if (running != "") print "ENDED\t" running }
    ' "$1"
}

# The output of the failing tests in a log, from each one's start to its end (or to the end of the log for
# one that never ended); the passing ones are left out.
failure_output() {
    awk '
        /^\[ RUN      \] / { held = $0 "\n"; inside = 1; next }
        inside && /^\[       OK \] |^\[  SKIPPED \] / { inside = 0; held = ""; next }
        inside && /^\[  FAILED  \] / { printf "%s%s\n", held, $0; inside = 0; held = ""; next }
        inside { held = held $0 "\n" }
        END { if (inside) printf "%s", held }
    ' "$1"
}

# The tests of shard `index` of `total`, one "Suite.Name" a line, as GoogleTest deals them: every test
# that is not disabled, in the order listed, the n-th to shard n modulo the number of shards.
shard_tests() {
    local program=$1 total=$2 index=$3
    shift 3
    env "${test_environment[@]}" "$@" "$program" --gtest_list_tests </dev/null 2>/dev/null | awk -v total="$total" -v index_="$index" '
        /^[^ ]/ { suite = $1; next }
        /^  [^ ]/ {
            name = $1
            if (suite ~ /^DISABLED_|\/DISABLED_/ || name ~ /^DISABLED_|\/DISABLED_/) next
            if (n++ % total == index_) print suite name
        }
    '
}

# Runs one shard, and after each crash the tests of the shard it left unrun, adding up what ran. Sets
# shard_passed, shard_failed, shard_skipped and shard_problems (a text, empty when the shard passed).
finish_shard() {
    local program=$1 name=$2 i=$3 status=$4 log=$5
    shift 5
    shard_passed=0 shard_failed=0 shard_skipped=0 shard_problems=""
    local ran="$logs/$name.$i.ran" attempt=0
    : >"$ran"
    while :; do
        local r
        r=$(results "$log")
        shard_passed=$((shard_passed + $(grep -c '^OK' <<<"$r")))
        shard_skipped=$((shard_skipped + $(grep -c '^SKIPPED' <<<"$r")))
        shard_failed=$((shard_failed + $(grep -c '^FAILED\|^ENDED' <<<"$r")))
        cut -f2 <<<"$r" | sed '/^$/d' >>"$ran"
        local failing ended
        failing=$(grep '^FAILED' <<<"$r" | cut -f2)
        ended=$(grep '^ENDED' <<<"$r" | cut -f2)
        [ -z "$failing" ] || shard_problems+=$(sed 's/^/failed: /' <<<"$failing")$'\n'
        if [ -n "$ended" ]; then
            local how="crashed in"
            [ "$status" -ne 124 ] && [ "$status" -ne 137 ] || how="timed out in"
            shard_problems+="$how $ended (the process ended with $status during it)"$'\n'
        elif [ "$status" -ne 0 ] && [ -z "$failing" ]; then
            # No test was left unfinished, yet the process failed: what it printed says why.
            shard_problems+="the process ended with $status outside its tests; its log:"$'\n'"$(cat "$log")"$'\n'
            shard_failed=$((shard_failed + 1))
        fi
        [ -z "$failing$ended" ] || shard_problems+="$(failure_output "$log")"$'\n'
        [ -n "$ended" ] || break
        local left
        left=$(shard_tests "$program" "$shards" "$i" "$@" | grep -vxF -f "$ran")
        [ -n "$left" ] || break
        if ((attempt == max_reruns)); then
            shard_problems+="not run after $attempt crashes: $(wc -l <<<"$left") tests"$'\n'
            shard_failed=$((shard_failed + $(wc -l <<<"$left")))
            break
        fi
        attempt=$((attempt + 1))
        log="$logs/$name.$i.rerun$attempt.log"
        status=0
        env "${test_environment[@]}" "$@" "${whole_output[@]}" \
            timeout --kill-after=30 "$shard_seconds" "$program" --gtest_filter="$(paste -sd: <<<"$left")" \
            >"$log" 2>&1 </dev/null || status=$?
    done
}

run_program() {
    local program=$1
    shift
    local name
    name=$(basename "$program")
    local pids=() started=$SECONDS
    for ((i = 0; i < shards; ++i)); do
        env "${test_environment[@]}" "$@" "${whole_output[@]}" \
            GTEST_TOTAL_SHARDS="$shards" GTEST_SHARD_INDEX="$i" \
            timeout --kill-after=30 "$shard_seconds" "$program" >"$logs/$name.$i.log" 2>&1 </dev/null &
        pids+=($!)
    done
    local statuses=()
    for ((i = 0; i < shards; ++i)); do
        local status=0
        wait "${pids[$i]}" || status=$?
        statuses+=("$status")
    done
    local shard_failures=0 program_tests=0
    for ((i = 0; i < shards; ++i)); do
        finish_shard "$program" "$name" "$i" "${statuses[$i]}" "$logs/$name.$i.log" "$@"
        passed=$((passed + shard_passed))
        failed=$((failed + shard_failed))
        skipped=$((skipped + shard_skipped))
        program_tests=$((program_tests + shard_passed + shard_failed + shard_skipped))
        if [ -n "$shard_problems" ]; then
            shard_failures=$((shard_failures + 1))
            echo "---- $name, shard $i of $shards:"
            printf '%s' "$shard_problems"
            echo "---- end of $name, shard $i"
        fi
    done
    if [ "$program_tests" -eq 0 ]; then
        echo "$name ran no test"
        shard_failures=$((shard_failures + 1))
    fi
    [ "$shard_failures" -eq 0 ] || failed_programs=$((failed_programs + 1))
    echo "$name: $program_tests tests in $shards shards in $((SECONDS - started)) s, $shard_failures failed"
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
[ "$failed_programs" -eq 0 ] && [ "$failed" -eq 0 ]
