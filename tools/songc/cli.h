// The songc command line:
//   songc SOURCE -o MODULE          compile a song source into a module
//   songc --dump MODULE [-o SOURCE] write a module out as source (standard output without -o)
//   songc --check FILE              print the facts of a module or of a source's module
// Exit status by the project's rule (host/diagnostics/exit_status.h): 0 done, 1 a write that
// failed, 2 bad usage or a bad input (a source with errors, say); an output that is not
// written leaves an earlier file of its name as it was.
#pragma once

#include <ostream>
#include <span>
#include <string>

namespace songc {

int run_cli(std::span<const std::string> arguments, std::ostream& out, std::ostream& err);

} // namespace songc
