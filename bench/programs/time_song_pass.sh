#!/usr/bin/env bash
# Times the whole machine: songplay plays one pass of the intro's song (194.3 s of virtual time)
# on the emulated PC, as fast as it can, writing the WAV (chip rate) and the VGM log. Reports the
# median, fastest and slowest of several runs (user + system CPU time, so that other work on
# the machine does not count) and the multiple of real time. Each run writes new files: the
# previous run's are removed first, so that freeing their pages is not counted.
#
# usage: bench/programs/time_song_pass.sh BUILD [RUNS]
#   BUILD  a release build folder, e.g. build/release
#   RUNS   number of runs (default 7)
set -euo pipefail

if [ $# -lt 1 ] || [ $# -gt 2 ]; then
    echo "usage: $0 BUILD [RUNS]" >&2
    exit 2
fi
build="$1"
runs="${2:-7}"
songplay="$build/tools/songplay/songplay"
song="$build/intro/song/intro_song.bin"
for f in "$songplay" "$song"; do
    [ -e "$f" ] || { echo "$0: $f is missing: build the release preset first" >&2; exit 1; }
done
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# One pass: 3,538 ticks of 65,536 / 1,193,182 s.
pass_seconds=$(awk 'BEGIN { printf "%.4f", 3538 * 65536 / 1193182 }')

TIMEFORMAT='%U %S'
for _ in $(seq "$runs"); do
    rm -f "$work/pass.wav" "$work/pass.vgm"
    { time "$songplay" "$song" --seconds "$pass_seconds" --display none --fast \
        --wav "$work/pass.wav" --vgm "$work/pass.vgm" >/dev/null 2>"$work/err"; } 2>"$work/time"
    awk '{ printf "%.4f\n", $1 + $2 }' "$work/time"
done | sort -n | awk -v s="$pass_seconds" '
    { t[NR] = $1 }
    END {
        median = t[int((NR + 1) / 2)]
        printf "one pass (%.1f s of music) with --wav and --vgm, %d runs: median %.3f s CPU (%.3f-%.3f), %.0f x real time\n",
               s, NR, median, t[1], t[NR], s / median
    }'
