// Register-write test vectors: the text format, its timeline, and rendering one through a Chip.
//
// Format: one command per line; '#' starts a comment to the end of the line; blank lines are
// ignored; fields are separated by spaces or tabs.
//   w RR VV   write VV to register RR (hexadecimal, one or two digits, any case; RR 00-F5)
//   s N       produce N samples (decimal, 0 or more)
// Anything else rejects the whole file.
//
// Timeline: a write that follows t requested samples (the sum of the earlier 's' counts) goes
// to boundary max(t, p + 2), p being the previous write's boundary; the first write goes to t.
// So writes listed together are spread two samples apart while samples keep being produced.
#pragma once

#include "ym3812/chip.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ym3812 {

struct VectorCommand {
    enum class Kind : std::uint8_t { write, samples };
    Kind kind = Kind::samples;
    std::uint8_t reg = 0;
    std::uint8_t value = 0;
    std::uint64_t count = 0;
    int line = 0;
};

struct Vector {
    std::vector<VectorCommand> commands;
    std::uint64_t sample_count() const;
};

// A parsed vector, or the reason it was rejected as "name:line: what is wrong".
struct VectorParse {
    std::optional<Vector> vector;
    std::string error;
};

// One line of a vector, without its line feed: its command, none for a blank or comment
// line, or the reason it is wrong (`error`, without the name and line). For readers that take
// a vector line by line; parse_vector reads a whole text with it.
struct VectorLine {
    std::optional<VectorCommand> command;
    std::string error;
};
VectorLine parse_vector_line(std::string_view line);

VectorParse parse_vector(std::string_view text, std::string_view source_name);
VectorParse load_vector(const std::filesystem::path& path);

struct Timeline {
    std::vector<RegisterWrite> writes;
    std::uint64_t sample_count = 0;
};

Timeline vector_timeline(const Vector& vector);

// Renders a timeline from the chip's reset state, handing the samples to a sink in blocks of at
// most block_size samples.
void render_timeline(const Timeline& timeline, Chip& chip,
                     const std::function<void(std::span<const std::int16_t>)>& sink,
                     std::size_t block_size = 65536);

// The whole output of a timeline in memory.
std::vector<std::int16_t> render_timeline(const Timeline& timeline);

} // namespace ym3812
