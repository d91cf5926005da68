#include "app/cp437.h"

namespace app {

char32_t cp437_to_unicode(std::uint8_t byte) {
    return cp437::unicode_of(byte);
}

std::string printed_text_to_utf8(std::span<const std::uint8_t> bytes) {
    std::string out;
    out.reserve(bytes.size() * 2);
    for (std::uint8_t b : bytes) {
        if (b == 0x0D || b == 0x0A) {
            out.push_back(static_cast<char>(b));
        } else {
            append_utf8(out, cp437_to_unicode(b));
        }
    }
    return out;
}

bool unicode_to_cp437(char32_t code_point, std::uint8_t& byte) {
    const std::optional<std::uint8_t> found = cp437::byte_of(code_point);
    if (found) {
        byte = *found;
    }
    return found.has_value();
}

} // namespace app
