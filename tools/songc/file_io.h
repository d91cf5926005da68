// Whole-file reads and writes. A write goes to a temporary file beside the target and is
// renamed over it only when complete, so a failed run never leaves a partial output.
#pragma once

#include "songc/expected.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace songc {

Expected<std::vector<std::uint8_t>, std::string> read_file(const std::string& path);

// Returns what went wrong, or nothing.
std::optional<std::string> write_file(const std::string& path, std::span<const std::uint8_t> bytes);

} // namespace songc
