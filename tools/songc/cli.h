// The songc command line:
//   songc SOURCE -o MODULE          compile a song source into a module
//   songc --dump MODULE [-o SOURCE] write a module out as source (standard output without -o)
//   songc --check FILE              print the facts of a module or of a source's module
// Exit status 0 on success, 2 on any error; on an error no output file is written.
#pragma once

#include <ostream>
#include <span>
#include <string>

namespace songc {

inline constexpr int EXIT_OK = 0;
inline constexpr int EXIT_FAILURE_STATUS = 2;

int run_cli(std::span<const std::string> arguments, std::ostream& out, std::ostream& err);

} // namespace songc
