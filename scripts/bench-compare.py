#!/usr/bin/env python3
"""Times every benchmark that all the given builds share, in one alternating run, and prints per benchmark
how the first build's time compares with each other build's.

    scripts/bench-compare.py [options] NEW_BUILD OLD_BUILD [OLD_BUILD ...]

A build is a folder holding tavrine_bench and tavrine_ui_bench (build/release). Each benchmark runs in a
process of its own, the builds one after the other in an order rotated from round to round, and every
round goes through every benchmark, so that a slow stretch of the machine falls on all builds of a
benchmark alike. The figure of a benchmark is the median over the rounds of each round's NEW/OLD time;
the page faults of the processes are printed beside it, as they tell a run that touched fresh memory from
one that did not. The exit status is 1 when a benchmark is over the limit against any OLD build, or has no
pair of runs; a program or benchmark that not every build has is named on the standard error and skipped.

--fixed-heap runs every process of every build with glibc's heap thresholds fixed, through the
environment only: which of two heap layouts a process lands in follows the order of its small allocations,
so it moves with any change of code and with Qt's hash seed, and a first paint of the long-text documents
took one and a half times as long in one as in the other. Fixed, a process no longer flips between those
layouts by chance. An explicit malloc_trim still gives memory back under it, so a cost of giving memory
back still shows.
"""

import argparse
import itertools
import json
import os
import re
import resource
import statistics
import subprocess
import sys

PROGRAMS = ("tavrine_bench", "tavrine_ui_bench")
# The mmap threshold at the ceiling glibc raises it to by itself, and a trim threshold no free reaches.
FIXED_HEAP = "glibc.malloc.mmap_threshold=33554432:glibc.malloc.trim_threshold=17179869184"
# Google Benchmark reads its filter as an extended regular expression, which refuses an escaped character
# that is not special there (re.escape writes "\-", for one).
SPECIAL = re.compile(r"([.^$*+?()\[\]{}|\\])")
# The time units a report can give, in nanoseconds: a benchmark's unit may change between builds.
UNITS = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}


def arguments():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("builds", nargs="+", metavar="BUILD", help="NEW_BUILD OLD_BUILD [OLD_BUILD ...]")
    parser.add_argument("--rounds", type=int, default=4, help="rounds over every benchmark (4)")
    parser.add_argument("--filter", default="",
                        help="only the benchmarks whose name this regular expression finds")
    parser.add_argument("--limit", type=float, default=1.1, help="the largest NEW/OLD accepted (1.1)")
    parser.add_argument("--cores", default="",
                        help="the cores every process is pinned to, as taskset -c takes them (e.g. 6,7)")
    parser.add_argument("--timeout", type=float, default=1800,
                        help="seconds a benchmark's process may take before it counts as failed (1800)")
    parser.add_argument("--fixed-heap", action="store_true",
                        help="fix glibc's heap thresholds, as said above")
    parser.add_argument("--json", metavar="FILE", help="append every run to FILE, a JSON object a line")
    args = parser.parse_args()
    if len(args.builds) < 2:
        parser.error("a NEW_BUILD and at least one OLD_BUILD are needed")
    if args.rounds < 1:
        parser.error("--rounds must be at least 1")
    # Each process runs in its own build folder.
    args.builds = [os.path.abspath(build) for build in args.builds]
    return args


def listed(build, program):
    path = os.path.join(build, program)
    if not os.access(path, os.X_OK):
        return []
    out = subprocess.run([path, "--benchmark_list_tests"], capture_output=True, text=True)
    if out.returncode != 0:
        sys.exit(f"{path} did not list its benchmarks (exit {out.returncode})")
    return [line.strip() for line in out.stdout.splitlines() if line.strip()]


def shared_benchmarks(builds, name_filter):
    found = []
    for program in PROGRAMS:
        names = [{n for n in listed(build, program) if re.search(name_filter, n)} for build in builds]
        if not all(names):
            if any(names):
                lacking = [b for b, n in zip(builds, names) if not n]
                print(f"{program} skipped: no benchmark of it in {' '.join(lacking)}", file=sys.stderr)
            continue
        shared = set.intersection(*names)
        for name in sorted(set.union(*names) - shared):
            print(f"{name} skipped: not in every build", file=sys.stderr)
        found += [(program, name) for name in sorted(shared)]
    return found


