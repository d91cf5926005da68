// The chip trace: one line per port write the program makes, "12345.678 0388 B0" = virtual
// time in microseconds with three decimals, the port in four and the value in two
// upper-case hexadecimal digits.
#pragma once

#include "app/output_file.h"
#include "pc/clock.h"

#include <cstdint>
#include <string>

namespace app {

std::string format_trace_line(pc::Nanoseconds time, std::uint16_t port, std::uint8_t value);

class PortTrace {
  public:
    explicit PortTrace(std::string path) : file_(std::move(path)) {}
    void record(pc::Nanoseconds time, std::uint16_t port, std::uint8_t value);
    void close() { file_.close(); }

  private:
    OutputFile file_;
};

} // namespace app
