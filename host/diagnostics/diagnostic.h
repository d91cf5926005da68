// What is wrong with a source, and where: the one form in which every tool of this project
// reports a fault it finds in a file, "file:line:column: message".
#pragma once

#include <cstddef>
#include <limits>
#include <ostream>
#include <span>
#include <string>
#include <string_view>

namespace host {

// A place in a file, counted from 1. Line 0 means the file as a whole; column 0, the line as
// a whole.
struct Location {
    int line = 0;
    int column = 0;
};

enum class Severity { error, warning };

struct Diagnostic {
    Location where;
    std::string message;
    Severity severity = Severity::error;
};

// "file:line:column: message", "file:line: message" or "file: message", as much of the place
// as is known; a warning says "warning: " before its message. A message quotes its input,
// so the control bytes of the file's name and of the message are escaped (printable.h).
std::string format_diagnostic(std::string_view file, const Diagnostic& diagnostic);

// One line for each, in order; beyond `most_shown`, one line says how many more there are.
void print_diagnostics(std::ostream& out, std::string_view file,
                       std::span<const Diagnostic> diagnostics,
                       std::size_t most_shown = std::numeric_limits<std::size_t>::max());

} // namespace host
