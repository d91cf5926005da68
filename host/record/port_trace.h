// The chip trace: one line per port write the program makes, "12345.678 0388 B0" = virtual
// time in microseconds with three decimals, the port in four and the value in two
// upper-case hexadecimal digits.
#pragma once

#include "host/files/output_file.h"
#include "pc/clock.h"

#include <cstdint>
#include <string>

namespace host {

std::string format_trace_line(pc::Nanoseconds time, std::uint16_t port, std::uint8_t value);

// Streams the lines to a file as the writes come (see host::OutputFile).
class PortTrace {
  public:
    // Throws Refused for a file that cannot be written.
    explicit PortTrace(std::string path) : file_(std::move(path)) {}
    void record(pc::Nanoseconds time, std::uint16_t port, std::uint8_t value);
    // Every line written and the file closed; throws Failure if a write failed.
    void finish() { file_.finish(); }
    // Puts the whole trace in place (finishing it first if need be); throws Failure.
    void commit() { file_.commit(); }

  private:
    OutputFile file_;
};

} // namespace host
