// The picc command line, as a function: arguments in, exit status out, so tests can run it
// without a process.
#pragma once

#include <ostream>
#include <span>
#include <string_view>

namespace picc {

inline constexpr int EXIT_OK = 0;
inline constexpr int EXIT_FAILURE_STATUS = 2; // bad usage, unreadable input, broken picture

// `arguments` without the program name.
int run_picc(std::span<const std::string_view> arguments, std::ostream& out, std::ostream& err);

} // namespace picc
