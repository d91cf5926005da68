// The `intro` launcher's entry.
#include "app/intro_launcher.h"
#include "host/diagnostics/interrupt_request.h"

#include <iostream>
#include <string_view>
#include <unistd.h>
#include <vector>

int main(int argc, char** argv) {
    // SIGINT, SIGTERM and SIGHUP end the work cleanly, with exit status 128 + the signal.
    const host::InterruptHandlers interrupt_handlers;
    const std::vector<std::string_view> arguments(argv + 1, argv + argc);
    return app::run_intro_launcher(arguments, std::cout, std::cerr, isatty(STDOUT_FILENO) != 0);
}
