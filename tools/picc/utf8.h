// UTF-8, the encoding of picture sources.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace picc {

struct DecodedLine {
    std::u32string code_points;
    // When the line is not valid UTF-8: the 0-based index of the code point at which decoding
    // failed (everything before it is in code_points).
    std::size_t invalid_at = std::u32string::npos;
    bool valid() const { return invalid_at == std::u32string::npos; }
};

DecodedLine decode_utf8(std::string_view text);
void append_utf8(std::string& out, char32_t code_point);
std::string to_utf8(char32_t code_point);

} // namespace picc
