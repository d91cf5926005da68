#include "cp437.h"

#include "tools/cp437/cp437_text.h"

namespace picc {

char32_t unicode_of(std::uint8_t byte) {
    return byte == 0 ? NULL_GLYPH_SYMBOL : cp437::unicode_of(byte);
}

std::optional<std::uint8_t> cp437_of(char32_t code_point) {
    if (code_point == NULL_GLYPH_SYMBOL) {
        return std::uint8_t{0};
    }
    return cp437::byte_of(code_point);
}

} // namespace picc
