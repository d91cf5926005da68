#!/usr/bin/env bash
# Times the whole machine: songplay plays one pass of the intro's song (194.3 s of virtual time)
# on the emulated PC, as fast as it can, writing the WAV (chip rate) and the VGM log. Reports the
# median, fastest and slowest of several runs (user + system CPU time, so that other work on
# the machine does not count) and the multiple of real time; then the same for the pass
# without the WAV and for the chip alone on the pass's log, which split the figure between the
# machine and the synthesis. Each run writes new files: the previous run's are removed first,
# so that freeing their pages is not counted.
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

oplrender="$build/tools/oplrender/oplrender"

# One run of a command: its user + system CPU seconds.
cpu_seconds() {
    local TIMEFORMAT='%U %S'
    { time "$@" >/dev/null 2>"$work/err"; } 2>"$work/time"
    awk '{ printf "%.4f\n", $1 + $2 }' "$work/time"
}

# Median, fastest and slowest of the figures on standard input, as one line.
summary() {
    sort -n | awk -v s="$pass_seconds" -v what="$1" '
        { t[NR] = $1 }
        END {
            median = t[int((NR + 1) / 2)]
            printf "%s, %d runs: median %.3f s CPU (%.3f-%.3f), %.0f x real time\n",
                   what, NR, median, t[1], t[NR], s / median
        }'
}

# Each round times the whole pass, then the same pass without the WAV (the machine, the player
# and the VGM log: no sample is made), then the chip alone rendering that pass's VGM log: the
# whole pass can be no faster than its synthesis. The three are interleaved so that a busy
# spell of a shared machine weighs on all of them alike.
: >"$work/pass.txt"
: >"$work/machine.txt"
: >"$work/synthesis.txt"
for _ in $(seq "$runs"); do
    rm -f "$work/pass.wav" "$work/pass.vgm" "$work/machine.vgm" "$work/synthesis.s16"
    cpu_seconds "$songplay" "$song" --seconds "$pass_seconds" --display none --fast \
        --wav "$work/pass.wav" --vgm "$work/pass.vgm" >>"$work/pass.txt"
    cpu_seconds "$songplay" "$song" --seconds "$pass_seconds" --display none --fast \
        --vgm "$work/machine.vgm" >>"$work/machine.txt"
    if [ -x "$oplrender" ]; then
        cpu_seconds "$oplrender" "$work/pass.vgm" "$work/synthesis.s16" >>"$work/synthesis.txt"
    fi
done
summary "$(printf 'one pass (%.1f s of music) with --wav and --vgm' "$pass_seconds")" <"$work/pass.txt"
summary "  of which the machine and the player (the pass with --vgm alone)" <"$work/machine.txt"
if [ -s "$work/synthesis.txt" ]; then
    summary "  the chip alone on the pass's VGM log (oplrender)" <"$work/synthesis.txt"
fi
