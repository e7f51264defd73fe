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

# The stand-in benchmark program. Its table has a line "name time[;time...]" per benchmark: the k-th run of
# a benchmark reports its k-th time (the last one once they run out), a time is a number with an optional
# unit (ns, us, ms), and "error" is a benchmark that fails as SkipWithError does (exit 0, a time, and the
# error); a time ending in "!" is reported by a process that then crashes. Like Google Benchmark, it reads the filter as an extended regular expression, refuses an escaped
# character that is not special there with a message and no report, and runs every benchmark the filter
# finds.
cat >"$work/stand-in" <<'PROGRAM'
#!/usr/bin/env python3
import json, os, re, sys
here = os.path.dirname(os.path.abspath(sys.argv[0]))
table = dict(line.split(" ", 1) for line in open(os.path.join(here, "times")).read().splitlines() if line)
if sys.argv[1] == "--benchmark_list_tests":
    print("\n".join(table))
    sys.exit(0)
pattern = sys.argv[1].split("=", 1)[1]
if re.search(r"\\[^.^$*+?()\[\]{}|\\]", pattern):
    sys.exit(print("Could not compile benchmark re: Invalid escape", file=sys.stderr))
runs = []
for name in (n for n in table if re.search(pattern, n)):
    count = os.path.join(here, "count-" + re.sub(r"\W", "_", name))
    k = int(open(count).read()) if os.path.exists(count) else 0
    open(count, "w").write(str(k + 1))
    times = table[name].split(";")
    time = times[min(k, len(times) - 1)]
    value, unit, crash = re.fullmatch(r"([0-9.]+|error)(ns|us|ms)?(!?)", time).groups()
    run = {"name": name, "run_type": "iteration", "real_time": 1 if value == "error" else float(value),
           "time_unit": unit or "ns"}
    if value == "error":
        run.update(error_occurred=True, error_message="refused")
    runs.append(run)
print(json.dumps({"benchmarks": runs}), flush=True)
if any(table[name].endswith("!") for name in (run["name"] for run in runs)):
    os.abort()
PROGRAM
chmod +x "$work/stand-in"

stand_in_build() {
    local build=$1 table=$2
    mkdir -p "$build"
    tr ',' '\n' <<<"$table" >"$build/times"
    ln -s "$work/stand-in" "$build/tavrine_bench"
}

# shellcheck source=case-verdict.sh
source "$(dirname "${BASH_SOURCE[0]}")/case-verdict.sh"
cases=0 failures=0
# name | new build's table | old build's table | exit status | lines the output holds (; between them)
while IFS='|' read -r name new old want_status want; do
    case_dir="$work/${name// /_}"
    stand_in_build "$case_dir/new" "$new"
    stand_in_build "$case_dir/old" "$old"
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
    verdict "$name" "$problems" "$output"
done <<'CASES'
equal times pass|BM_A 2.0,BM_B/1/iterations:10 5|BM_A 2.0,BM_B/1/iterations:10 5|0|BM_A 1.00 against @/old;2 of 2 at or under 1.1 against @/old
a slower benchmark is named and fails the run|BM_A 2.3,BM_B<x>/3 5|BM_A 2.0,BM_B<x>/3 5|1|BM_A 1.15 against @/old;OVER;1 of 2 at or under 1.1 against @/old: over: BM_A
the limit itself passes|BM_A 1.1|BM_A 1.0|0|1 of 1 at or under 1.1 against @/old
a name with a dot and a dash reaches its program whole|BM_C/a-b/0.5 3,BM_C/a-b/015 1|BM_C/a-b/0.5 3,BM_C/a-b/015 9|0|BM_C/a-b/0.5 1.00 against @/old;BM_C/a-b/015 0.11 against @/old
the figure is the median of the rounds|BM_A 1.0;1.0;5.0|BM_A 1.0|0|BM_A 1.00 against @/old
times in other units are compared as times|BM_A 1100us|BM_A 1ms|0|BM_A 1.10 against @/old
only benchmarks both builds have are compared|BM_A 1.0,BM_New 9|BM_A 1.0,BM_Gone 9|0|1 of 1 at or under 1.1 against @/old;BM_New skipped: not in every build;BM_Gone skipped: not in every build
a benchmark that fails in a build has no pair and fails the run|BM_A 1.0,BM_B 1.0|BM_A 1.0,BM_B error|1|BM_B against @/old: no pair of runs;BM_B in @/old failed: exit 0: refused;1 of 2 at or under 1.1 against @/old: over: BM_B
a process that crashes after its report fails the run|BM_A 1.0|BM_A 1.0!|1|BM_A in @/old failed: killed by signal 6: failed;0 of 1 at or under 1.1 against @/old: over: BM_A
CASES

echo "bench-compare: $((cases - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]
