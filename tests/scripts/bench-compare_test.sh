#!/usr/bin/env bash
# The alternating benchmark comparison (scripts/bench-compare.py) on stand-in builds: each build's
# tavrine_bench is a small script that lists the benchmarks of its table and reports the time the table
# gives, or an error. Each case says how the comparison must end and which lines it must print.
#
#     bench-compare_test.sh SCRIPT
set -uo pipefail

script=$(realpath "${1:?the comparison script}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A build whose tavrine_bench reports, per benchmark, the time of its table ("name time" lines, the time
# "error" for a benchmark that fails). The benchmark's name comes back from the filter the comparison
# passes, ^escaped$.
stand_in_build() {
    local build=$1 table=$2
    mkdir -p "$build"
    printf '%s\n' "$table" >"$build/times"
    cat >"$build/tavrine_bench" <<'PROGRAM'
#!/bin/sh
times="$(dirname "$0")/times"
case "$1" in
--benchmark_list_tests) cut -d' ' -f1 "$times" ;;
--benchmark_filter=*)
    name=$(printf '%s' "${1#--benchmark_filter=}" | sed 's/^\^//; s/\$$//; s/\\//g')
    time=$(awk -v n="$name" '$1 == n { print $2 }' "$times")
    if [ "$time" = error ]; then
        printf '{"benchmarks": [{"name": "%s", "run_type": "iteration", "error_occurred": true, "error_message": "refused"}]}\n' "$name"
        exit 1
    fi
    printf '{"benchmarks": [{"name": "%s", "run_type": "iteration", "real_time": %s}]}\n' "$name" "$time"
    ;;
esac
PROGRAM
    chmod +x "$build/tavrine_bench"
}

cases=0 failures=0
# name | new build's table | old build's table | exit status | lines the output holds (; between them)
while IFS='|' read -r name new old want_status want; do
    case_dir="$work/${name// /_}"
    stand_in_build "$case_dir/new" "$(tr ',' '\n' <<<"$new")"
    stand_in_build "$case_dir/old" "$(tr ',' '\n' <<<"$old")"
    cases=$((cases + 1))
    # Columns are padded to the longest name; the lines below are matched with single spaces.
    output=$(cd "$case_dir" && python3 "$script" --rounds 3 new old 2>&1)
    status=$?
    output=$(tr -s ' ' <<<"$output")
    problems=""
    [ "$status" -eq "$want_status" ] || problems+="  ended with $status, expected $want_status"$'\n'
    IFS=';' read -ra lines <<<"${want//@/$case_dir}"
    for line in "${lines[@]}"; do
        grep -qF -- "$line" <<<"$output" || problems+="  no line holding \"$line\""$'\n'
    done
    if [ -n "$problems" ]; then
        failures=$((failures + 1))
        printf 'FAILED: %s\n%s  its output:\n%s\n' "$name" "$problems" "$output"
    else
        echo "ok: $name"
    fi
done <<'CASES'
equal times pass|BM_A 2.0,BM_B/1/iterations:10 5|BM_A 2.0,BM_B/1/iterations:10 5|0|BM_A 1.00 against @/old;2 of 2 at or under 1.1 against @/old
a slower benchmark is named and fails the run|BM_A 2.3,BM_B<x>/3 5|BM_A 2.0,BM_B<x>/3 5|1|BM_A 1.15 against @/old;OVER;1 of 2 at or under 1.1 against @/old: over: BM_A
the limit itself passes|BM_A 1.1|BM_A 1.0|0|1 of 1 at or under 1.1 against @/old
only benchmarks both builds have are compared|BM_A 1.0,BM_New 9|BM_A 1.0,BM_Gone 9|0|1 of 1 at or under 1.1 against @/old
a benchmark that fails in a build has no pair and fails the run|BM_A 1.0,BM_B 1.0|BM_A 1.0,BM_B error|1|BM_B against @/old: no pair of runs;BM_B in @/old failed: exit 1: refused;1 of 2 at or under 1.1 against @/old: over: BM_B
CASES

echo "bench-compare: $((cases - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]
