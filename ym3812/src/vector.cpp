#include "ym3812/vector.h"

#include "ym3812/text_fields.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>

namespace ym3812 {

namespace {

// Decimal digits only: a count that does not fit 64 bits is too large, not malformed.
bool all_digits(std::string_view field) {
    return !field.empty() &&
           std::all_of(field.begin(), field.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

std::uint64_t Vector::sample_count() const {
    std::uint64_t total = 0;
    for (const VectorCommand& c : commands) {
        if (c.kind == VectorCommand::Kind::samples) {
            total += c.count;
        }
    }
    return total;
}

VectorLine parse_vector_line(std::string_view line) {
    auto fail = [](std::string what) {
        VectorLine result;
        result.error = std::move(what);
        return result;
    };
    const std::size_t hash = line.find('#');
    if (hash != std::string_view::npos) {
        line = line.substr(0, hash);
    }
    if (line.find('\r') != std::string_view::npos) {
        return fail("carriage return in line (only LF line endings are accepted)");
    }
    const std::vector<std::string_view> fields = split_fields(line);
    if (fields.empty()) {
        return {};
    }
    VectorCommand command;
    if (fields[0] == "w") {
        if (fields.size() != 3) {
            return fail("'w' takes a register and a value, got " +
                        std::to_string(fields.size() - 1) + " fields");
        }
        const std::optional<int> reg = parse_hex_byte(fields[1]);
        if (!reg) {
            return fail("bad register '" + printable(fields[1]) +
                        "': expected one or two hexadecimal digits");
        }
        if (*reg > 0xF5) {
            return fail("register " + printable(fields[1]) + " is above F5");
        }
        const std::optional<int> value = parse_hex_byte(fields[2]);
        if (!value) {
            return fail("bad value '" + printable(fields[2]) +
                        "': expected one or two hexadecimal digits");
        }
        command.kind = VectorCommand::Kind::write;
        command.reg = std::uint8_t(*reg);
        command.value = std::uint8_t(*value);
    } else if (fields[0] == "s") {
        if (fields.size() != 2) {
            return fail("'s' takes one sample count, got " + std::to_string(fields.size() - 1) +
                        " fields");
        }
        const std::optional<std::uint64_t> count = parse_decimal(fields[1]);
        if (!count) {
            return fail(all_digits(fields[1])
                            ? "sample count " + printable(fields[1]) + " is too large"
                            : "bad sample count '" + printable(fields[1]) +
                                  "': expected a decimal number");
        }
        command.kind = VectorCommand::Kind::samples;
        command.count = *count;
    } else {
        return fail("unknown command '" + printable(fields[0]) + "' (expected 'w' or 's')");
    }
    VectorLine result;
    result.command = command;
    return result;
}

VectorParse parse_vector(std::string_view text, std::string_view source_name) {
    Vector vector;
    std::uint64_t total = 0;
    int line_number = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        const std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        ++line_number;

        auto fail = [&](const std::string& what) {
            VectorParse result;
            result.error =
                std::string(source_name) + ":" + std::to_string(line_number) + ": " + what;
            return result;
        };
        VectorLine parsed = parse_vector_line(line);
        if (!parsed.error.empty()) {
            return fail(parsed.error);
        }
        if (!parsed.command) {
            continue;
        }
        VectorCommand& command = *parsed.command;
        if (command.kind == VectorCommand::Kind::samples) {
            if (command.count > std::numeric_limits<std::uint64_t>::max() - total) {
                return fail("total sample count is too large");
            }
            total += command.count;
        }
        command.line = line_number;
        vector.commands.push_back(command);
    }
    VectorParse result;
    result.vector = std::move(vector);
    return result;
}

VectorParse load_vector(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        VectorParse result;
        result.error = path.string() + ": cannot open: " + std::strerror(errno);
        return result;
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) {
        VectorParse result;
        result.error = path.string() + ": cannot read";
        return result;
    }
    return parse_vector(text.str(), path.string());
}

Timeline vector_timeline(const Vector& vector) {
    Timeline timeline;
    std::uint64_t requested = 0;
    std::uint64_t previous = 0;
    bool first = true;
    for (const VectorCommand& c : vector.commands) {
        if (c.kind == VectorCommand::Kind::samples) {
            requested += c.count;
            continue;
        }
        const std::uint64_t boundary = first ? requested : std::max(requested, previous + 2);
        first = false;
        previous = boundary;
        timeline.writes.push_back(RegisterWrite{boundary, c.reg, c.value});
    }
    timeline.sample_count = requested;
    return timeline;
}

void render_timeline(const Timeline& timeline, Chip& chip,
                     const std::function<void(std::span<const std::int16_t>)>& sink,
                     std::size_t block_size) {
    chip.reset();
    // Every write is known in advance, so all of them can be queued before the first sample:
    // that more than meets the one-sample look-ahead generate() needs.
    for (const RegisterWrite& w : timeline.writes) {
        chip.write(w);
    }
    block_size = std::max<std::size_t>(block_size, 1);
    std::vector<std::int16_t> block(
        std::size_t(std::min<std::uint64_t>(block_size, timeline.sample_count)));
    std::uint64_t remaining = timeline.sample_count;
    while (remaining > 0) {
        const auto n = std::size_t(std::min<std::uint64_t>(remaining, block.size()));
        chip.generate(std::span<std::int16_t>(block.data(), n));
        sink(std::span<const std::int16_t>(block.data(), n));
        remaining -= n;
    }
}

std::vector<std::int16_t> render_timeline(const Timeline& timeline) {
    std::vector<std::int16_t> out;
    out.reserve(std::size_t(timeline.sample_count));
    Chip chip;
    render_timeline(timeline, chip, [&](std::span<const std::int16_t> block) {
        out.insert(out.end(), block.begin(), block.end());
    });
    return out;
}

} // namespace ym3812
