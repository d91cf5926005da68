// The `oplrender` tool's entry.
#include "host/diagnostics/interrupt_request.h"
#include "tools/oplrender/oplrender_command.h"

#include <iostream>
#include <string_view>
#include <vector>

int main(int argc, char** argv) {
    // SIGINT, SIGTERM and SIGHUP end the render cleanly, with what was rendered in place and
    // exit status 128 + the signal.
    const host::InterruptHandlers interrupt_handlers;
    const std::vector<std::string_view> arguments(argv + 1, argv + argc);
    return oplrender::run_oplrender(arguments, std::cout, std::cerr);
}
