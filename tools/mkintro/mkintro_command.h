// The mkintro command line, as a function: arguments in, exit status out, so tests can run it
// without a process.
//
//   mkintro [--song FILE] [--picture FILE] -o NAME.COM
#pragma once

#include "tools/mkintro/com_image.h"

#include <ostream>
#include <span>
#include <string_view>

namespace mkintro {

// `arguments` without the program name; the .COM is made from the build's template.
int run_mkintro(std::span<const std::string_view> arguments, std::ostream& out, std::ostream& err);
// The same from another template.
int run_mkintro(std::span<const std::string_view> arguments, std::ostream& out, std::ostream& err,
                const ComTemplate& base);

} // namespace mkintro
