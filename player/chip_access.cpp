// Chip register writes: index, pause, value, pause.
#include "player/chip_access.h"

#include "platform/cpu.h"
#include "player/player_state.h"

namespace player {

void opl_write(std::uint8_t reg, std::uint8_t value) {
    const std::uint16_t index_port = player_state.opl_port;
    const std::uint16_t data_port = static_cast<std::uint16_t>(index_port + 1);
    platform::port_out(index_port, reg);
    for (std::uint8_t i = 0; i < OPL_INDEX_PAUSE_READS; ++i) {
        platform::port_in(index_port);
    }
    platform::port_out(data_port, value);
    for (std::uint8_t i = 0; i < OPL_VALUE_PAUSE_READS; ++i) {
        platform::port_in(data_port);
    }
}

} // namespace player
