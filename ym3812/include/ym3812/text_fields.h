// The fields of a text line and the numbers in them, as the register-write vectors and the
// render tool's other text inputs (port traces) write them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ym3812 {

// Fields separated by spaces or tabs.
std::vector<std::string_view> split_fields(std::string_view line);
// One or two hexadecimal digits, any case.
std::optional<int> parse_hex_byte(std::string_view field);
// Hexadecimal digits (up to `digits`), any case.
std::optional<std::uint32_t> parse_hex(std::string_view field, std::size_t digits);
// Decimal digits that fit 64 bits.
std::optional<std::uint64_t> parse_decimal(std::string_view field);
// A field as a message shows it: printable ASCII kept, anything else as \xNN.
std::string printable(std::string_view field);

} // namespace ym3812
