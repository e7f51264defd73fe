#!/usr/bin/env bash
# Runs every benchmark of the given programs once, for as short a time as each allows, so a benchmark
# that no longer builds, fails or writes anything but its JSON report to the standard output is caught.
# The straightforward tempo-search baseline, kept to check the kernel against, is left out: it runs for
# minutes by design.
#
#     scripts/bench-smoke.sh BENCH_PROGRAM...
set -euo pipefail

log=$(mktemp)
trap 'rm -f "$log"' EXIT
for program in "$@"; do
    if ! "$program" --benchmark_min_time=0.001 --benchmark_filter=-BM_TempoSearchBaseline \
        --benchmark_format=json 2>"$log" | python3 -c '
import json, sys
name = sys.argv[1]
runs = json.load(sys.stdin)["benchmarks"]
failed = [run["name"] for run in runs if run.get("error_occurred")]
if not runs or failed:
    sys.exit(f"{name}: " + (", ".join(failed) + " failed" if failed else "no benchmark ran"))
print(f"{name}: {len(runs)} runs, JSON report ok")
' "$(basename "$program")"; then
        tail -n 20 "$log" >&2
        exit 1
    fi
done
