// Whole files in and out. A file is written under a temporary name and renamed into place
// at the end, so a failed run leaves no half-written output behind.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace picc {

// Throws ToolError when the file cannot be read.
std::string read_file(const std::filesystem::path& path);
// Throws ToolError when the file cannot be written; the old file, if any, is then untouched.
void write_file(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);
void write_file(const std::filesystem::path& path, std::string_view text);

} // namespace picc
