// Reading a whole input file, with failures in the one form "PATH: cannot read: reason".
#pragma once

#include "host/files/input_limits.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace host {

// At most `most` bytes of the file (a caller that must know whether a file is longer than a
// limit asks for one byte more). Throws Refused: a file that cannot be read is bad input.
std::vector<std::uint8_t> read_file(const std::string& path,
                                    std::size_t most = std::numeric_limits<std::size_t>::max());

// The whole file, refused (Refused) when it holds more than the limit allows: "PATH: too
// long for a song module: 1048576 bytes, at most 65536" (or "more than 65536 bytes" for a
// file whose size is not known ahead, such as a pipe). At most one byte past the limit is
// read.
std::vector<std::uint8_t> read_input(const std::string& path, const InputLimit& limit);

// Refused (Refused) when `size` bytes are more than the limit allows, with read_input's message.
void refuse_if_longer(const std::string& path, std::uint64_t size, const InputLimit& limit);

// Bytes read as text.
inline std::string_view as_text(const std::vector<std::uint8_t>& bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

} // namespace host
