// The picc command line, as a function: arguments in, exit status out, so tests can run it
// without a process.
#pragma once

#include <ostream>
#include <span>
#include <string_view>

namespace picc {

// Exit status by the project's rule (host/diagnostics/exit_status.h): 0 done, 1 a write that
// failed, 2 bad usage or bad input (a picture that breaks a rule, say).
// `arguments` without the program name.
int run_picc(std::span<const std::string_view> arguments, std::ostream& out, std::ostream& err);

} // namespace picc
