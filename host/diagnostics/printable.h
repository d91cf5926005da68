// Text from outside (a file's bytes, a path, an argument) made safe to show in a terminal:
// a control byte in a message could move the cursor, clear the screen or retitle the
// window, so every byte that is not printable ASCII or part of a printable UTF-8 character
// is shown as \xNN instead.
#pragma once

#include <string>
#include <string_view>

namespace host {

// Printable ASCII (20h-7Eh) and UTF-8 characters from U+00A0 on are kept; control bytes
// (00h-1Fh, 7Fh), the C1 controls U+0080-U+009F (which some terminals obey) and bytes that
// are not well-formed UTF-8 become \xNN, byte by byte. The result holds no control byte, so
// applying it again changes nothing.
std::string printable(std::string_view text);

} // namespace host
