#include "tools/songplay/song_file.h"

#include "host/diagnostics/diagnostic.h"
#include "host/diagnostics/failure.h"
#include "host/files/input_file.h"
#include "host/files/input_limits.h"
#include "host/song_source/source_parser.h"
#include "player/song_format.h"

#include <algorithm>

namespace songplay {

void check_song_module(const std::vector<std::uint8_t>& bytes, const std::string& name) {
    const std::size_t size = bytes.size();
    if (size < player::SMALLEST_SONG_MODULE_SIZE) {
        throw SongFileError(name + " is " + std::to_string(size) +
                            " bytes long: a song module holds at least one pattern, " +
                            std::to_string(player::SMALLEST_SONG_MODULE_SIZE) + " bytes");
    }
    if (size > LARGEST_SONG_FILE) {
        throw SongFileError(name + " is " + std::to_string(size) +
                            " bytes long: a song module must fit one 64 KiB segment (" +
                            std::to_string(LARGEST_SONG_FILE) + " bytes)");
    }
    const std::size_t patterns_held = (size - player::SONG_PATTERNS_OFFSET) / player::PATTERN_SIZE;
    if (bytes[player::order_offset(0)] == player::ORDER_END) {
        throw SongFileError(name + ": order entry 0 is the end mark; a song has at least one "
                                   "order");
    }
    for (std::uint8_t k = 0; k < player::ORDER_LIST_SIZE; ++k) {
        const std::uint8_t pattern = bytes[player::order_offset(k)];
        if (pattern == player::ORDER_END) {
            return;
        }
        if (pattern >= patterns_held) {
            throw SongFileError(name + ": order entry " + std::to_string(k) + " names pattern " +
                                std::to_string(pattern) + ", but the file holds patterns 0-" +
                                std::to_string(patterns_held - 1) + " only");
        }
    }
    throw SongFileError(name + ": the order list has no end mark (FFh) in its " +
                        std::to_string(player::ORDER_LIST_SIZE) + " entries");
}

Song read_song(const std::string& path, std::ostream& diagnostics) {
    std::vector<std::uint8_t> bytes;
    try {
        bytes = host::read_input(path, host::SONG_FILE_LIMIT);
    } catch (const host::Failure& e) {
        throw SongFileError(e.what());
    }
    Song song;
    if (std::find(bytes.begin(), bytes.end(), std::uint8_t{0}) != bytes.end()) {
        song.module = std::move(bytes);
    } else {
        auto compiled = host::song::compile_source(host::as_text(bytes));
        if (!compiled) {
            host::print_diagnostics(diagnostics, path, compiled.error());
            throw SongSourceErrors();
        }
        host::print_diagnostics(diagnostics, path, compiled->warnings);
        song.module = std::move(compiled->module);
        song.title = std::move(compiled->tags.title);
        song.author = std::move(compiled->tags.author);
        song.instrument_names = std::move(compiled->instrument_names);
    }
    check_song_module(song.module, path);
    return song;
}

} // namespace songplay
