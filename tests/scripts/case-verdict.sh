# Sourced by the script tests that run a table of cases: the verdict of one case, counted in the caller's
# `cases` and `failures`, and printed as "ok: NAME", or as FAILED with the problems found and the output
# they were found in.
verdict() {
    local name=$1 problems=$2 output=$3
    cases=$((cases + 1))
    if [ -n "$problems" ]; then
        failures=$((failures + 1))
        printf 'FAILED: %s\n%s  its output:\n%s\n' "$name" "$problems" "$output"
    else
        echo "ok: $name"
    fi
}
