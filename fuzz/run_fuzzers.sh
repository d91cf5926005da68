#!/usr/bin/env bash
# Runs every fuzz harness of a `fuzz` build for a while, each on a copy of its seeds, and
# fails on any finding: the input that found it is kept and shown.
#
#   fuzz/run_fuzzers.sh [SECONDS_EACH [PARALLEL]]     (defaults: 60 seconds, 2 at a time)
#
# Build first: cmake --preset fuzz && cmake --build --preset fuzz
set -euo pipefail
seconds="${1:-60}"
parallel="${2:-2}"
cd "$(dirname "$0")/.."
bin=build/fuzz/fuzz
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
targets=(player_commands song_source picture_source chip_vector vgm_reader)

fuzz_one() {
    local target=$1
    mkdir -p "$work/$target/corpus" "$work/$target/findings"
    "$bin/fuzz_$target" -max_total_time="$seconds" -timeout=60 -rss_limit_mb=4096 \
        -print_final_stats=1 -artifact_prefix="$work/$target/findings/" \
        "$work/$target/corpus" "fuzz/corpus/$target" >"$work/$target/log" 2>&1
}

for target in "${targets[@]}"; do
    if [ ! -x "$bin/fuzz_$target" ]; then
        echo "run_fuzzers: $bin/fuzz_$target is missing: build the fuzz preset first" >&2
        exit 2
    fi
done
pids=()
for target in "${targets[@]}"; do
    while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do
        wait -n || true
    done
    fuzz_one "$target" &
    pids+=($!)
done
failed=0
for i in "${!targets[@]}"; do
    target=${targets[$i]}
    if wait "${pids[$i]}"; then status=0; else status=$?; fi
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/$target/log")
    echo "fuzz_$target: ${runs:-?} runs in ${seconds} s, exit status $status"
    if [ "$status" -ne 0 ]; then
        failed=1
        grep -a -E 'fuzz target|ERROR|SUMMARY|runtime error' "$work/$target/log" | head -20 >&2
        for finding in "$work/$target/findings"/*; do
            [ -e "$finding" ] || continue
            mkdir -p build/fuzz/findings
            cp "$finding" build/fuzz/findings/
            echo "  finding kept as build/fuzz/findings/$(basename "$finding"):" >&2
            od -A x -t x1z "$finding" | head -8 >&2
        done
    fi
done
if [ "$failed" -ne 0 ]; then
    echo "run_fuzzers: a harness found a fault; add its input to tests/fuzz/findings/<target>/" >&2
    exit 1
fi