def run_once(build, program, name, args, env):
    """The benchmark's real time in nanoseconds and the page faults of its process, or None and why not."""
    exact = "^" + SPECIAL.sub(r"\\\1", name) + "$"
    command = [os.path.join(build, program), f"--benchmark_filter={exact}", "--benchmark_format=json"]
    if args.cores:
        command = ["taskset", "-c", args.cores] + command
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    try:
        out = subprocess.run(command, capture_output=True, text=True, env=env, cwd=build,
                             timeout=args.timeout)
    except subprocess.TimeoutExpired:
        return None, 0, f"still running after {args.timeout:g} s"
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    faults = (after.ru_minflt - before.ru_minflt) + (after.ru_majflt - before.ru_majflt)
    said = (out.stderr.strip().splitlines() or [""])[-1]
    try:
        reported = json.loads(out.stdout)["benchmarks"]
        runs = [r for r in reported if r.get("run_type", "iteration") == "iteration"]
        if len(runs) != 1:
            raise ValueError(f"{len(runs)} runs reported")
        if out.returncode != 0 or runs[0].get("error_occurred"):
            raise ValueError(runs[0].get("error_message", "failed"))
        return runs[0]["real_time"] * UNITS[runs[0].get("time_unit", "ns")], faults, ""
    except (ValueError, KeyError, IndexError) as error:
        ended = f"exit {out.returncode}" if out.returncode >= 0 else f"killed by signal {-out.returncode}"
        return None, faults, f"{ended}: {error}" + (f" ({said})" if said else "")


def measure(args, benchmarks):
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    if args.fixed_heap:
        env["GLIBC_TUNABLES"] = FIXED_HEAP
    orders = list(itertools.permutations(range(len(args.builds))))
    times = {}  # (program, benchmark, build index) -> {round: (time, faults)}
    log = open(args.json, "a") if args.json else None
    for rnd in range(args.rounds):
        for k, (program, name) in enumerate(benchmarks):
            for b in orders[(rnd + k) % len(orders)]:
                time, faults, error = run_once(args.builds[b], program, name, args, env)
                if time is not None:
                    times.setdefault((program, name, b), {})[rnd] = (time, faults)
                else:
                    print(f"{name} in {args.builds[b]} failed: {error}", file=sys.stderr)
                if log:
                    log.write(json.dumps({"round": rnd, "build": args.builds[b], "name": name, "real": time,
                                          "faults": faults, "error": error}) + "\n")
                    log.flush()
    if log:
        log.close()
    return times


def report(args, benchmarks, times):
    over = {b: [] for b in range(1, len(args.builds))}
    width = max(len(name) for _, name in benchmarks)
    for program, name in benchmarks:
        new = times.get((program, name, 0), {})
        for b in over:
            old = times.get((program, name, b), {})
            pairs = [new[r][0] / old[r][0] for r in new if r in old and old[r][0] > 0]
            if not pairs:
                over[b].append(name)
                print(f"{name:{width}}  against {args.builds[b]}: no pair of runs")
                continue
            ratio = statistics.median(pairs)
            faults = [statistics.median(v[1] for v in runs.values()) for runs in (new, old)]
            mark = "  OVER" if ratio > args.limit else ""
            if mark:
                over[b].append(name)
            print(f"{name:{width}}  {ratio:5.2f} against {args.builds[b]}"
                  f"  (page faults {faults[0]:.0f} / {faults[1]:.0f}){mark}")
    for b, names in over.items():
        print(f"{len(benchmarks) - len(names)} of {len(benchmarks)} at or under {args.limit} against "
              f"{args.builds[b]}" + (": over: " + " ".join(names) if names else ""))
    return all(not names for names in over.values())


def main():
    args = arguments()
    benchmarks = shared_benchmarks(args.builds, args.filter)
    if not benchmarks:
        sys.exit("no benchmark is in every build")
    return 0 if report(args, benchmarks, measure(args, benchmarks)) else 1


if __name__ == "__main__":
    sys.exit(main())
