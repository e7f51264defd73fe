#!/usr/bin/env bash
# Cold start: the time from exec to the first mapped window of Tavrine, without a document, with a
# 300-cue document of 100 timing-notes events per cue, and with the same document carrying two stored
# versions of the events on every third cue (two thirds more event rows), against a Qt "hello world"
# (QApplication and a QMainWindow) built beside it in the release build. The programs run alternately
# under Xvfb, without a window manager, each with the same private home; the first round only warms
# the caches. Prints the medians and the ratios to the hello world.
#
#     scripts/coldstart.sh [RUNS]        (default 12; `make coldstart RUNS=20`)
set -euo pipefail
cd "$(dirname "$0")/.."

runs=${1:-12}
build=build/release
jobs=${JOBS:-$(nproc)}

cmake --preset release >/dev/null
cmake --build "$build" -j "$jobs" --target tavrine coldstart_hello coldstart_mapwait coldstart_document >&2

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home" "$work/runtime"
chmod 700 "$work/runtime"
"$build/coldstart_document" "$work/large.tavrine" --no-versions
"$build/coldstart_document" "$work/versions.tavrine"

cat >"$work/rounds.sh" <<'EOF'
#!/usr/bin/env bash
# One line per round: hello, Tavrine, Tavrine with each document (milliseconds).
set -euo pipefail
build=$1 work=$2 runs=$3
measure() { "$build/coldstart_mapwait" 20000 "$@" 2>"$work/last-run.log" || { cat "$work/last-run.log" >&2; return 1; }; }
for ((round = 0; round <= runs; round++)); do
    hello=$(measure "$build/coldstart_hello")
    bare=$(measure "$build/tavrine")
    document=$(measure "$build/tavrine" "$work/large.tavrine")
    versions=$(measure "$build/tavrine" "$work/versions.tavrine")
    ((round == 0)) || echo "$hello $bare $document $versions"
done
EOF

echo "measuring $runs rounds under Xvfb..." >&2
# -noreset: the server stays up between clients, so no connection meets it restarting.
HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_RUNTIME_DIR="$work/runtime" \
    xvfb-run -a -s "-noreset -screen 0 1920x1200x24" bash "$work/rounds.sh" "$build" "$work" "$runs" \
    >"$work/figures"

python3 - "$work/figures" "$runs" <<'EOF'
import statistics, sys
rows = [list(map(float, line.split())) for line in open(sys.argv[1]) if line.strip()]
if len(rows) != int(sys.argv[2]):
    sys.exit("coldstart: a program did not map its window in every round")
hello, bare, document, versions = (statistics.median(column) for column in zip(*rows))
print(f"exec to first mapped window, median of {len(rows)} alternating runs under Xvfb")
print(f"  Qt hello world                    {hello:7.1f} ms")
print(f"  Tavrine, no document              {bare:7.1f} ms   {bare / hello:.2f}x")
print(f"  Tavrine, 300 cues x 100 events    {document:7.1f} ms   {document / hello:.2f}x")
print(f"  the same with stored versions     {versions:7.1f} ms   {versions / hello:.2f}x")
EOF
