#include "tools/oplrender/trace_stream.h"

#include "pc/chip_clock.h"
#include "ym3812/text_fields.h"

namespace oplrender {

void TraceStream::fail(const std::string& what) const {
    throw InputError(lines_.path() + ":" + std::to_string(lines_.line_number()) + ": " + what);
}

std::optional<ym3812::RegisterWrite> TraceStream::next() {
    while (const std::optional<std::string> line = lines_.next()) {
        const std::vector<std::string_view> fields = ym3812::split_fields(*line);
        if (fields.empty()) {
            continue;
        }
        if (fields.size() != 3) {
            fail("a trace line is \"TIME PORT VALUE\", not \"" + ym3812::printable(*line) + "\"");
        }
        // Microseconds with three decimals: nanoseconds with a point before the last three.
        const std::string_view time = fields[0];
        const std::size_t point = time.find('.');
        const std::optional<std::uint64_t> whole =
            point == std::string_view::npos ? std::nullopt
                                            : ym3812::parse_decimal(time.substr(0, point));
        const std::optional<std::uint64_t> part =
            point == std::string_view::npos || time.size() - point != 4
                ? std::nullopt
                : ym3812::parse_decimal(time.substr(point + 1));
        if (!whole || !part || *whole > 9'000'000'000'000ULL) {
            fail("bad time '" + ym3812::printable(time) +
                 "': expected microseconds such as 12345.678");
        }
        const auto t = static_cast<long long>(*whole * 1000 + *part);
        if (t < last_time_) {
            fail("the time " + ym3812::printable(time) + " comes before the line above's");
        }
        last_time_ = t;
        end_ = pc::chip_boundary_at(t);
        const std::optional<std::uint32_t> port = ym3812::parse_hex(fields[1], 4);
        const std::optional<int> value = ym3812::parse_hex_byte(fields[2]);
        if (!port) {
            fail("bad port '" + ym3812::printable(fields[1]) +
                 "': expected four hexadecimal digits");
        }
        if (!value) {
            fail("bad value '" + ym3812::printable(fields[2]) +
                 "': expected two hexadecimal digits");
        }
        if (*port == base_) {
            index_ = static_cast<std::uint8_t>(*value);
        } else if (*port == base_ + 1u) {
            return ym3812::RegisterWrite{pc::chip_boundary_at(t), index_,
                                         static_cast<std::uint8_t>(*value)};
        }
    }
    return std::nullopt;
}

} // namespace oplrender
