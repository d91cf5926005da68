#include "host/diagnostics/printable.h"

#include <cstdint>

namespace host {

namespace {

constexpr char HEX[] = "0123456789ABCDEF";

void escape(std::string& out, unsigned char byte) {
    out += "\\x";
    out += HEX[byte >> 4];
    out += HEX[byte & 15];
}

bool continuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// The length of the well-formed UTF-8 character of a printable code point (U+00A0 and up)
// at the start of `text`, or 0.
std::size_t printable_character(std::string_view text) {
    const auto lead = static_cast<unsigned char>(text[0]);
    std::size_t length = 0;
    std::uint32_t code = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07u;
    } else {
        return 0;
    }
    if (text.size() < length) {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (!continuation(byte)) {
            return 0;
        }
        code = (code << 6) | (byte & 0x3Fu);
    }
    // Overlong forms, surrogates, code points past U+10FFFF and the C1 controls.
    const std::uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < least[length] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF ||
        code < 0xA0) {
        return 0;
    }
    return length;
}

} // namespace

std::string printable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte >= 0x20 && byte < 0x7F) {
            out += text[i++];
            continue;
        }
        const std::size_t length = byte >= 0x80 ? printable_character(text.substr(i)) : 0;
        if (length > 0) {
            out.append(text.substr(i, length));
            i += length;
        } else {
            escape(out, byte);
            ++i;
        }
    }
    return out;
}

} // namespace host
