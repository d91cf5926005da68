#include "host/diagnostics/interrupt_request.h"
#include "tools/songc/cli.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    // SIGINT, SIGTERM and SIGHUP end the work cleanly, with exit status 128 + the signal.
    const host::InterruptHandlers interrupt_handlers;
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    return songc::run_cli(arguments, std::cout, std::cerr);
}
