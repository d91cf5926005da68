// The blocks of the program image that a loader maps into the program's segment, so that
// far addresses reach them and DOS and BIOS services read and write them in place.
#pragma once

#include <cstdint>

namespace intro {

struct ImageBlock {
    const char* name;
    std::uint8_t* writable;        // set for a block the program writes, else null
    const std::uint8_t* read_only; // set for a block the program only reads, else null
    std::uint16_t size;
};

// Every writable block is zero at load, as a DOS program's uninitialised data is; a loader
// that runs the program more than once in one process zeroes them before each run.
inline constexpr std::uint8_t IMAGE_BLOCK_COUNT = 4;
extern const ImageBlock PROGRAM_IMAGE[IMAGE_BLOCK_COUNT];

} // namespace intro
