// Loading an instrument record of the song into one channel.
#pragma once

#include <cstdint>

namespace player {

// Loads instrument record `instrument` (0-127) into `channel` (0-8): keys the channel off and
// writes its eleven register values; takes the two level bytes and the fine tune into the
// channel's state. Nothing happens when the channel already holds that instrument.
void set_instrument(std::uint8_t channel, std::uint8_t instrument);

} // namespace player
