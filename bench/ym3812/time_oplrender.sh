#!/usr/bin/env bash
# Times oplrender, whole process, on the 200-s music-like stream: median, fastest and slowest of
# several runs, and the multiple of real time.
#
# usage: bench/ym3812/time_oplrender.sh OPLRENDER [RUNS]
#   OPLRENDER  the tool of a release build, e.g. build/release/tools/oplrender/oplrender
#   RUNS       number of runs (default 5)
set -euo pipefail

if [ $# -lt 1 ] || [ $# -gt 2 ]; then
    echo "usage: $0 OPLRENDER [RUNS]" >&2
    exit 2
fi
tool="$1"
runs="${2:-5}"
here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

"$here/../make_long_vector.sh" "$work/long.txt"
samples=$(awk '$1 == "s" { t += $2 } END { print t }' "$work/long.txt")

for _ in $(seq "$runs"); do
    start=$(date +%s.%N)
    "$tool" "$work/long.txt" "$work/long.s16"
    end=$(date +%s.%N)
    echo "$start $end" | awk '{ printf "%.4f\n", $2 - $1 }'
done | sort -n | awk -v n="$samples" '
    { t[NR] = $1 }
    END {
        median = t[int((NR + 1) / 2)]
        seconds = n * 72 / 3579545
        printf "%d samples (%.1f s of sound), %d runs: median %.3f s (%.3f-%.3f), %.0f x real time\n",
               n, seconds, NR, median, t[1], t[NR], seconds / median
    }'
