#!/usr/bin/env bash
# The sharded test run (scripts/run-sharded-tests.sh) on a build of stand-ins: its core and UI test
# programs are the small fixture program, asked to pass, crash, fail or fail after its tests, or the same
# program built without tests. Each case says how the run must end and what it must print.
#
#     run-sharded-tests_test.sh FIXTURE EMPTY_FIXTURE SCRIPT
set -uo pipefail

fixture=${1:?the fixture program}
empty=${2:?the fixture program without tests}
script=${3:?the sharded test script}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The fixture's own count of its tests, run whole and unsharded.
total=$(env -u SHARDED_FIXTURE "$fixture" | sed -n 's/^\[  PASSED  \] \([0-9]*\) tests\.$/\1/p')
if [ -z "$total" ] || [ "$total" -lt 6 ]; then
    echo "the fixture did not run: $total"
    exit 1
fi
# Named in the cases' expected lines.
# shellcheck disable=SC2034
both=$((total * 2))

# A stand-in test program: the fixture (or the one without tests) run in the given mode.
stand_in() {
    local path=$1 program=$2 mode=$3
    printf '#!/bin/sh\nSHARDED_FIXTURE=%q exec %q "$@"\n' "$mode" "$program" >"$path"
    chmod +x "$path"
}

# shellcheck source=case-verdict.sh
source "$(dirname "${BASH_SOURCE[0]}")/case-verdict.sh"
cases=0 failures=0
# name | core program's mode | UI program (fixture or empty) | shards | exit status | lines the output holds
while IFS='|' read -r name core_mode ui shards want_status want; do
    build="$work/${name// /_}"
    mkdir -p "$build/home"
    echo "HOME=$build/home" >"$build/test-environment"
    stand_in "$build/tavrine_core_tests" "$fixture" "$core_mode"
    if [ "$ui" = empty ]; then
        stand_in "$build/tavrine_ui_tests" "$empty" pass
    else
        stand_in "$build/tavrine_ui_tests" "$fixture" pass
    fi
    output=$("$script" "$build" "$shards" 2>&1)
    status=$?
    problems=""
    if { [ "$want_status" = 0 ] && [ "$status" -ne 0 ]; } || { [ "$want_status" != 0 ] && [ "$status" -eq 0 ]; }; then
        problems+="  ended with $status, expected $([ "$want_status" = 0 ] && echo success || echo failure)"$'\n'
    fi
    IFS=';' read -ra lines <<<"$(eval "echo \"$want\"")"
    for line in "${lines[@]}"; do
        grep -qxF -- "$line" <<<"$output" || problems+="  no line \"$line\""$'\n'
    done
    verdict "$name" "$problems" "$output"
done <<'CASES'
every test passes|pass|fixture|3|0|sharded: $both passed, 0 failed, 0 skipped
a crash is named and the rest of its shard runs|crash|fixture|3|1|crashed in Fixture.Crashes (the process ended with 134 during it);sharded: $((both - 1)) passed, 1 failed, 0 skipped
two crashes in one shard are both named|crash twice|fixture|1|1|crashed in Fixture.Crashes (the process ended with 134 during it);crashed in Fixture.CrashesToo (the process ended with 134 during it);sharded: $((both - 2)) passed, 2 failed, 0 skipped
a failing test is named|fail|fixture|3|1|failed: Fixture.Fails;sharded: $((both - 1)) passed, 1 failed, 0 skipped
a failure after the tests fails the run|exit|fixture|2|1|a report after the tests
a program that runs no test fails the run|pass|empty|3|1|tavrine_ui_tests ran no test;sharded: $total passed, 0 failed, 0 skipped
CASES

echo "run-sharded-tests: $((cases - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]
