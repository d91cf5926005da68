// A failure of the tool that is not a fault of the picture: a file that cannot be read or
// written, a font in the wrong format.
#pragma once

#include <stdexcept>

namespace picc {

class ToolError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

} // namespace picc
