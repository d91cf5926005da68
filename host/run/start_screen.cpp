#include "host/run/start_screen.h"

#include "host/diagnostics/failure.h"
#include "host/files/input_file.h"
#include "host/files/input_limits.h"
#include "pc/bios_data_area.h"
#include "pc/memory.h"
#include "pc/vga.h"

#include <algorithm>
#include <cctype>

namespace host {

namespace {

// The program's folder is named after it, in capitals as DOS shows names.
std::string prompt_for(std::string_view program) {
    std::string folder(program);
    std::transform(folder.begin(), folder.end(), folder.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return "C:\\" + folder + ">";
}

bool blank_cell(std::uint8_t character) {
    return character == 0x00 || character == ' ' || character == 0xFF;
}

} // namespace

TextScreen start_screen(std::string_view program) {
    TextScreen screen = blank_text_screen();
    const std::string name(program);
    type_text(screen, "Memory test: 640K OK\r\n"
                      "\r\n"
                      "Starting DOS...\r\n"
                      "\r\n"
                      "C:\\>cd " +
                          name + "\r\n\r\n" + prompt_for(program) + name + "\r\n");
    return screen;
}

TextScreen text_screen_from_file(const std::string& path) {
    const std::vector<std::uint8_t> bytes = read_input(path, InputLimit{"a text page", PAGE_BYTES});
    if (bytes.size() != PAGE_BYTES) {
        throw Refused(path, "a text page is 4000 bytes (80x25 cells of character and "
                            "attribute), not " +
                                std::to_string(bytes.size()));
    }
    TextScreen screen;
    std::copy(bytes.begin(), bytes.end(), screen.page.begin());
    int last_written = -1;
    for (int row = 0; row < PAGE_ROWS; ++row) {
        for (int column = 0; column < PAGE_COLUMNS; ++column) {
            if (!blank_cell(screen.page[(std::size_t{PAGE_COLUMNS} * row + column) * 2])) {
                last_written = row;
            }
        }
    }
    screen.cursor_row = std::min(last_written + 1, PAGE_ROWS - 1);
    screen.cursor_column = 0;
    return screen;
}

void put_text_screen(pc::Machine& machine, const TextScreen& screen) {
    machine.memory().load(pc::Vga::TEXT_MEMORY, screen.page);
    machine.memory().write8(pc::BDA + pc::BDA_CURSOR_POSITIONS,
                            static_cast<std::uint8_t>(screen.cursor_column));
    machine.memory().write8(pc::BDA + pc::BDA_CURSOR_POSITIONS + 1,
                            static_cast<std::uint8_t>(screen.cursor_row));
    machine.vga().set_cursor_position(screen.cursor_row, screen.cursor_column);
}

TextScreen text_screen_of(pc::Machine& machine) {
    TextScreen screen;
    machine.memory().read_block(pc::Vga::TEXT_MEMORY, screen.page);
    screen.cursor_column =
        std::min<int>(machine.memory().read8(pc::BDA + pc::BDA_CURSOR_POSITIONS), PAGE_COLUMNS - 1);
    screen.cursor_row = std::min<int>(
        machine.memory().read8(pc::BDA + pc::BDA_CURSOR_POSITIONS + 1), PAGE_ROWS - 1);
    return screen;
}

void show_fresh_prompt(pc::Machine& machine, std::string_view program) {
    TextScreen screen = text_screen_of(machine);
    type_text(screen, "\r\n\r\n" + prompt_for(program));
    put_text_screen(machine, screen);
}

} // namespace host
