// Turning the ways a program can end into its message and exit status (exit_status.h).
#pragma once

#include <functional>
#include <ostream>
#include <string_view>

namespace host {

// Runs `body` and gives its exit status. A failure is reported on `err` in one line,
// "NAME: what", and gives status 2 for a UsageError (with a second line pointing to --help)
// or a Refused, 128 + N for work stopped by signal N (Interrupted), and 1 for any other
// failure. Then `out`, the program's standard output, is flushed: a write to it that failed
// is a failure too ("NAME: standard output: cannot write: reason", status 1), as a
// farewell or a report that never arrives is no success. Control bytes in messages are
// escaped.
int report_failures(std::string_view program_name, std::ostream& out, std::ostream& err,
                    const std::function<int()>& body);

// "NAME: message" on `err`, with the message's control bytes escaped.
void report_error(std::ostream& err, std::string_view program_name, std::string_view message);

} // namespace host
