#!/usr/bin/env bash
# Makes the seed corpora in fuzz/corpus/ from the shipped song and picture, the docs'
# examples and the chip's reference vectors, with the tools of a build:
#
#   fuzz/make_seeds.sh build/release
#
# The seeds are committed; run this again when the formats or the shipped files change.
set -euo pipefail
if [ $# -ne 1 ]; then
    echo "usage: $0 BUILD_DIR" >&2
    exit 2
fi
build="$(cd "$1" && pwd)"
cd "$(dirname "$0")/.."
songc="$build/tools/songc/songc"
picc="$build/tools/picc/picc"
songplay="$build/tools/songplay/songplay"
corpus=fuzz/corpus
rm -rf "$corpus"
mkdir -p "$corpus"/{player_commands,song_source,picture_source,chip_vector,vgm_reader}
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# The docs' song example: the fenced block after "## A complete example".
awk '/^## A complete example/ { on = 1; next }
     on && /^```/ { if (inside) exit; inside = 1; next }
     inside { print }' docs/song-format.md > "$work/example.song"
"$songc" "$work/example.song" -o "$work/example.bin"
"$songc" intro/song/theme.song -o "$work/theme.bin"

# --- player_commands: [offset lo, offset hi, steps | card << 6] [op a b c]... song ---------
# op 00h-3Fh command op & 7 (0 start, 1 poll, 2 stop, 3 fade, 4 detect, 5 raster, 6 callback);
# 80h-FFh (op & 3Fh) + 1 ticks, bit 40h a poll after each.
script() { # NAME OFFSET_HEX CARD SONG STEP...
    local name=$1 offset=$2 card=$3 song=$4
    shift 4
    {
        printf "\\x${offset:2:2}\\x${offset:0:2}"
        printf "\\x$(printf %02x $(($# | (card << 6))))"
        for step in "$@"; do
            printf "\\x${step:0:2}\\x${step:2:2}\\x${step:4:2}\\x${step:6:2}"
        done
        cat "$song"
    } > "$corpus/player_commands/$name"
}
# Interrupt mode: detect, start, a while, the fade, a while more, stop.
script theme_interrupt 0000 0 "$work/theme.bin" \
    04000000 00000000 bf000000 bf000000 bf000000 03000000 bf000000 02000000
# Polling mode, with the raster meter asked for (it shows nothing when polling).
script theme_polling 0000 0 "$work/theme.bin" \
    00ff0000 05000000 ff000000 ff000000 01000000 02000000
# Chaining, the meter on, a callback that tries to start a song from inside the tick.
script theme_chain_meddling 0000 0 "$work/theme.bin" \
    06010100 05000000 0000ff00 bf000000 bf000000 06000000 02000000
# The docs' example at the top of the segment, so that it wraps at 64 KiB; no card.
script example_wrapped f000 2 "$work/example.bin" \
    04000000 00000000 bf000000 00000000 9f000000 02000000 47000007 470000ff
# The card at 218h, found by the probe; a start while playing, a stop without a song.
script example_second_port 0100 1 "$work/example.bin" \
    04000000 00000000 8f000000 00000000 8f000000 02000000 02000000

# --- song_source: the shipped song, the docs' example, its module, a dump of it ------------
cp intro/song/theme.song "$corpus/song_source/theme.song"
cp "$work/example.song" "$corpus/song_source/example.song"
cp "$work/example.bin" "$corpus/song_source/example.bin"
"$songc" --dump "$work/example.bin" -o "$corpus/song_source/example_dump.song"

# --- picture_source: the shipped picture, its 4000 bytes, a blank picture's source ---------
cp intro/picture/board.pic "$corpus/picture_source/board.pic"
"$picc" intro/picture/board.pic -o "$corpus/picture_source/board.bin"
head -c 4000 /dev/zero > "$work/blank.bin"
"$picc" --dump "$work/blank.bin" -o "$corpus/picture_source/blank.pic"

# --- chip_vector: a few of the chip's reference vectors --------------------------------------
for v in attack_rates feedback_0_to_7 key_scale_level_octaves music_like_a; do
    cp "tests/ym3812/data/vectors/$v.txt" "$corpus/chip_vector/$v.txt"
done
# --- vgm_reader: the shipped song's first 12 s as a VGM log, the docs' example gzipped ----
"$songplay" "$work/theme.bin" --seconds 12 --fast --display none \
    --vgm "$corpus/vgm_reader/theme_12s.vgm"
"$songplay" "$work/example.bin" --seconds 30 --fast --display none --vgm "$work/example.vgm"
gzip -9 -n -c "$work/example.vgm" > "$corpus/vgm_reader/example_30s.vgz"

echo "seeds in $corpus:"
du -sh "$corpus"/*
