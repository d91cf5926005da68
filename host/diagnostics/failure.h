// The failures every program of this project reports, each in the one form "where: what",
// where naming the file (or the part) it concerns, and shown with the control bytes of
// either escaped (printable.h):
//
// - Failure: a failure while running, a write that fails say (exit status 1);
// - Refused: what the user gave cannot be used, found before any work is done: an input
//   that cannot be read, is too long or is not in its format, an output path that cannot be
//   written or names the same file as another path (exit status 2);
// - UsageError: a command line that cannot be carried out (exit status 2, with a pointer to
//   --help).
#pragma once

#include "host/diagnostics/printable.h"

#include <stdexcept>
#include <string>
#include <string_view>

namespace host {

class Failure : public std::runtime_error {
  public:
    Failure(std::string_view where, std::string_view what)
        : std::runtime_error(printable(std::string(where) + ": " + std::string(what))) {}
    // A message that is "where: what" already.
    explicit Failure(std::string_view message) : std::runtime_error(printable(message)) {}
};

class Refused : public Failure {
  public:
    using Failure::Failure;
};

class UsageError : public std::runtime_error {
  public:
    explicit UsageError(std::string_view message) : std::runtime_error(printable(message)) {}
};

} // namespace host
