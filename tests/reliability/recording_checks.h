// Whether a recording a run left is whole: each check reads the file and says what is wrong
// with it, or nothing when it holds together.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace reliability {

std::vector<std::uint8_t> read_bytes(const std::string& path);

// RIFF and data sizes that match the file, 16-bit mono PCM.
std::string wav_problem(const std::string& path);
// The header's end-of-file offset and data offset match the file; the commands from 80h on
// are all known, their waits add up to the total samples, the end mark is the last byte; a
// loop point, if any, is at a command and its sample count is what follows it.
std::string vgm_problem(const std::string& path);
// Every line "TIME.ttt PORT VALUE" ("12345.678 0388 B0"), times not decreasing, and the
// file ends with a line's end.
std::string trace_problem(const std::string& path);

// Names in a folder that are the temporary files of an output (".NAME.XXXXXX.part").
std::vector<std::string> temporary_files(const std::string& folder);

} // namespace reliability
