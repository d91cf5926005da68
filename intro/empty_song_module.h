// The smallest song module, made at compile time: 128 instrument records of zeros, an order
// list that plays pattern 0 over and over (00h, then the end mark, the rest of the list FFh
// too), and one pattern of empty cells. 2,739 bytes; it plays silence.
#pragma once

#include "player/song_format.h"

#include <cstdint>

namespace intro {

struct EmptySongModule {
    std::uint8_t bytes[player::SMALLEST_SONG_MODULE_SIZE];
};

constexpr EmptySongModule make_empty_song_module() {
    EmptySongModule module{};
    module.bytes[player::order_offset(0)] = 0x00;
    for (std::uint8_t k = 1; k < player::ORDER_LIST_SIZE; ++k) {
        module.bytes[player::order_offset(k)] = player::ORDER_END;
    }
    return module;
}

inline constexpr EmptySongModule EMPTY_SONG_MODULE = make_empty_song_module();
static_assert(sizeof(EMPTY_SONG_MODULE.bytes) == 2739);

} // namespace intro
