#!/usr/bin/env bash
# The alternating benchmark comparison (scripts/bench-compare.py) on stand-in builds: each build's
# tavrine_bench is a small program that lists the benchmarks of its table and reports what the table gives
# for them, as Google Benchmark does. Each case says how the comparison must end and which lines it must
# print.
#
#     bench-compare_test.sh SCRIPT
set -uo pipefail

script=$(realpath "${1:?the comparison script}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The interpreter itself, found once: the "python3" a PATH finds may be a version manager's shim (pyenv's)
# that takes a second to start, several on a busy machine. The comparison needs nothing of the site's
# packages, whose start-up (a site may add its own at every start) is skipped (-S).
python=$(python3 -c 'import sys; print(sys.executable)')
if [ ! -x "$python" ]; then
    echo "no Python 3 to run the comparison with"
    exit 1
fi

# The stand-in benchmark program. Its table has a line "name time[;time...]" per benchmark: the k-th run of
# a benchmark reports its k-th time (the last one once they run out), a time is a number with an optional
# unit (ns, us, ms), and "error" is a benchmark that fails as SkipWithError does (exit 0, a time, and the
# error); a time ending in "!" is reported by a process that then crashes. Like Google Benchmark, it reads
# the filter as a POSIX extended regular expression, refuses an escaped character that is not special
# there with a message and no report, and runs every benchmark the filter finds. The comparison starts it
# for every run, so it is a shell script that starts no other program: on a busy machine every start of a
# program costs, a Python's most of all.
{
    echo "#!$BASH"
    cat <<'PROGRAM'
set -u
here=${0%/*}
names=()
declare -A table
while read -r name times; do
    [ -n "$name" ] && names+=("$name") && table[$name]=$times
done <"$here/times"
if [ "$1" = --benchmark_list_tests ]; then
    printf '%s\n' "${names[@]}"
    exit 0
fi
pattern=${1#*=}
invalid_escape='\\[^].^$*+?(){}|[\]'
if [[ $pattern =~ $invalid_escape ]]; then
    echo "Could not compile benchmark re: Invalid escape" >&2
    exit 1
fi
runs=() crash=""
for name in "${names[@]}"; do
    [[ $name =~ $pattern ]] || continue
    count="$here/count-${name//[^A-Za-z0-9_]/_}" k=0
    [ -e "$count" ] && read -r k <"$count"
    echo $((k + 1)) >"$count"
    IFS=';' read -ra times <<<"${table[$name]}"
    time=${times[k < ${#times[@]} ? k : ${#times[@]} - 1]}
    [[ $time =~ ^([0-9.]+|error)(ns|us|ms)?(!?)$ ]] || exit 3
    value=${BASH_REMATCH[1]} unit=${BASH_REMATCH[2]:-ns}
    run="{\"name\": \"$name\", \"run_type\": \"iteration\", \"time_unit\": \"$unit\", "
    if [ "$value" = error ]; then
        run+='"real_time": 1, "error_occurred": true, "error_message": "refused"}'
    else
        run+="\"real_time\": $value}"
    fi
    runs+=("$run")
    [[ ${table[$name]} == *! ]] && crash=yes
done
IFS=,
joined="${runs[*]}"
echo "{\"benchmarks\": [$joined]}"
[ -z "$crash" ] || kill -s ABRT $$
PROGRAM
} >"$work/stand-in"
chmod +x "$work/stand-in"

# The builds "new" and "old" of a case, in the folder `case`, with their tables.
stand_in_builds() {
    local case=$1 new=$2 old=$3
    mkdir -p "$case/new" "$case/old"
    printf '%s\n' "${new//,/$'\n'}" >"$case/new/times"
    printf '%s\n' "${old//,/$'\n'}" >"$case/old/times"
    ln -s "$work/stand-in" "$case/new/tavrine_bench"
    ln -s "$work/stand-in" "$case/old/tavrine_bench"
}

# shellcheck source=case-verdict.sh
source "$(dirname "${BASH_SOURCE[0]}")/case-verdict.sh"
cases=0 failures=0
# Every start of a program costs on a busy machine: a case runs only the rounds it needs, and its output is
# checked without starting any.
# name | rounds | new build's table | old build's table | exit status | lines the output holds (; between them)
while IFS='|' read -r name rounds new old want_status want; do
    case_dir="$work/${name// /_}"
    stand_in_builds "$case_dir" "$new" "$old"
    # Columns are padded to the longest name; the lines below are matched with single spaces.
    output=$(cd "$case_dir" && "$python" -S "$script" --rounds "$rounds" new old 2>&1)
    status=$?
    while [[ $output == *"  "* ]]; do
        output=${output//  / }
    done
    problems=""
    [ "$status" -eq "$want_status" ] || problems+="  ended with $status, expected $want_status"$'\n'
    IFS=';' read -ra lines <<<"${want//@/$case_dir}"
    for line in "${lines[@]}"; do
        [[ $output == *"$line"* ]] || problems+="  no line holding \"$line\""$'\n'
    done
    verdict "$name" "$problems" "$output"
done <<'CASES'
equal times pass|1|BM_A 2.0,BM_B/1/iterations:10 5|BM_A 2.0,BM_B/1/iterations:10 5|0|BM_A 1.00 against @/old;2 of 2 at or under 1.1 against @/old
a slower benchmark is named and fails the run|1|BM_A 2.3,BM_B<x>/3 5|BM_A 2.0,BM_B<x>/3 5|1|BM_A 1.15 against @/old;OVER;1 of 2 at or under 1.1 against @/old: over: BM_A
the limit itself passes|1|BM_A 1.1|BM_A 1.0|0|1 of 1 at or under 1.1 against @/old
a name with a dot and a dash reaches its program whole|1|BM_C/a-b/0.5 3,BM_C/a-b/015 1|BM_C/a-b/0.5 3,BM_C/a-b/015 9|0|BM_C/a-b/0.5 1.00 against @/old;BM_C/a-b/015 0.11 against @/old
the figure is the median of the rounds|3|BM_A 1.0;1.0;5.0|BM_A 1.0|0|BM_A 1.00 against @/old
times in other units are compared as times|1|BM_A 1100us|BM_A 1ms|0|BM_A 1.10 against @/old
only benchmarks both builds have are compared|1|BM_A 1.0,BM_New 9|BM_A 1.0,BM_Gone 9|0|1 of 1 at or under 1.1 against @/old;BM_New skipped: not in every build;BM_Gone skipped: not in every build
a benchmark that fails in a build has no pair and fails the run|1|BM_A 1.0,BM_B 1.0|BM_A 1.0,BM_B error|1|BM_B against @/old: no pair of runs;BM_B in @/old failed: exit 0: refused;1 of 2 at or under 1.1 against @/old: over: BM_B
a process that crashes after its report fails the run|1|BM_A 1.0|BM_A 1.0!|1|BM_A in @/old failed: killed by signal 6: failed;0 of 1 at or under 1.1 against @/old: over: BM_A
CASES

echo "bench-compare: $((cases - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]
