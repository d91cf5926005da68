// The row sequencer: reads one pattern row and carries out its nine cells.
#pragma once

#include <cstdint>

namespace player {

// Reads row current_row of the pattern named by order entry order_index, processes its nine
// cells channel 0 first, and moves on by one row: to row 0 of the next order after row 63,
// and back to order entry 0 when the next entry is the end mark.
void advance_row();

// One cell: an instrument marker loads instrument (effect AND 7Fh) and ends the cell; else
// the note (key-off, or a table note 01h-61h; any other note byte plays nothing), then the
// effect. Writes to the chip only through set_instrument and note_on.
void process_cell(std::uint8_t channel, std::uint8_t note, std::uint8_t effect);

} // namespace player
