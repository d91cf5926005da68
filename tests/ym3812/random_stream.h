// Random register streams for comparing the engine with the reference model: every register
// group, key toggles, connection and feedback changes while sounding, the waveform-select bit,
// depth bits and note select, with writes in dense clusters and long gaps between them.
#pragma once

#include "ym3812/chip.h"

#include <cstdint>
#include <random>
#include <vector>

namespace ym3812::test {

struct RandomStream {
    std::vector<RegisterWrite> writes;
    std::uint64_t length = 0;
};

// Dense streams write every few samples; sparse ones leave long gaps, so that envelopes run out
// and channels fall silent, and then change feedback, connection and waveforms while silent.
inline RandomStream make_random_stream(std::uint32_t seed, std::uint64_t length,
                                       bool sparse = false) {
    std::mt19937 rng(seed);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    RandomStream s;
    s.length = length;
    std::uint64_t t = 0;
    auto put = [&](int reg, int value) {
        s.writes.push_back(RegisterWrite{t, std::uint8_t(reg), std::uint8_t(value)});
    };
    // Start from loud, fast instruments on every channel so that notes are heard.
    put(0x01, 0x20);
    for (int off : {0, 1, 2, 3, 4, 5, 8, 9, 10, 11, 12, 13, 16, 17, 18, 19, 20, 21}) {
        put(0x20 + off, pick(0, 255));
        put(0x40 + off, pick(0, 24));
        put(0x60 + off, pick(0x80, 0xFF));
        put(0x80 + off, pick(0, 255));
        put(0xE0 + off, pick(0, 3));
    }
    while (t < length) {
        const int gap_kind = pick(0, 9);
        if (sparse) {
            t += gap_kind < 3 ? std::uint64_t(pick(0, 2)) : std::uint64_t(pick(200, 6000));
        } else {
            t += gap_kind < 6 ? std::uint64_t(pick(0, 2)) : std::uint64_t(pick(3, 3000));
        }
        const int kind = pick(0, 99);
        if (kind < 30) { // key on/off with a new pitch
            const int c = pick(0, 8);
            put(0xA0 + c, pick(0, 255));
            put(0xB0 + c, pick(0, 63));
        } else if (kind < 40) {
            put(0xA0 + pick(0, 8), pick(0, 255));
        } else if (kind < 50) {
            put(0xC0 + pick(0, 8), pick(0, 15));
        } else if (kind < 58) {
            put(0x40 + pick(0, 0x15), pick(0, 255));
        } else if (kind < 64) {
            put(0x20 + pick(0, 0x1F), pick(0, 255)); // includes offsets that address nothing
        } else if (kind < 72) {
            put(0x60 + pick(0, 0x15), pick(0, 255));
        } else if (kind < 80) {
            put(0x80 + pick(0, 0x15), pick(0, 255));
        } else if (kind < 88) {
            put(0xE0 + pick(0, 0x15), pick(0, 255));
        } else if (kind < 92) {
            put(0x01, pick(0, 1) ? 0x20 : 0x00);
        } else if (kind < 95) {
            put(0x08, pick(0, 1) ? 0x40 : 0x00);
        } else if (kind < 99) {
            put(0xBD, pick(0, 3) << 6);
        } else {
            put(pick(0, 1) ? 0xA9 : 0xB9, pick(0, 255)); // addresses no channel
        }
    }
    return s;
}

} // namespace ym3812::test
